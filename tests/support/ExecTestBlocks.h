#pragma once

#include "simulation/ExecBlock.h"

#include <string>
#include <vector>

class CExecBlockFactory;

// Test-side execution blocks: stand-ins for the menu entries of the compiled schema (a constant
// of type 4183 and an A/M station of type 4118) and a source whose value a test sets. Their
// stream forms are their own, not those of the real blocks.

inline constexpr uint16_t kTestSourceType = 0x7F00;

// No inputs, one output that holds whatever the test set; counts its steps and keeps the scan
// times it was given.
class CTestSourceBlock final : public CExecBlock
{
public:
    CTestSourceBlock() : CExecBlock(kTestSourceType, 0, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;

    void SetValue(float value) { m_value = value; }
    float m_value = 0.0f;
    uint32_t m_stampMs = 0; // reset time, moved by ShiftTimeBase
    std::vector<uint32_t> m_stepTimes;
    uint32_t m_resets = 0;
};

// A SET-menu constant: output 0 holds the value, kept also in the initial-value cell.
class CTestConstantBlock final : public CExecBlock, public CExecBlock::ISetMenuEntry
{
public:
    CTestConstantBlock() : CExecBlock(ExecType::kConstant, 0, 1) {}
    void Step(uint32_t) override {}
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    CExecBlock::ISetMenuEntry* AsSetMenuEntry() override { return this; }

    bool IsConstantDigital() const override { return m_digital; }
    const std::string* GetConstantLowLabel() const override { return m_digital ? &m_lowLabel : nullptr; }
    const std::string* GetConstantHighLabel() const override { return m_digital ? &m_highLabel : nullptr; }
    int GetConstantAccessLevel() const override { return m_accessLevel; }
    float GetConstantIncrement() const override { return m_increment; }
    float GetConstantValue() const override { return GetOutputValue(0); }
    const std::string* GetConstantName() const override { return &m_name; }
    void SetConstantValue(float value) override;
    int GetConstantDigits() const override { return m_digits; }
    uint8_t GetNetworkMessageId() const override { return m_messageId; }
    void ApplyRemoteChange(uint16_t value) override;

    std::string m_name = "K";
    std::string m_lowLabel = "OFF";
    std::string m_highLabel = "ON";
    bool m_digital = false;
    int m_accessLevel = 1;
    float m_increment = 1.0f;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    int m_digits = 4;
    uint8_t m_messageId = 0;
};

// An A/M station: output 0 the mode (1.0 manual), output 1 the value; input 0 the automatic value.
class CTestAMBlock final : public CExecBlock, public CExecBlock::IAMMenuEntry
{
public:
    CTestAMBlock() : CExecBlock(ExecType::kAM, 3, 2) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    CExecBlock::IAMMenuEntry* AsAMMenuEntry() override { return this; }
    void AttachImage(ControllerImage* image) override { m_image = image; }

    int GetAMMode() const override;
    void SetAMMode(int mode) override;
    int GetAMModeNotice() const override { return m_modeNotice; }
    void ClearAMModeNotice() override { m_modeNotice = 0; }
    float GetAMValue() const override { return GetOutputValue(1); }
    void SetAMValue(float value) override;
    float GetAMIncrement() const override { return m_increment; }
    const std::string* GetAMName() const override { return &m_name; }
    bool GetAMUseAlphanumerics() const override { return m_useAlphanumerics; }
    bool GetAMLockedInManual() const override { return m_lockedInManual; }
    int GetAMDigits() const override { return m_digits; }
    uint8_t GetNetworkMessageId() const override { return m_messageId; }
    void ApplyRemoteChange(uint16_t value) override;

    std::string m_name = "AM";
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_increment = 0.5f;
    bool m_useAlphanumerics = false;
    bool m_lockedInManual = false;
    int m_digits = 3;
    int m_modeNotice = 0;
    uint8_t m_messageId = 0;
    ControllerImage* m_image = nullptr;
};

// Registers the three test blocks (4183, 4118 and kTestSourceType).
void RegisterExecTestBlocks(CExecBlockFactory& factory);
