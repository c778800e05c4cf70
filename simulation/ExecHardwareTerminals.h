#pragma once

#include "simulation/ExecHardware.h"

// Analog input 0x600-0x602: 4 to 20 mA mapped onto zero..span.
class CExecAnalogInput final : public CExecHardware
{
public:
    explicit CExecAnalogInput(uint16_t channelCode = 0xFFFF, float zeroValue = 0.0f,
                              float spanValue = 100.0f);
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetScaling(float zeroValue, float spanValue)
    {
        m_zeroValue = zeroValue;
        m_spanValue = spanValue;
    }
    float GetZeroValue() const { return m_zeroValue; }
    float GetSpanValue() const { return m_spanValue; }

private:
    float m_zeroValue;
    float m_spanValue;
};

// Analog output 0x700-0x701: zero..span mapped onto 4 to 20 mA counts.
class CExecAnalogOutput final : public CExecHardware
{
public:
    explicit CExecAnalogOutput(uint16_t channelCode = 0xFFFF, float zeroValue = 0.0f,
                               float spanValue = 100.0f);
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetScaling(float zeroValue, float spanValue)
    {
        m_zeroValue = zeroValue;
        m_spanValue = spanValue;
    }
    // The output count of a value: saturates at 65,535, negative (and NaN) gives 0.
    uint16_t CountsFor(float value) const;

private:
    float m_zeroValue;
    float m_spanValue;
};

// The hysteresis blocks share the switch delay and its stream field.
class CExecHysteresisBlock : public CExecHardware
{
public:
    CExecHysteresisBlock(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount, uint16_t channelCode,
                         float hysteresisSec);
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetHysteresis(float seconds) { m_hysteresisSec = seconds; }
    float GetHysteresis() const { return m_hysteresisSec; }

protected:
    bool DelayElapsed(bool otherStateHolds, uint32_t nowMs)
    {
        return SwitchDelayElapsed(otherStateHolds, nowMs, m_hysteresisSec, m_timerStartMs, m_timerIdle);
    }

    float m_hysteresisSec;
    uint32_t m_timerStartMs = 0;
    bool m_timerIdle = true;
};

// Digital input 0x400-0x407 (type 4113) and universal digital input 0x300-0x301 (type 4114).
class CExecDigitalInput final : public CExecHysteresisBlock
{
public:
    explicit CExecDigitalInput(uint16_t typeCode = ExecType::kDigitalInput, uint16_t channelCode = 0xFFFF,
                               float hysteresisSec = 0.0f);
    // Takes the terminal's state at once, without the delay and without a Step.
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    uint8_t GetLastRead() const { return m_lastRead; }

private:
    uint8_t m_lastRead = 0; // 1 on, 2 off
};

// Digital output 0x500-0x501: written only when its state changes.
class CExecDigitalOutput final : public CExecHysteresisBlock
{
public:
    explicit CExecDigitalOutput(uint16_t channelCode = 0xFFFF, float hysteresisSec = 0.0f);
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    uint8_t GetOutputState() const { return m_outputState; }

private:
    uint8_t m_outputState = 2; // 1 on, 2 off
};

// Relay 0x200-0x204: rewritten on every scan.
class CExecRelay final : public CExecHysteresisBlock
{
public:
    explicit CExecRelay(uint16_t channelCode = 0xFFFF, float hysteresisSec = 0.0f);
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    bool IsEnergised() const { return m_energised; }

private:
    bool m_energised = false;
};

// A digital sink: follows its input after the hysteresis and writes nowhere.
class CExecDigitalSink final : public CExecHysteresisBlock
{
public:
    explicit CExecDigitalSink(uint16_t channelCode = 0xFFFF, float hysteresisSec = 0.0f);
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    bool GetSinkState() const { return m_sinkState; }

private:
    bool m_sinkState = false;
};
