/*
 * Turns the inherited generator's uniform values into normal deviates, drawing new ones only on
 * every second call of Next.
 */
#include "simulation/NormalRandom.h"

#include <cmath>

CNormalRandom::CNormalRandom(double mean, double variance, int32_t seed) : m_mean(mean), m_variance(variance)
{
    Seed(seed);
}

double CNormalRandom::Next()
{
    if (m_haveCached) {
        m_haveCached = false;
        return m_cached;
    }
    double u1 = 0.0;
    double u2 = 0.0;
    double r = 0.0;
    do {
        u1 = 2.0 * NextUniform() - 1.0;
        u2 = 2.0 * NextUniform() - 1.0;
        r = u1 * u1 + u2 * u2;
    } while (!(r > 0.0 && r < 1.0));
    const double f = std::sqrt(-2.0 * std::log(r) / r);
    m_cached = u2 * f;
    m_haveCached = true;
    return u1 * f;
}
