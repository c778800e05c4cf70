#pragma once

#include "simulation/DerivativeFilter.h"
#include "simulation/ExecBlock.h"

#include <string>

// The PID controller of the PID, PI and PD operators (the PI leaves the rate-time input
// unconnected, the PD the reset-time input). Output 0 is the controller output, output 1 the
// mode (1.0 manual); in manual the operator sets the output from the front panel's A/M menu, of
// which the controller is an entry. Time constants are in minutes.
class CExecPIDControl final : public CExecBlock, public CExecBlock::IAMMenuEntry
{
public:
    enum Input : uint32_t
    {
        kSetPoint = 0,
        kProcessValue = 1,
        kGain = 2,
        kRateTime = 3,
        kResetTime = 4,
    };
    enum Output : uint32_t
    {
        kOutput = 0,
        kMode = 1,
    };

    CExecPIDControl();

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    CExecBlock::IAMMenuEntry* AsAMMenuEntry() override { return this; }

    int GetAMMode() const override;
    void SetAMMode(int mode) override;
    int GetAMModeNotice() const override { return 0; }
    void ClearAMModeNotice() override {}
    float GetAMValue() const override { return GetOutputValue(kOutput); }
    // In manual only: the value clamped to the output range becomes the output.
    void SetAMValue(float value) override;
    float GetAMIncrement() const override { return m_manualIncrement; }
    const std::string* GetAMName() const override { return &m_name; }
    bool GetAMUseAlphanumerics() const override { return m_useAlphanumerics; }
    bool GetAMLockedInManual() const override { return false; }
    int GetAMDigits() const override { return m_digits; }
    uint8_t GetNetworkMessageId() const override { return 0; }
    void ApplyRemoteChange(uint16_t /*value*/) override {}

    // What the operator hands over.
    struct Settings
    {
        bool directActing = false;
        bool bumpless = true;
        bool derivOnMeasure = true;
        bool useAlphanumerics = true;
        float outMin = 0.0f;
        float outMax = 100.0f;
        float manualIncrement = 1.0f;
        float alpha = 0.1f;
        float manualResetTime = 0.5f;
        uint16_t digits = 2;
    };
    void SetName(std::string name) { m_name = std::move(name); }
    void SetSettings(const Settings& settings);
    Settings GetSettings() const;

    // The controller's memory, for tests and probes of its state.
    float GetIntegral() const { return m_integral; }
    float GetManualBias() const { return m_manualBias; }
    float GetDerivativeTerm() const { return m_derivative.GetTerm(); }
    uint32_t GetLastStepMs() const { return m_lastStepMs; }

private:
    bool HasResetAction() const { return IsConnected(kResetTime) && In(kResetTime) > 0.0f; }
    // The integral's rescaling on a change of Ti or gain, its anti-windup sum and the output.
    float AutoWithResetAction(float error, float derivative, float gain, float dt);
    float AutoWithBias(float error, float derivative, float gain, float dt);
    void TrackManualOutput(float error, float derivative, float gain, float dt);

    bool m_directActing = false;
    bool m_bumpless = true;
    bool m_derivOnMeasure = true;
    bool m_useAlphanumerics = true;
    float m_outMin = 0.0f;
    float m_outMax = 100.0f;
    float m_manualIncrement = 1.0f;
    float m_alpha = 0.1f;
    float m_manualResetTime = 0.5f;
    uint16_t m_digits = 2;
    std::string m_name;
    uint32_t m_lastStepMs = 0;
    CDerivativeFilter m_derivative;
    float m_integral = 0.0f;
    float m_manualBias = 0.0f;
    float m_lastResetTime = 0.0f;
    float m_lastGain = 0.0f;
};
