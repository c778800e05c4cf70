/*
 * Maps a draw from the seeded base generator linearly onto an interval: 0.25 over 10 to 20 gives
 * 12.5.
 */
#include "simulation/UniformRandom.h"

CUniformRandom::CUniformRandom(double minimum, double maximum, int32_t seed)
    : m_minimum(minimum), m_maximum(maximum)
{
    Seed(seed);
    if (m_minimum > m_maximum) {
        m_minimum = 0.0;
        m_maximum = 1.0;
    }
}

double CUniformRandom::Next()
{
    return m_minimum + NextUniform() * (m_maximum - m_minimum);
}
