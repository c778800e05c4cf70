/*
 * Describes the general-purpose operators in one constant table and gives the pin layouts that
 * differ from the base class. A constructor finds its row by type code and passes it to the base
 * together with its input count. The layout methods then fill m_pins, inputs first and outputs
 * after them, and return the number of pins they laid out. Some classes place their pins one by
 * one, others let the base do it and then change single signal types. GetNextPinSide reads the
 * sides stored by the last layout to choose the sides for a mirror.
 */
#include "operators/GeneralOperators.h"
#include "operators/ArtworkDrawing.h"

#include "operators/BinaryConversionOperators.h"
#include "operators/DisplayADConvert.h"
#include "operators/DisplayCounter.h"
#include "operators/DisplayRampProfile.h"
#include "operators/DisplaySigSelect.h"
#include "operators/GeneralPinLayout.h"
#include "operators/OperatorTable.h"
#include "simulation/ExecSwitchBlocks.h"
#include "simulation/ExecTimedBlocks.h"

namespace {

constexpr OutlineKind kRect = OutlineKind::rectangle;
constexpr OutlineKind kTriangle = OutlineKind::triangle;
// A combined side value for operators with select inputs on the bottom and the other inputs on the
// left. OnRight and SideOnly take it apart again during layout.
constexpr uint16_t kLeftBottom = SIDE_LEFT | SIDE_BOTTOM;

// Short form for rows with a fixed number of inputs. It leaves minInputs and maxInputs at their
// defaults, so a row with a variable count, such as the min/max selector, spells out its pins in
// full.
constexpr OperatorPins Pins(uint32_t inputs, uint32_t outputs, uint16_t signalType, uint16_t inputSide,
                            OutlineKind outline = kRect)
{
    return {.inputs = inputs,
            .outputs = outputs,
            .signalType = signalType,
            .inputSide = inputSide,
            .outputSide = SIDE_RIGHT,
            .outline = outline};
}

// The type code is also the string id of the status text. Every class mirrors its pins when
// rotated (rotation mode 0). Where a class's pins mix signal types, the row gives the type of
// most of them and the class retypes the others.
constexpr OperatorDescriptor kGeneralOperators[] = {
    {.typeCode = CDisplayABSwitch::kTypeCode,
     .typeName = "A/B Switch",
     .statusTextId = CDisplayABSwitch::kTypeCode,
     .helpContextId = 100,
     .memory = {.base = 2},
     .requiredVersion = 108,
     .pins = Pins(3, 1, SIGNAL_ANALOG, kLeftBottom, kTriangle),
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplayABSwitch>,
     .makeBlock = &MakeTableBlock<CExecABSwitch>,
     .art = DrawABSwitchArt},
    {.typeCode = CDisplayADConvert::kTypeCode,
     .typeName = "A/D Conversion",
     .statusTextId = CDisplayADConvert::kTypeCode,
     .helpContextId = 104,
     .memory = {.base = 9},
     .requiredVersion = 100,
     .pins = Pins(1, 1, SIGNAL_ANALOG, SIDE_LEFT),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayADConvert>,
     .art = DrawADConvertArt},
    {.typeCode = CDisplayDecimalToBinary::kTypeCode,
     .typeName = "Decimal-to-Binary Conversion",
     .statusTextId = CDisplayDecimalToBinary::kTypeCode,
     .helpContextId = 107,
     .memory = {.base = 32},
     .requiredVersion = 100,
     .pins = Pins(1, 8, SIGNAL_DIGITAL, SIDE_LEFT),
     .listingLines = 3,
     .create = &CreateTableOperator<CDisplayDecimalToBinary>,
     .art = DrawDecimalToBinaryArt},
    {.typeCode = CDisplayBinaryToDecimal::kTypeCode,
     .typeName = "Binary-to-Decimal Conversion",
     .statusTextId = CDisplayBinaryToDecimal::kTypeCode,
     .helpContextId = 112,
     .memory = {.base = 18},
     .requiredVersion = 100,
     .pins = Pins(8, 1, SIGNAL_DIGITAL, SIDE_LEFT),
     .listingLines = 3,
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplayBinaryToDecimal>,
     .art = DrawBinaryToDecimalArt},
    {.typeCode = CDisplayCounter::kTypeCode,
     .typeName = "Counter",
     .statusTextId = CDisplayCounter::kTypeCode,
     .helpContextId = 129,
     .memory = {.base = 32},
     .requiredVersion = 104,
     .pins = Pins(3, 8, SIGNAL_DIGITAL, SIDE_LEFT),
     .listingLines = 3,
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplayCounter>,
     .art = DrawCounterArt},
    {.typeCode = CDisplayDAConvert::kTypeCode,
     .typeName = "D/A Conversion",
     .statusTextId = CDisplayDAConvert::kTypeCode,
     .helpContextId = 142,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins = Pins(1, 1, SIGNAL_DIGITAL, SIDE_LEFT),
     .create = &CreateTableOperator<CDisplayDAConvert>,
     .art = DrawDAConvertArt},
    {.typeCode = CDisplayDemux::kTypeCode,
     .typeName = "Demultiplexer",
     .statusTextId = CDisplayDemux::kTypeCode,
     .helpContextId = 141,
     .memory = {.base = 20},
     .requiredVersion = 100,
     .pins = Pins(4, 8, SIGNAL_ANALOG, kLeftBottom),
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplayDemux>,
     .art = DrawDemuxArt},
    {.typeCode = CDisplayEdgeTrigger::kTypeCode,
     .typeName = "Edge Trigger",
     .statusTextId = CDisplayEdgeTrigger::kTypeCode,
     .helpContextId = 158,
     .memory = {.base = 5},
     .requiredVersion = 206,
     .pins = Pins(1, 1, SIGNAL_DIGITAL, SIDE_LEFT),
     .create = &CreateTableOperator<CDisplayEdgeTrigger>,
     .makeBlock = &MakeTableBlock<CExecEdgeTrigger>,
     .art = DrawEdgeTriggerArt},
    {.typeCode = CDisplaySigSelect::kTypeCode,
     .typeName = "Min/Max Selector",
     .statusTextId = CDisplaySigSelect::kTypeCode,
     .helpContextId = 201,
     .memory = {.base = 4, .perInput = 3},
     .requiredVersion = 100,
     .pins = {.inputs = CDisplaySigSelect::kInsertedInputs,
              .outputs = 1,
              .signalType = SIGNAL_ANALOG,
              .inputSide = SIDE_LEFT,
              .outputSide = SIDE_RIGHT,
              .outline = kTriangle,
              .minInputs = 2,
              .maxInputs = 6},
     .listingLines = 3,
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplaySigSelect>,
     .art = DrawSigSelectArt},
    {.typeCode = CDisplayMux::kTypeCode,
     .typeName = "Multiplexer",
     .statusTextId = CDisplayMux::kTypeCode,
     .helpContextId = 161,
     .memory = {.base = 4},
     .requiredVersion = 100,
     .pins = Pins(11, 1, SIGNAL_ANALOG, kLeftBottom),
     .connection = ConnectionRule::leadingInputs,
     .requiredInputs = 3,
     .create = &CreateTableOperator<CDisplayMux>,
     .makeBlock = &MakeTableBlock<CExecMux>,
     .art = DrawMuxArt},
    {.typeCode = CDisplayPWMSignal::kTypeCode,
     .typeName = "PWM Signal",
     .statusTextId = CDisplayPWMSignal::kTypeCode,
     .helpContextId = 186,
     .memory = {.base = 8},
     .requiredVersion = 206,
     .pins = Pins(3, 1, SIGNAL_DIGITAL, SIDE_LEFT),
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplayPWMSignal>,
     .makeBlock = &MakeTableBlock<CExecPWMSignal>,
     .art = DrawPWMSignalArt},
    {.typeCode = CDisplayRampProfile::kTypeCode,
     .typeName = "Ramp Profile",
     .statusTextId = CDisplayRampProfile::kTypeCode,
     .helpContextId = 190,
     .memory = {.base = 66},
     .requiredVersion = 100,
     .pins = Pins(3, 2, SIGNAL_ANALOG, SIDE_LEFT),
     .listingLines = 12,
     .connection = ConnectionRule::leadingInputs,
     .requiredInputs = 2,
     .create = &CreateTableOperator<CDisplayRampProfile>,
     .art = DrawRampProfileArt},
    {.typeCode = CDisplayTimer::kTypeCode,
     .typeName = "Timer",
     .statusTextId = CDisplayTimer::kTypeCode,
     .helpContextId = 211,
     .memory = {.base = 11},
     .requiredVersion = 100,
     .pins = Pins(3, 1, SIGNAL_DIGITAL, SIDE_LEFT),
     .connection = ConnectionRule::allInputs,
     .create = &CreateTableOperator<CDisplayTimer>,
     .makeBlock = &MakeTableBlock<CExecTimer>,
     .art = DrawTimerArt},
};

using namespace general_pins;

// The select inputs 0, 1 and 2 on the bottom of a multiplexer or demultiplexer, at x offsets from
// the bounds' left edge (the mirrored offsets when the side pins stand on the right).
void PlaceSelectInputs(std::vector<PinRecord>& pins, const CRect& b, uint16_t side, const int (&normal)[3],
                       const int (&mirrored)[3])
{
    // Both arrays count from the left edge, and each normal offset and its mirrored partner add up
    // to 69. For the demultiplexer 16, 28, 40 become 53, 41, 29, so the pins run in reverse order
    // and select input 0 stays nearest to the side of the data pins it is laid out with. A changed
    // offset needs its partner changed too.
    for (size_t i = 0; i < 3; ++i) {
        const int dx = OnRight(side) ? mirrored[i] : normal[i];
        // The select pins are digital and stay on the bottom whichever way the operator faces;
        // only their x depends on the side.
        Place(pins, i, {b.left + dx, b.bottom - kPinFarInset}, PIN_INPUT, SIGNAL_DIGITAL, SIDE_BOTTOM);
    }
}

uint16_t SideOnly(uint16_t side)
{
    // Drops the bottom bit, which belongs to the select inputs alone. A data pin must store plain
    // left or right because MirroredBottomSide tests for equality with SIDE_LEFT: left combined
    // with bottom would fail that test, and a mirror would choose the left side again.
    return static_cast<uint16_t>(side & (SIDE_LEFT | SIDE_RIGHT));
}

} // namespace

std::span<const OperatorDescriptor> GeneralOperatorDescriptors()
{
    // The span views the constant table, so it stays valid for the whole run of the program.
    return kGeneralOperators;
}

const OperatorDescriptor& GeneralOperatorRow(int typeCode)
{
    // The result is dereferenced without a test, so the code passed in must have a row in the
    // table. The family's constructors keep this rule by passing their own kTypeCode; a new class
    // needs its row before it can be constructed.
    return *FindDescriptor(kGeneralOperators, typeCode);
}

// The count of 3 repeats the row's input count, and the layout below relies on it through its
// fixed indexes: select at 0, A at 1, B at 2 and the output at 3.
CDisplayABSwitch::CDisplayABSwitch() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 3) {}

int CDisplayABSwitch::LayOutInputPins(uint16_t side)
{
    const CRect& b = m_bounds;
    // The lowest 10 pixels are left to the select pin, and the other pins share what remains. With
    // bounds 60 high, h is 50 and the inputs stand 12 and 37 below the top.
    const int32_t h = b.bottom - b.top - 10;
    // The offsets 23 and 31 add up to 54, so the select pin moves 8 pixels toward the input side
    // when the operator is mirrored.
    Place(m_pins, 0, {b.left + (OnRight(side) ? 31 : 23), b.bottom - 8}, PIN_INPUT, SIGNAL_DIGITAL,
          SIDE_BOTTOM);
    const int32_t x = SideX(b, side);
    Place(m_pins, 1, {x, b.top + h / 4}, PIN_INPUT, SIGNAL_ANALOG, SideOnly(side));
    Place(m_pins, 2, {x, b.top + 3 * h / 4}, PIN_INPUT, SIGNAL_ANALOG, SideOnly(side));
    return 3;
}

int CDisplayABSwitch::LayOutOutputPins(uint16_t side)
{
    const CRect& b = m_bounds;
    // The output uses the same reduced height as the inputs, which puts it about midway between
    // them: 25 below the top when the bounds are 60 high. Its index is fixed at 3, right after the
    // three inputs.
    Place(m_pins, 3, {SideX(b, side), b.top + (b.bottom - b.top - 10) / 2}, PIN_OUTPUT, SIGNAL_ANALOG, side);
    return 1;
}

uint16_t CDisplayABSwitch::GetNextPinSide(int which) const
{
    // A nonzero argument asks for the input side. Input 1 is judged because pin 0 stands on the
    // bottom in both positions and cannot tell left from right. With input 1 on the left the
    // answer is right and bottom.
    return which != 0 ? MirroredBottomSide(m_pins, 1) : CDisplayOperation::GetNextPinSide(which);
}

CDisplayDAConvert::CDisplayDAConvert() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 1) {}

int CDisplayDAConvert::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    // Runs after the base layout so that this call has the last word on the signal type.
    Retype(m_pins, 0, 1, SIGNAL_DIGITAL);
    return n;
}

int CDisplayDAConvert::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    // Pin 1 is the output, following the single input. The table row calls the pins digital, so
    // the analog output needs its own type each time the layout runs.
    Retype(m_pins, 1, 1, SIGNAL_ANALOG);
    return n;
}

CDisplayDemux::CDisplayDemux() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 4) {}

int CDisplayDemux::LayOutInputPins(uint16_t side)
{
    const CRect& b = m_bounds;
    // In the unmirrored position the select pins stand toward the left, where the data input is;
    // the multiplexer uses the same row of pins shifted 13 pixels to the right.
    PlaceSelectInputs(m_pins, b, side, {16, 28, 40}, {53, 41, 29});
    // The data input takes index 3, behind the three select inputs, at half of the height that
    // remains without the lowest 10 pixels.
    Place(m_pins, 3, {SideX(b, side), b.top + (b.bottom - b.top - 10) / 2}, PIN_INPUT, SIGNAL_ANALOG,
          SideOnly(side));
    return 4;
}

int CDisplayDemux::LayOutOutputPins(uint16_t side)
{
    const CRect& b = m_bounds;
    // The outputs follow the inputs in m_pins, so their indexes start at m_inputCount. They stand
    // 10 pixels apart from 6 below the top, which puts the eighth at 76.
    for (uint32_t j = 0; j < m_outputCount; ++j)
        Place(m_pins, m_inputCount + j, {SideX(b, side), b.top + 10 * static_cast<int32_t>(j) + 6},
              PIN_OUTPUT, SIGNAL_ANALOG, side);
    return static_cast<int>(m_outputCount);
}

uint16_t CDisplayDemux::GetNextPinSide(int which) const
{
    // Pin 3, the data input, is judged; pins 0 to 2 have the bottom as their side and would make
    // the answer left and bottom every time.
    return which != 0 ? MirroredBottomSide(m_pins, 3) : CDisplayOperation::GetNextPinSide(which);
}

// The 11 inputs are the three select inputs and the eight data inputs behind them, the same number
// as in the table row.
CDisplayMux::CDisplayMux() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 11) {}

int CDisplayMux::LayOutInputPins(uint16_t side)
{
    const CRect& b = m_bounds;
    PlaceSelectInputs(m_pins, b, side, {29, 41, 53}, {40, 28, 16});
    // Data inputs start at index 3, hence i - 3 for the position: pin 3 stands 6 below the top and
    // pin 10 stands 76 below it. These are the heights of the demultiplexer's outputs.
    for (size_t i = 3; i < m_inputCount; ++i)
        Place(m_pins, i, {SideX(b, side), b.top + 6 + 10 * static_cast<int32_t>(i - 3)}, PIN_INPUT,
              SIGNAL_ANALOG, SideOnly(side));
    return static_cast<int>(m_inputCount);
}

int CDisplayMux::LayOutOutputPins(uint16_t side)
{
    const CRect& b = m_bounds;
    // m_inputCount is the first index behind the inputs, here 11, and the one output is centred
    // like the demultiplexer's data input.
    Place(m_pins, m_inputCount, {SideX(b, side), b.top + (b.bottom - b.top - 10) / 2}, PIN_OUTPUT,
          SIGNAL_ANALOG, side);
    return 1;
}

uint16_t CDisplayMux::GetNextPinSide(int which) const
{
    return which != 0 ? MirroredBottomSide(m_pins, 3) : CDisplayOperation::GetNextPinSide(which);
}

CDisplayEdgeTrigger::CDisplayEdgeTrigger() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 1) {}

CDisplayPWMSignal::CDisplayPWMSignal() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 3) {}

int CDisplayPWMSignal::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    // Changes the two pins from index 1 on, the period and the duty cycle. Pin 0 keeps the type
    // the base layout gave it. The count from the base is still right because retyping adds no
    // pins.
    Retype(m_pins, 1, 2, SIGNAL_ANALOG);
    return n;
}

CDisplayTimer::CDisplayTimer() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 3) {}

int CDisplayTimer::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    // Only pin 2, the duration, becomes analog; the two pins before it keep the type from the base
    // layout.
    Retype(m_pins, 2, 1, SIGNAL_ANALOG);
    return n;
}
