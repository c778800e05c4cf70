#include "operators/LogicOperators.h"

#include <algorithm>
#include <array>

namespace {

constexpr OutlineKind kRect = OutlineKind::rectangle;
constexpr OutlineKind kTriangle = OutlineKind::triangle;
constexpr ConnectionRule kBase = ConnectionRule::base;
constexpr ConnectionRule kBoth = ConnectionRule::bothInputs;

// Memory size = perInput * inputs + base. Every logic operator needs controller version 100.
constexpr PlainOperatorTraits Logic(int code, const char* name, bool editable, OutlineKind outline,
                                    int listing, bool printBitmap, int help, int perInput, int base,
                                    ConnectionRule rule)
{
    return PlainOperatorTraits{code, name, outline, SIGNAL_DIGITAL, editable,    perInput,
                               base, help, 100,     listing,        printBitmap, rule};
}

// clang-format off
constexpr PlainOperatorTraits kAND  = Logic(CDisplayANDGate::kTypeCode,    "AND Gate",     true,  kRect,     2, true,  108, 3, 2, kBase);
constexpr PlainOperatorTraits kOR   = Logic(CDisplayORGate::kTypeCode,     "OR Gate",      true,  kRect,     2, true,  178, 3, 2, kBase);
constexpr PlainOperatorTraits kNAND = Logic(CDisplayNANDGate::kTypeCode,   "NAND Gate",    true,  kRect,     2, true,  170, 3, 2, kBase);
constexpr PlainOperatorTraits kNOR  = Logic(CDisplayNORGate::kTypeCode,    "NOR Gate",     true,  kRect,     2, true,  172, 3, 2, kBase);
constexpr PlainOperatorTraits kNOT  = Logic(CDisplayNOTGate::kTypeCode,    "NOT Gate",     false, kRect,     1, true,  173, 0, 1, kBase);
constexpr PlainOperatorTraits kXOR  = Logic(CDisplayXORGate::kTypeCode,    "XOR Gate",     false, kRect,     1, true,  231, 0, 1, kBoth);
constexpr PlainOperatorTraits kXNOR = Logic(CDisplayXNORGate::kTypeCode,   "XNOR Gate",    false, kRect,     1, true,  230, 0, 1, kBoth);
constexpr PlainOperatorTraits kRS   = Logic(CDisplayRSFlipFlop::kTypeCode, "RS Flip-Flop", false, kTriangle, 1, false, 197, 0, 4, kBoth);
// clang-format on

// OR and NOR: 3 pixels further in on the left side, 2 on any other. A side that is none of the
// four leaves the pins where they were, so they must not move either.
void ShiftOrInputs(std::vector<PinRecord>& pins, uint32_t inputs, uint16_t side)
{
    if (side != SIDE_LEFT && side != SIDE_RIGHT && side != SIDE_TOP && side != SIDE_BOTTOM)
        return;
    const int32_t dx = side == SIDE_LEFT ? 3 : -2;
    for (uint32_t i = 0; i < inputs && i < pins.size(); ++i)
        pins[i].m_x += dx;
}

void ShiftXorInputs(std::vector<PinRecord>& pins, uint32_t inputs)
{
    for (uint32_t i = 0; i < inputs && i < pins.size(); ++i)
        pins[i].m_x += 3;
}

// The OR symbol's back is curved: each input stub is lengthened by a pixel for every band of the
// body its pin lies within. The bands differ by a pixel between OR and NOR.
int OrStubExtra(int offset, int height, bool nor)
{
    static constexpr std::array<int, 5> kLow{1, 2, 3, 7, 12};
    static constexpr std::array<int, 5> kOrHigh{2, 3, 4, 8, 13};
    static constexpr std::array<int, 5> kNorHigh{1, 2, 3, 7, 12};
    int extra = 0;
    for (size_t i = 0; i < kLow.size(); ++i)
        if (kLow[i] < offset && offset < height - (nor ? kNorHigh[i] : kOrHigh[i]))
            ++extra;
    return extra;
}

void DrawOrGate(CDisplayOperation& gate, DrawContext& dc, CPoint origin, bool hotSpots, int number, bool nor)
{
    if (number > 0)
        gate.CDisplayOperation::Draw(dc, origin, hotSpots, number);
    CRect bounds = gate.Bounds();
    bounds.Offset(-origin.x, -origin.y);
    if (!bounds.Intersects(dc.ClipBox()))
        return;
    gate.DrawBody(dc, origin, number);
    const auto& pins = gate.Pins();
    const size_t inputs = std::min<size_t>(static_cast<size_t>(gate.GetInputCount()), pins.size());
    if (inputs == 0)
        return;
    const Rgb pen = number > 0 ? kBlackColour : kDigitalColour;
    const int32_t x = pins[0].m_x - origin.x;
    dc.SetPen(pen, PenStyle::solid, 1);
    for (size_t i = 0; i < inputs; ++i) {
        const PinRecord& pin = pins[i];
        if (!pin.IsVisible())
            continue;
        const int extra = OrStubExtra(pin.m_y - gate.Bounds().top, gate.Bounds().Height(), nor);
        const int32_t y = pin.m_y - origin.y;
        const int32_t end = pin.m_side == SIDE_LEFT ? x + 5 + extra : x - 14 - extra;
        dc.DrawLine(CPoint{x, y}, CPoint{end, y});
    }
    if (hotSpots) {
        for (size_t i = 0; i < inputs; ++i) {
            const PinRecord& pin = pins[i];
            if (!pin.IsVisible())
                continue;
            const Rgb fill = number <= 0 && pin.m_link ? kDigitalColour : kBackgroundColour;
            DrawHotSpotMark(dc, CPoint{x, pin.m_y - origin.y}, 2, pen, &fill);
        }
    }
    for (size_t i = inputs; i < pins.size() && i < gate.GetPinCount(); ++i) {
        const PinRecord& pin = pins[i];
        if (!pin.IsVisible())
            continue;
        const Rgb fill = number <= 0 && pin.m_link ? kDigitalColour : kBackgroundColour;
        CDisplayOperation::DrawPinStub(dc, pin, origin, hotSpots, pen, &fill);
    }
}

const std::vector<std::string> kLowHigh{"Low", "High"};

} // namespace

CDisplayANDGate::CDisplayANDGate(uint32_t inputs) : CDisplayPlainOperator(kAND, inputs) {}

CDisplayORGate::CDisplayORGate(uint32_t inputs) : CDisplayPlainOperator(kOR, inputs) {}

int CDisplayORGate::LayOutInputPins(uint16_t side)
{
    const int result = CDisplayPlainOperator::LayOutInputPins(side);
    ShiftOrInputs(m_pins, m_inputCount, side);
    return result;
}

void CDisplayORGate::Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    DrawOrGate(*this, dc, scrollOrigin, hotSpots, number, false);
}

CDisplayNANDGate::CDisplayNANDGate(uint32_t inputs) : CDisplayPlainOperator(kNAND, inputs) {}

CDisplayNORGate::CDisplayNORGate(uint32_t inputs) : CDisplayPlainOperator(kNOR, inputs) {}

int CDisplayNORGate::LayOutInputPins(uint16_t side)
{
    const int result = CDisplayPlainOperator::LayOutInputPins(side);
    ShiftOrInputs(m_pins, m_inputCount, side);
    return result;
}

void CDisplayNORGate::Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    DrawOrGate(*this, dc, scrollOrigin, hotSpots, number, true);
}

CDisplayXORGate::CDisplayXORGate() : CDisplayPlainOperator(kXOR, 2) {}

void CDisplayXORGate::PlaceAt(CPoint origin)
{
    CDisplayPlainOperator::PlaceAt(origin);
    ShiftXorInputs(m_pins, m_inputCount);
}

CDisplayXNORGate::CDisplayXNORGate() : CDisplayPlainOperator(kXNOR, 2) {}

void CDisplayXNORGate::PlaceAt(CPoint origin)
{
    CDisplayPlainOperator::PlaceAt(origin);
    ShiftXorInputs(m_pins, m_inputCount);
}

CDisplayNOTGate::CDisplayNOTGate() : CDisplayPlainOperator(kNOT, 1) {}

CDisplayRSFlipFlop::CDisplayRSFlipFlop() : CDisplayPlainOperator(kRS, 2) {}

PropertyList CDisplayRSFlipFlop::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropEditStr>("Object name", GetName()));
    list.push_back(std::make_unique<CObjPropCombo>("Initial state", GetInitialState() ? 1 : 0, kLowHigh, true));
    return list;
}

int CDisplayRSFlipFlop::ApplyProperties(PropertyList& properties)
{
    bool nameApplied = false;
    if (auto* name = ToObjPropEditStr(FindProperty(properties, "Object name")); name && name->IsApplied()) {
        SetName(name->GetText());
        nameApplied = true;
    }
    if (auto* state = ToObjPropCombo(FindProperty(properties, "Initial state")); state && state->IsApplied()) {
        SetInitialState(state->GetSelected() == 1);
        return 1;
    }
    return nameApplied ? 1 : 0;
}

std::vector<std::string> CDisplayRSFlipFlop::GetPropertyListing() const
{
    return {"Object name: " + GetName(), std::string("Initial state:  ") + (GetInitialState() ? "High" : "Low")};
}
