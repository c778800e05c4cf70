#pragma once

// The filtered derivative of the PID blocks, D = Td / (Td x alpha + dt) x (change + D' x alpha),
// taken on the measurement (the process value's change, signed by the action) or on the error,
// with the memory it keeps between scans.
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
