#pragma once

#include "simulation/RandomGenerator.h"

// Values spread evenly over [minimum, maximum): the random source scaled to an interval.
class CUniformRandom : public CRandomGenerator
{
public:
    // When minimum > maximum the interval becomes [0, 1].
    CUniformRandom(double minimum, double maximum, int32_t seed);

    double Next();

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

private:
    double m_minimum;
    double m_maximum;
};
