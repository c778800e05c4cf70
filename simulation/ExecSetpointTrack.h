#pragma once

#include "simulation/ExecBlock.h"

#include <string>

// The set-point tracking companion: while its track command is on, its set point follows the
// tracked value within its range; otherwise it holds the value last tracked or set from the
// front panel's SET menu, of which it is an entry. The set point lives in the output and the
// initial-value cell, so that a restart keeps it.
class CExecSetpointTrack final : public CExecBlock, public CExecBlock::ISetMenuEntry
{
public:
    // Streams before controller 115 (or from producers 1 to 189) carry no access level.
    static constexpr uint16_t kFirstAccessLevelController = 115;
    static constexpr uint16_t kLastProducerWithoutAccessLevel = 189;

    CExecSetpointTrack();

    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    CExecBlock::ISetMenuEntry* AsSetMenuEntry() override { return this; }

    bool IsConstantDigital() const override { return false; }
    const std::string* GetConstantLowLabel() const override { return nullptr; }
    const std::string* GetConstantHighLabel() const override { return nullptr; }
    int GetConstantAccessLevel() const override { return m_accessLevel; }
    float GetConstantIncrement() const override { return m_increment; }
    float GetConstantValue() const override { return GetOutputValue(0); }
    const std::string* GetConstantName() const override { return &m_name; }
    // The value clamped to the range goes into the output and the initial-value cell.
    void SetConstantValue(float value) override;
    int GetConstantDigits() const override { return m_digits; }
    // A set point is never published on a network.
    uint8_t GetNetworkMessageId() const override { return 0; }
    void ApplyRemoteChange(uint16_t /*value*/) override {}

    void SetName(std::string name) { m_name = std::move(name); }
    void SetRange(float minimum, float maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetIncrement(float increment) { m_increment = increment; }
    void SetDigits(uint16_t digits) { m_digits = digits; }
    void SetAccessLevel(uint16_t level) { m_accessLevel = level; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }

private:
    float m_increment = 1.0f;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    uint16_t m_digits = 2;
    uint16_t m_accessLevel = 0;
    std::string m_name;
};
