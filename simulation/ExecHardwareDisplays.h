#pragma once

#include "simulation/ExecHardware.h"

#include <string>
#include <vector>

class CDisplayMessageList;

// Bargraph 0x800 / 0x801. Inputs: 0 reference position (optional), 1 value (the bar is drawn only
// while it is connected), 2 blink (optional).
class CExecBargraph final : public CExecHardware
{
public:
    explicit CExecBargraph(uint16_t channelCode = 0xFFFF);
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetScaling(float zeroValue, float spanValue)
    {
        m_zeroValue = zeroValue;
        m_spanValue = spanValue;
    }
    void SetAlignment(uint16_t alignment) { m_alignment = alignment; }
    void SetBrightness(uint16_t brightness) { m_brightness = brightness; }
    uint16_t GetAlignment() const { return m_alignment; }
    uint16_t GetBrightness() const { return m_brightness; }

    // Segments for a value: 0 at or below zero, else rounded (a fraction above .5 rounds up),
    // never more than limit.
    uint16_t SegmentsFor(float value, uint16_t limit) const;

private:
    float m_zeroValue = 0.0f;
    float m_spanValue = 100.0f;
    uint16_t m_alignment = 0;
    uint16_t m_brightness = 10;
};

// Numeric display 0x900 / 0x901 / 0x902: the moving average of input 0, blinking by input 1.
class CExecNumeric final : public CExecHardware
{
public:
    explicit CExecNumeric(uint16_t channelCode = 0xFFFF);
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetFormat(uint8_t format) { m_format = format; }
    void SetBrightness(uint8_t brightness) { m_brightness = brightness; }
    uint8_t GetFormat() const { return m_format; }
    uint8_t GetBrightness() const { return m_brightness; }
    // A window of n samples (all 0.0).
    void SetSampleCount(uint16_t n);
    uint16_t GetSampleWindow() const { return m_sampleWindow; }
    uint16_t GetSampleCount() const { return m_sampleCount; }

private:
    float Average(float x);

    uint8_t m_format = 0;
    uint8_t m_brightness = 10;
    std::vector<float> m_samples;
    uint16_t m_sampleWindow = 0;
    uint16_t m_sampleCount = 0;
};

// One message of an alphanumeric text line 0xA00-0xA02: the leading text, optionally a number
// (input 1) with digits decimals and the trailing text, queued while input 0 is on or unconnected.
class CExecAlphaNumeric final : public CExecHardware
{
public:
    // The most decimals composed; the operator offers 0 to 20.
    static constexpr uint16_t kMaxComposedDigits = 20;

    explicit CExecAlphaNumeric(uint16_t channelCode = 0xA01);
    ~CExecAlphaNumeric() override;
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;

    void SetLeadingText(const std::string& text) { m_leadingText = text; }
    void SetTrailingText(const std::string& text) { m_trailingText = text; }
    void SetDigits(uint16_t digits) { m_digits = digits; }
    void SetJustification(uint8_t value) { m_justification = value; }
    void SetPresentation(uint8_t value) { m_presentation = value; }
    void SetRepeatCount(uint8_t value) { m_repeatCount = value; }
    // The image keeps 16-bit times: longer ones are held at 65,535 ms rather than wrapped.
    void SetEntryTimeMs(uint32_t ms) { m_entryTimeMs = ClampTime(ms); }
    void SetHoldTimeMs(uint32_t ms) { m_holdTimeMs = ClampTime(ms); }
    void SetPriority(uint8_t value) { m_priority = value; }
    void SetBrightness(uint8_t value) { m_brightness = value; }

    const std::string& GetLeadingText() const { return m_leadingText; }
    const std::string& GetTrailingText() const { return m_trailingText; }
    const std::string& GetMessageText() const { return m_messageText; }
    uint16_t GetDigits() const { return m_digits; }
    uint16_t GetEntryTimeMs() const { return m_entryTimeMs; }
    uint16_t GetHoldTimeMs() const { return m_holdTimeMs; }
    uint8_t GetMessageId() const { return m_messageId; }
    bool IsQueued() const { return m_queued; }
    bool GetRetriggerFlag() const { return m_retriggerFlag; }
    bool GetShownFlag() const { return m_shownFlag; }

    // Leading text, the value in fixed notation with digits decimals, trailing text.
    static void Compose(std::string& out, const std::string& leading, float value, uint16_t digits,
                        const std::string& trailing);

private:
    static uint16_t ClampTime(uint32_t ms) { return ms > 65535 ? 65535 : static_cast<uint16_t>(ms); }
    CDisplayMessageList* LineList() const;
    void RemoveQueued();

    uint8_t m_justification = 112;
    uint8_t m_presentation = 128;
    uint8_t m_repeatCount = 0;
    uint16_t m_entryTimeMs = 2000;
    uint16_t m_holdTimeMs = 5000;
    uint8_t m_priority = 2;
    uint8_t m_brightness = 10;
    uint16_t m_digits = 2;
    std::string m_leadingText = "Message";
    std::string m_trailingText;
    std::string m_messageText;
    std::string m_composeBuffer;
    uint8_t m_messageId = 0;
    bool m_queued = false;
    float m_lastValue = 0.0f;
    bool m_shownFlag = false;
    uint32_t m_shownCount = 0;
    bool m_retriggerFlag = false;
};
