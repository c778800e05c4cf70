#pragma once

#include "operators/DisplayHardware.h"

#include <string>

// The two bargraphs (0x800 left, 0x801 right). Inputs on the left: 0 the reference position
// (analog, optional), 1 the value (analog), 2 blinking (digital, optional).
class CDisplayBargraph : public CDisplayHardware
{
public:
    static constexpr int kTypeCode = 8215;
    static constexpr uint16_t kDefaultBrightness = 10;
    static constexpr uint32_t kMaxBrightness = 15;

    explicit CDisplayBargraph(uint16_t channelCode = kNoHardwareChannel);

    void Serialize(CArchive& ar) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    int LayOutInputPins(uint16_t side) override;
    int CheckConnections() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayHardware::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    uint16_t GetAlignment() const { return m_alignment; }
    void SetAlignment(uint16_t alignment) { m_alignment = alignment; }
    uint16_t GetBrightness() const { return m_brightness; }
    void SetBrightness(uint16_t brightness) { m_brightness = brightness; }

private:
    uint16_t m_alignment = 0; // 0 above, 1 center, 2 below
    uint16_t m_brightness = kDefaultBrightness;
};

// The three numeric displays (0x900 top, 0x901 bottom, 0x902 right). Inputs on the bottom: 0 the
// value (analog), 1 blinking (digital, optional).
class CDisplayNumeric : public CDisplayHardware
{
public:
    static constexpr int kTypeCode = 8216;
    static constexpr uint16_t kRightDisplay = 0x902;
    static constexpr uint32_t kMaxSamples = 50;

    explicit CDisplayNumeric(uint16_t channelCode = kNoHardwareChannel);

    int GetMemorySize() const override { return 3 * static_cast<int>(m_samples) + 44; }
    void Serialize(CArchive& ar) override;
    int LayOutInputPins(uint16_t side) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayHardware::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    // The choices of the decimal-point list of this display: "Floating", "After Digit 1" ...,
    // "No Decimal Point" (the right display has three digits).
    std::vector<std::string> DecimalPointChoices() const;
    // The listing's text of the decimal-point position.
    std::string DecimalPointText() const;

    uint8_t GetDecimalPoint() const { return m_decimalPoint; }
    void SetDecimalPoint(uint8_t position) { m_decimalPoint = position; }
    uint8_t GetBrightness() const { return m_brightness; }
    void SetBrightness(uint8_t brightness) { m_brightness = brightness; }
    uint16_t GetSamples() const { return m_samples; }
    void SetSamples(uint16_t samples) { m_samples = samples; }

private:
    uint8_t m_decimalPoint = 0;
    uint8_t m_brightness = 10;
    uint16_t m_samples = 1;
};

// A message on one of the three text lines (0xA00 top, 0xA01 middle, 0xA02 bottom): the name is the
// text before the number. Inputs on the bottom: 0 message enable (digital, optional) at a third,
// 1 the number (analog, optional) at two thirds. May be placed any number of times.
class CDisplayAlphaNumeric : public CDisplayHardware
{
public:
    static constexpr int kTypeCode = 8217;
    static constexpr uint16_t kDefaultLine = 0xA01;
    static constexpr uint32_t kMaxDigits = 20;
    static constexpr uint32_t kMaxTimeMs = 28800000;
    // The longest text after the number read from a file.
    static constexpr uint32_t kMaxTextLength = 0xFFFF;

    explicit CDisplayAlphaNumeric(uint16_t channelCode = kDefaultLine);

    bool HoldsHardwareSlot() const override { return false; }
    void Serialize(CArchive& ar) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    int LayOutInputPins(uint16_t side) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayHardware::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;
    // The target line over the picture and the two inputs named at their pins.
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    const std::string& GetTrailingText() const { return m_trailingText; }
    void SetTrailingText(std::string text) { m_trailingText = std::move(text); }
    uint32_t GetDigits() const { return m_digits; }
    void SetDigits(uint32_t digits) { m_digits = digits; }
    uint8_t GetJustification() const { return m_justification; }
    void SetJustification(uint8_t value) { m_justification = value; }
    uint8_t GetPresentation() const { return m_presentation; }
    void SetPresentation(uint8_t value) { m_presentation = value; }
    uint8_t GetRepeatCount() const { return m_repeatCount; }
    void SetRepeatCount(uint8_t value) { m_repeatCount = value; }
    uint32_t GetEntryTimeMs() const { return m_entryTimeMs; }
    void SetEntryTimeMs(uint32_t ms) { m_entryTimeMs = ms; }
    uint32_t GetHoldTimeMs() const { return m_holdTimeMs; }
    void SetHoldTimeMs(uint32_t ms) { m_holdTimeMs = ms; }
    uint8_t GetPriority() const { return m_priority; }
    void SetPriority(uint8_t value) { m_priority = value; }
    uint8_t GetBrightness() const { return m_brightness; }
    void SetBrightness(uint8_t value) { m_brightness = value; }

private:
    std::string m_trailingText;
    uint32_t m_digits = 2;
    uint8_t m_justification = 'p'; // 'p' left, 'q' center, 'r' right
    uint8_t m_presentation = 0x80; // 0x80 steady, 0x81 flash, 0x82 fade
    uint8_t m_repeatCount = 0;
    uint32_t m_entryTimeMs = 2000;
    uint32_t m_holdTimeMs = 5000;
    uint8_t m_priority = 2;
    uint8_t m_brightness = 10;
};
