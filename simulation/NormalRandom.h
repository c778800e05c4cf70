#pragma once

#include "simulation/RandomGenerator.h"

// Standard normal deviates by the polar method. Each accepted pair of uniform values gives two
// deviates: the second is cached and returned by the next call.
class CNormalRandom : public CRandomGenerator
{
public:
    // The mean and variance travel with the generator; the caller scales the deviates by them.
    CNormalRandom(double mean, double variance, int32_t seed);

    double Next();

    double GetMean() const { return m_mean; }
    double GetVariance() const { return m_variance; }

private:
    bool m_haveCached = false;
    double m_cached = 0.0;
    double m_mean;
    double m_variance;
};
