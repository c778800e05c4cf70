#pragma once

#include "schema/DisplayOperation.h"
#include "schema/HardwareSelectionSlotUser.h"
#include "schema/OperatorProperties.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CArchive;

inline constexpr uint16_t kNoHardwareChannel = 0xFFFF;

// What a terminal or display class adds to the common row: its channels and the optional fields
// of its stored form.
struct HardwareChannels
{
    const char* nameFormat = nullptr; // "Analog Input %d"; null when the class has no numbered name
    uint16_t channelBase = 0;         // subtracted from the channel code for the number
    uint16_t firstChannel = 0;
    uint16_t lastChannel = 0;
    bool hasInitial = false;
    bool hasScaling = false;
    bool hasHysteresis = false;
    // The height of the strip the terminal number is written in.
    int numberStripHeight = 12;
};

// One row of the hardware table.
struct HardwareDescriptor
{
    OperatorDescriptor op{};
    HardwareChannels hardware{};
};

// The hardware family's table (terminals and displays), one row per class.
std::span<const HardwareDescriptor> HardwareOperatorDescriptors();
// The row of a hardware type code; the code must have one.
const HardwareDescriptor& HardwareRow(int typeCode);

// Base of the operators that stand for the controller's own terminals and front-panel displays.
// Each is bound to one hardware channel code; the optional initial value, scaling and hysteresis
// fields are present in the stored form only for the classes that offer them.
class CDisplayHardware : public CDisplayOperation, public IHardwareSlotUser
{
public:
    static constexpr float kMaxHysteresisSec = 28800.0f;

    CDisplayHardware(const HardwareDescriptor& descriptor, uint16_t channelCode);

    void Serialize(CArchive& ar) override;

    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    // "Object name" and the optional fields the class offers.
    const IOperatorProperties& Properties() const override;
    // The terminals write their number in a strip along the bottom of the symbol.
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    int16_t GetSlotChannelCode() const override { return static_cast<int16_t>(m_channelCode); }
    int GetSlotTypeCode() const override { return GetTypeId(); }
    bool HoldsHardwareSlot() const override { return true; }

    const HardwareChannels& GetChannels() const { return m_hardware; }
    uint16_t GetChannelCode() const { return m_channelCode; }
    // Sets the channel and, for the numbered terminals, the name that goes with it.
    void SetChannelCode(uint16_t channelCode);
    // The number on the symbol and in the name: the channel code minus the class's base.
    int GetChannelNumber() const { return static_cast<int>(m_channelCode) - m_hardware.channelBase; }
    bool HasInitialValue() const { return m_hardware.hasInitial; }
    bool HasScaling() const { return m_hardware.hasScaling; }
    bool HasHysteresis() const { return m_hardware.hasHysteresis; }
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
    // both are invalid and leave the value.
    PropertyApplyResult ApplyHysteresis(double seconds);

protected:
    // Shows or hides an optional input; refused with 28725 (invalid) when the pin is connected.
    PropertyApplyResult SetPinShown(size_t index, bool shown);
    // The check-box row that shows or hides optional input pin.
    template <class Op, size_t pin>
    static OperatorProperty<Op> PinShownProperty(const char* label, const char* listing)
    {
        return {.kind = PropertyKind::check,
                .label = label,
                .listing = listing,
                .getIndex = [](const Op& op) { return op.IsPinShown(pin) ? 1 : 0; },
                .setIndex = [](Op& op, int value) { return op.SetPinShown(pin, value != 0); }};
    }
    bool IsPinShown(size_t index) const { return index < m_pins.size() && m_pins[index].IsVisible(); }
    // The number strip of the terminals, and the label strip of the displays, in the art's label
    // font (readable at 100 %).
    void DrawStripText(DrawContext& dc, CPoint scrollOrigin, const std::string& text, int stripHeight,
                       bool top, bool bold);
    // The displays' place or line text, kept clear of the labels at their input pins: along the
    // top, moved away from the side the pins turned to, or along the bottom when they are on top.
    void DrawPlaceText(DrawContext& dc, CPoint scrollOrigin, const std::string& text);
    // Stores an initial value typed into the dialog; changed when it differs.
    PropertyApplyResult ApplyInitialValue(float value);
    // Moves the pins of a loaded old file to their new places and the attached wire ends with them.
    void MovePinsWithWires(const std::vector<CPoint>& before);

    const HardwareChannels& m_hardware;
    uint16_t m_channelCode;
    float m_initialValue = 0.0f;
    float m_zeroValue = 0.0f;
    float m_spanValue = 100.0f;
    float m_hysteresis = 0.0f;
};
