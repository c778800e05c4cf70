#pragma once

// The filtered derivative of the PID blocks, D = Td / (Td x alpha + dt) x (change + D' x alpha),
// taken on the measurement (the process value's change, signed by the action) or on the error,
// with the memory it keeps between scans. Inline, as it runs in every PID scan; the files that
// include it are compiled without floating-point contraction like the blocks themselves.
class CDerivativeFilter
{
public:
    struct Settings
    {
        bool onMeasure = true;
        bool directActing = false;
        float alpha = 0.1f;
    };

    void Reset(float processValue)
    {
        m_lastPV = processValue;
        m_lastError = 0.0f;
        m_term = 0.0f;
    }

    // The term of this scan; an inactive derivative (no rate time) is 0 and forgets the last term.
    float Step(bool active, float rateTime, float error, float processValue, float dt,
               const Settings& settings);

    float GetTerm() const { return m_term; }

private:
    float m_lastPV = 0.0f;
    float m_lastError = 0.0f;
    float m_term = 0.0f;
};

inline float CDerivativeFilter::Step(bool active, float rateTime, float error, float processValue, float dt,
                                     const Settings& settings)
{
    float d = 0.0f;
    if (active) {
        const float td = rateTime;
        const float alpha = settings.alpha;
        if (settings.onMeasure) {
            const float change = settings.directActing ? processValue - m_lastPV : m_lastPV - processValue;
            m_lastPV = processValue;
            d = td / (td * alpha + dt) * (change + m_term * alpha);
        } else {
            d = (error - m_lastError + m_term * alpha) * td / (td * alpha + dt);
            m_lastError = error;
        }
    }
    m_term = d;
    return d;
}
