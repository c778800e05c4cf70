#pragma once

#include "schema/DisplayOperation.h"
#include "schema/HardwareSelectionSlotUser.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

inline constexpr uint16_t kNoHardwareChannel = 0xFFFF;

// Base of the operators that stand for the controller's own terminals and front-panel displays.
// Each is bound to one hardware channel code; the optional initial value, scaling and hysteresis
// fields are present in the stored form only for the classes that offer them.
class CDisplayHardware : public CDisplayOperation, public IHardwareSlotUser
{
public:
    // What one class offers.
    struct Traits
    {
        int typeCode;
        const char* typeName;
        const char* nameFormat; // "Analog Input %d"; null when the class has no numbered name
        uint16_t channelBase;   // subtracted from the channel code for the number
        uint16_t firstChannel;
        uint16_t lastChannel;
        bool hasInitial;
        bool hasScaling;
        bool hasHysteresis;
        int listingLines;
        int memorySize;
        uint16_t requiredVersion;
        int helpContextId;
    };

    static constexpr float kMaxHysteresisSec = 28800.0f;

    CDisplayHardware(const Traits& traits, uint16_t channelCode, uint32_t inputs, uint32_t outputs,
                     uint16_t pinSignalType);

    void Serialize(CArchive& ar) override;
    std::string GetTypeName() const override { return m_traits.typeName; }
    uint16_t GetRequiredVersion() const override { return m_traits.requiredVersion; }
    int GetMemorySize() const override { return m_traits.memorySize; }
    int GetHelpContextId() const override { return m_traits.helpContextId; }

    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    PropertyList BuildProperties() const override;
    int ApplyProperties(PropertyList& properties) override;
    std::vector<std::string> GetPropertyListing() const override;
    // The terminals write their number in a strip along the bottom of the symbol.
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    int16_t GetSlotChannelCode() const override { return static_cast<int16_t>(m_channelCode); }
    int GetSlotTypeCode() const override { return GetTypeId(); }
    bool HoldsHardwareSlot() const override { return true; }

    const Traits& GetTraits() const { return m_traits; }
    uint16_t GetChannelCode() const { return m_channelCode; }
    // Sets the channel and, for the numbered terminals, the name that goes with it.
    void SetChannelCode(uint16_t channelCode);
    // The number on the symbol and in the name: the channel code minus the class's base.
    int GetChannelNumber() const { return static_cast<int>(m_channelCode) - m_traits.channelBase; }
    bool HasInitialValue() const { return m_traits.hasInitial; }
    bool HasScaling() const { return m_traits.hasScaling; }
    bool HasHysteresis() const { return m_traits.hasHysteresis; }
    float GetInitialValue() const { return m_initialValue; }
    void SetInitialValue(float value);
    float GetZeroValue() const { return m_zeroValue; }
    float GetSpanValue() const { return m_spanValue; }
    void SetScaling(float zero, float span)
    {
        m_zeroValue = zero;
        m_spanValue = span;
    }
    float GetHysteresis() const { return m_hysteresis; }
    void SetHysteresis(float seconds) { m_hysteresis = seconds; }
    // The signal type of the class's terminal pin (the initial value is a state for digital pins).
    bool IsDigitalTerminal() const { return m_pinSignalType == SIGNAL_DIGITAL; }

    // The hysteresis rule of the property dialog: below 0 reports 28702, above 28,800 s 28723;
    // both give 2 and leave the value. Otherwise 1 when it changed, else 0.
    int ApplyHysteresis(double seconds);

protected:
    // Shows or hides an optional input; refused with 28725 (false) when the pin is connected.
    bool SetPinShown(size_t index, bool shown, bool& changed);
    bool IsPinShown(size_t index) const { return index < m_pins.size() && m_pins[index].IsVisible(); }
    // The number strip of the terminals, and the label strip of the displays.
    void DrawStripText(DrawContext& dc, CPoint scrollOrigin, const std::string& text, int stripHeight,
                       bool top, bool semibold);
    // Moves the pins of a loaded old file to their new places and the attached wire ends with them.
    void MovePinsWithWires(const std::vector<CPoint>& before);

    const Traits& m_traits;
    uint16_t m_channelCode;
    float m_initialValue = 0.0f;
    float m_zeroValue = 0.0f;
    float m_spanValue = 100.0f;
    float m_hysteresis = 0.0f;
};
