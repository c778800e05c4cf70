/*
 * Computes one scan of a filtered derivative and keeps what the next scan needs.
 */
#include "simulation/DerivativeFilter.h"

float CDerivativeFilter::Step(bool active, float rateTime, float error, float processValue, float dt,
                              const Settings& settings)
{
    float d = 0.0f;
    if (active) {
        const float td = rateTime;
        const float alpha = settings.alpha;
        if (settings.onMeasure) {
            const float change = settings.directActing ? processValue - m_lastPV : m_lastPV - processValue;
            m_lastPV = processValue;
            // With td 1, alpha 0.1 and dt 0.1, a change of 2 gives 10; with no further change the
            // next scan gives 5.
            d = td / (td * alpha + dt) * (change + m_term * alpha);
        } else {
            d = (error - m_lastError + m_term * alpha) * td / (td * alpha + dt);
            m_lastError = error;
        }
    }
    m_term = d;
    return d;
}
