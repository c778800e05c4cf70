/*
 * Holds the descriptor table for the digital logic operators and the constructors, pin layout and
 * drawing that depart from the plain operator. A constructor looks up its class's row by type code
 * and hands it to the base class, so pins, art, help and simulation block come from the table. OR,
 * NOR, XOR and XNOR shift their input pins after the base class has laid them out, and OR and NOR
 * share one drawing routine that fits the stubs to the curved back. The flip-flop adds a property
 * table for its initial state.
 */
#include "operators/LogicOperators.h"
#include "operators/ArtworkDrawing.h"

#include "schema/OperatorProperties.h"
#include "simulation/ExecLogicGates.h"

#include <algorithm>
#include <array>

namespace {

constexpr OutlineKind kRect = OutlineKind::rectangle;

// The type code is also the string id of the status text. Every logic operator needs controller
// version 100.
constexpr OperatorDescriptor kLogicOperators[] = {
    {.typeCode = CDisplayANDGate::kTypeCode,
     .typeName = "AND Gate",
     .statusTextId = CDisplayANDGate::kTypeCode,
     .helpContextId = 108,
     .memory = {.base = 2, .perInput = 3},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_DIGITAL, kRect),
     .printBitmap = true,
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayANDGate>,
     .makeBlock = &MakeTableBlock<CExecANDGate>,
     .art = DrawANDGateArt},
    {.typeCode = CDisplayORGate::kTypeCode,
     .typeName = "OR Gate",
     .statusTextId = CDisplayORGate::kTypeCode,
     .helpContextId = 178,
     .memory = {.base = 2, .perInput = 3},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_DIGITAL, kRect),
     .printBitmap = true,
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayORGate>,
     .makeBlock = &MakeTableBlock<CExecORGate>,
     .art = DrawORGateArt},
    {.typeCode = CDisplayNANDGate::kTypeCode,
     .typeName = "NAND Gate",
     .statusTextId = CDisplayNANDGate::kTypeCode,
     .helpContextId = 170,
     .memory = {.base = 2, .perInput = 3},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_DIGITAL, kRect),
     .printBitmap = true,
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayNANDGate>,
     .makeBlock = &MakeTableBlock<CExecNANDGate>,
     .art = DrawNANDGateArt},
    {.typeCode = CDisplayNORGate::kTypeCode,
     .typeName = "NOR Gate",
     .statusTextId = CDisplayNORGate::kTypeCode,
     .helpContextId = 172,
     .memory = {.base = 2, .perInput = 3},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_DIGITAL, kRect),
     .printBitmap = true,
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayNORGate>,
     .makeBlock = &MakeTableBlock<CExecNORGate>,
     .art = DrawNORGateArt},
    {.typeCode = CDisplayXORGate::kTypeCode,
     .typeName = "XOR Gate",
     .statusTextId = CDisplayXORGate::kTypeCode,
     .helpContextId = 231,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_DIGITAL, 2, kRect),
     .printBitmap = true,
     .connection = ConnectionRule::bothInputs,
     .create = &CreateTableOperator<CDisplayXORGate>,
     .makeBlock = &MakeTableBlock<CExecXORGate>,
     .art = DrawXORGateArt},
    {.typeCode = CDisplayXNORGate::kTypeCode,
     .typeName = "XNOR Gate",
     .statusTextId = CDisplayXNORGate::kTypeCode,
     .helpContextId = 230,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_DIGITAL, 2, kRect),
     .printBitmap = true,
     .connection = ConnectionRule::bothInputs,
     .create = &CreateTableOperator<CDisplayXNORGate>,
     .makeBlock = &MakeTableBlock<CExecXNORGate>,
     .art = DrawXNORGateArt},
    {.typeCode = CDisplayNOTGate::kTypeCode,
     .typeName = "NOT Gate",
     .statusTextId = CDisplayNOTGate::kTypeCode,
     .helpContextId = 173,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_DIGITAL, 1, kRect),
     .printBitmap = true,
     .create = &CreateTableOperator<CDisplayNOTGate>,
     .makeBlock = &MakeTableBlock<CExecNOTGate>,
     .art = DrawNOTGateArt},
    {.typeCode = CDisplayRSFlipFlop::kTypeCode,
     .typeName = "RS Flip-Flop",
     .statusTextId = CDisplayRSFlipFlop::kTypeCode,
     .helpContextId = 197,
     .memory = {.base = 4},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_DIGITAL, 2, OutlineKind::triangle),
     .connection = ConnectionRule::bothInputs,
     .create = &CreateTableOperator<CDisplayRSFlipFlop>,
     .makeBlock = &MakeTableBlock<CExecRSFlipFlop>,
     .art = DrawRSFlipFlopArt},
};

// The lookup result is dereferenced without a test, so a type code passed here must have a row in
// the table above. The constructors keep the returned reference valid at no cost, since the table
// has static lifetime.
const OperatorDescriptor& LogicRow(int typeCode)
{
    return *FindDescriptor(kLogicOperators, typeCode);
}

// OR and NOR: 3 pixels further in on the left side, 2 on any other. A side that is none of the
// four leaves the pins where they were, so they must not move either.
void ShiftOrInputs(std::vector<PinRecord>& pins, uint32_t inputs, uint16_t side)
{
    // This guard is what keeps the "any other" case below to right, top and bottom; without it an
    // unknown side would be shifted by -2.
    if (side != SIDE_LEFT && side != SIDE_RIGHT && side != SIDE_TOP && side != SIDE_BOTTOM)
        return;
    // The shift is along x even for pins on the top or bottom. An input at x 100 goes to 103 on
    // the left side and to 98 on the other three.
    const int32_t dx = side == SIDE_LEFT ? 3 : -2;
    // Stops at the shorter of the input count and the vector, so the output pins stored after the
    // inputs keep their place.
    for (uint32_t i = 0; i < inputs && i < pins.size(); ++i)
        pins[i].m_x += dx;
}

void ShiftXorInputs(std::vector<PinRecord>& pins, uint32_t inputs)
{
    // The shift is relative and takes no account of the side, so it has to run once per fresh
    // layout; a second run would move the inputs 6 pixels in total.
    for (uint32_t i = 0; i < inputs && i < pins.size(); ++i)
        pins[i].m_x += 3;
}

// The OR symbol's back is curved: each input stub is lengthened by a pixel for every band of the
// body its pin lies within. The bands differ by a pixel between OR and NOR.
int OrStubExtra(int offset, int height, bool nor)
{
    // Entry i of these arrays is one band: the pin must lie more than kLow[i] pixels below the top
    // and more than the matching high margin above the bottom. NOR has equal margins at both ends,
    // OR one pixel more at the bottom.
    static constexpr std::array<int, 5> kLow{1, 2, 3, 7, 12};
    static constexpr std::array<int, 5> kOrHigh{2, 3, 4, 8, 13};
    static constexpr std::array<int, 5> kNorHigh{1, 2, 3, 7, 12};
    int extra = 0;
    // For height 40 and offset 10 the first four bands hold and the fifth fails at 12 < 10, which
    // gives 4. At offset 38 the two gates differ: NOR passes 38 < 39 and gets 1, while OR fails 38
    // < 38 and gets 0.
    for (size_t i = 0; i < kLow.size(); ++i)
        if (kLow[i] < offset && offset < height - (nor ? kNorHigh[i] : kOrHigh[i]))
            ++extra;
    return extra;
}

// Common drawing for OR and NOR, with nor choosing the band margins. A positive number selects
// numbered drawing, with black pens and unfilled marks; otherwise the digital colour is used.
// Positions are in document coordinates until origin is subtracted.
void DrawOrGate(CDisplayOperation& gate, DrawContext& dc, CPoint origin, bool hotSpots, int number, bool nor)
{
    // The qualified call bypasses virtual dispatch. A plain gate.Draw would enter the override,
    // which calls this function again without end.
    if (number > 0)
        gate.CDisplayOperation::Draw(dc, origin, hotSpots, number);
    // Works on a copy moved into view coordinates, because the clip box is compared in those; the
    // gate's own bounds stay as they are.
    CRect bounds = gate.Bounds();
    bounds.Offset(-origin.x, -origin.y);
    if (!bounds.Intersects(dc.ClipBox()))
        return;
    gate.DrawBody(dc, origin, number);
    const auto& pins = gate.Pins();
    const size_t inputs = std::min<size_t>(static_cast<size_t>(gate.GetInputCount()), pins.size());
    // Has to come before pins[0] is read for the common x below.
    if (inputs == 0)
        return;
    const Rgb pen = number > 0 ? kBlackColour : kDigitalColour;
    // The first input's x serves for every input stub and mark, so the inputs are expected to
    // stand in one column.
    const int32_t x = pins[0].m_x - origin.x;
    dc.SetPen(pen, PenStyle::solid, 1);
    for (size_t i = 0; i < inputs; ++i) {
        const PinRecord& pin = pins[i];
        if (!pin.IsVisible())
            continue;
        // The band test needs the pin's distance from the top of the gate, so both values are
        // taken in document coordinates, before scrolling is applied.
        const int extra = OrStubExtra(pin.m_y - gate.Bounds().top, gate.Bounds().Height(), nor);
        const int32_t y = pin.m_y - origin.y;
        // With 4 extra pixels a left-side stub runs from x to x + 9, and one on any other side
        // from x to x - 18.
        const int32_t end = pin.m_side == SIDE_LEFT ? x + 5 + extra : x - 14 - extra;
        dc.DrawLine(CPoint{x, y}, CPoint{end, y});
    }
    // A second pass, so that the marks lie over the finished stubs rather than under them.
    if (hotSpots) {
        for (size_t i = 0; i < inputs; ++i) {
            const PinRecord& pin = pins[i];
            if (!pin.IsVisible())
                continue;
            // A mark is filled with the digital colour when the pin is linked and the drawing is
            // not numbered; otherwise it gets the background colour.
            const Rgb fill = number <= 0 && pin.m_link ? kDigitalColour : kBackgroundColour;
            DrawHotSpotMark(dc, CPoint{x, pin.m_y - origin.y}, 2, pen, &fill);
        }
    }
    // The remaining pins have straight stubs and use the base class's routine. The loop is bounded
    // by both the vector and the gate's pin count.
    for (size_t i = inputs; i < pins.size() && i < gate.GetPinCount(); ++i) {
        const PinRecord& pin = pins[i];
        if (!pin.IsVisible())
            continue;
        const Rgb fill = number <= 0 && pin.m_link ? kDigitalColour : kBackgroundColour;
        CDisplayOperation::DrawPinStub(dc, pin, origin, hotSpots, pen, &fill);
    }
}

// The order matters: the flip-flop's property uses index 0 for Low and 1 for High.
const std::vector<std::string> kLowHigh{"Low", "High"};

} // namespace

// The span views the static table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const OperatorDescriptor> LogicOperatorDescriptors()
{
    return kLogicOperators;
}

CDisplayANDGate::CDisplayANDGate(uint32_t inputs) : CDisplayPlainOperator(LogicRow(kTypeCode), inputs) {}

CDisplayORGate::CDisplayORGate(uint32_t inputs) : CDisplayPlainOperator(LogicRow(kTypeCode), inputs) {}

int CDisplayORGate::LayOutInputPins(uint16_t side)
{
    // The base layout must come first, since the shift is added to the positions it leaves. Its
    // result is passed on unchanged.
    const int result = CDisplayPlainOperator::LayOutInputPins(side);
    ShiftOrInputs(m_pins, m_inputCount, side);
    return result;
}

void CDisplayORGate::Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    DrawOrGate(*this, dc, scrollOrigin, hotSpots, number, false);
}

CDisplayNANDGate::CDisplayNANDGate(uint32_t inputs) : CDisplayPlainOperator(LogicRow(kTypeCode), inputs) {}

CDisplayNORGate::CDisplayNORGate(uint32_t inputs) : CDisplayPlainOperator(LogicRow(kTypeCode), inputs) {}

int CDisplayNORGate::LayOutInputPins(uint16_t side)
{
    const int result = CDisplayPlainOperator::LayOutInputPins(side);
    ShiftOrInputs(m_pins, m_inputCount, side);
    return result;
}

void CDisplayNORGate::Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    // Differs from the OR gate in the last argument, which selects the NOR margins for stub
    // lengths.
    DrawOrGate(*this, dc, scrollOrigin, hotSpots, number, true);
}

// There is no input count to pass: the table row fixes two inputs for XOR and XNOR.
CDisplayXORGate::CDisplayXORGate() : CDisplayPlainOperator(LogicRow(kTypeCode)) {}

void CDisplayXORGate::PlaceAt(CPoint origin)
{
    // Place first, then shift; the reverse order would apply the 3 pixels to the old positions.
    CDisplayPlainOperator::PlaceAt(origin);
    ShiftXorInputs(m_pins, m_inputCount);
}

CDisplayXNORGate::CDisplayXNORGate() : CDisplayPlainOperator(LogicRow(kTypeCode)) {}

void CDisplayXNORGate::PlaceAt(CPoint origin)
{
    CDisplayPlainOperator::PlaceAt(origin);
    ShiftXorInputs(m_pins, m_inputCount);
}

CDisplayNOTGate::CDisplayNOTGate() : CDisplayPlainOperator(LogicRow(kTypeCode)) {}

CDisplayRSFlipFlop::CDisplayRSFlipFlop() : CDisplayPlainOperator(LogicRow(kTypeCode)) {}

const IOperatorProperties& CDisplayRSFlipFlop::Properties() const
{
    using Row = OperatorProperty<CDisplayRSFlipFlop>;
    // Built on the first call and shared by all flip-flops, so the rows hold no object state and
    // receive the operator as an argument.
    static const OperatorPropertyTable<CDisplayRSFlipFlop> table{
        NameProperty<CDisplayRSFlipFlop>(),
        Row{.kind = PropertyKind::choice,
            .label = "Initial state",
            .listing = "Initial state:  ",
            .getIndex = [](const CDisplayRSFlipFlop& op) { return op.GetInitialState() ? 1 : 0; },
            .setIndex =
                [](CDisplayRSFlipFlop& op, int index) {
                    // Index 1 means High and any other index Low. The result is reported as
                    // changed even if the same state is chosen again.
                    op.SetInitialState(index == 1);
                    return PropertyApplyResult::changed;
                },
            .choices = [](const CDisplayRSFlipFlop&) { return kLowHigh; }},
    };
    return table;
}
