/*
 * Places the pins of an operator from a fixed layout table, in a normal or a mirrored form.
 * Placing, rotating and the two LayOut methods all end in ArrangePins, which sets the sides,
 * rebuilds the bounds and then computes each point from them. Pins and layout entries are matched
 * by index, inputs first. Visibility is set apart from this, at construction and when an old file
 * is loaded.
 */
#include "operators/DisplayFixedPinOperation.h"

#include "schema/DisplaySignal.h"

#include <vector>

namespace {
constexpr uint32_t kFirstVisibleFieldVersion = 190;
constexpr int kUnconnectedInputsError = 28931;

uint16_t MirroredSide(uint16_t side)
{
    if (side == SIDE_LEFT)
        return SIDE_RIGHT;
    if (side == SIDE_RIGHT)
        return SIDE_LEFT;
    return side;
}
} // namespace

// The layout is kept as a span, not copied, so the caller's array must outlive the operator.
CDisplayFixedPinOperation::CDisplayFixedPinOperation(const OperatorDescriptor& descriptor,
                                                     std::span<const FixedPin> pins)
    : CDisplayOperation(descriptor, descriptor.pins.inputs), m_layout(pins)
{
    for (size_t i = 0; i < m_pins.size() && i < m_layout.size(); ++i) {
        PinRecord& pin = m_pins[i];
        pin.m_direction = i < m_inputCount ? PIN_INPUT : PIN_OUTPUT;
        pin.m_signalType = m_layout[i].signalType;
        pin.m_side = m_layout[i].side;
        pin.m_pinIndex = static_cast<uint32_t>(i);
        pin.m_visible = m_layout[i].visible ? 1 : 0;
    }
}

bool CDisplayFixedPinOperation::IsMirroredLayout() const
{
    // The first pin stands for the whole form, so the layout must begin with a left-side pin; one
    // at the bottom would never read as mirrored.
    return !m_pins.empty() && m_pins[0].m_side == SIDE_RIGHT;
}

void CDisplayFixedPinOperation::ArrangePins(bool mirrored)
{
    const size_t n = std::min(m_pins.size(), m_layout.size());
    for (size_t i = 0; i < n; ++i) {
        PinRecord& pin = m_pins[i];
        pin.m_side = mirrored ? MirroredSide(m_layout[i].side) : m_layout[i].side;
        pin.m_direction = i < m_inputCount ? PIN_INPUT : PIN_OUTPUT;
        pin.m_signalType = m_layout[i].signalType;
        pin.m_pinIndex = static_cast<uint32_t>(i);
    }
    // The points below are measured from these bounds, so this must come before they are placed.
    // Widths and heights are 64-bit so that extreme coordinates do not overflow.
    RebuildBoundsFromPins();
    const int64_t width = int64_t{m_bounds.right} - m_bounds.left;
    const int64_t height = int64_t{m_bounds.bottom} - m_bounds.top;
    for (size_t i = 0; i < n; ++i) {
        const FixedPin& spec = m_layout[i];
        PinRecord& pin = m_pins[i];
        if (spec.side == SIDE_BOTTOM) {
            // With a width of 80, a pin at quarter 1 stands 20 from the left, and mirrored, at
            // quarter 3, 60 from the left.
            const int64_t quarters = mirrored ? 4 - spec.quarters : spec.quarters;
            pin.SetPoint({SaturateCoordinate(m_bounds.left + width * quarters / 4),
                          SaturateCoordinate(int64_t{m_bounds.bottom} - kPinFarInset)});
            continue;
        }
        // Mirroring leaves the height alone: 2 quarters of 60 are 30 down in both forms. The side
        // tested next is the pin's, already mirrored, not the layout's.
        const int64_t down = spec.quarters != 0 ? height * spec.quarters / 4 : spec.pixels;
        const int64_t x = pin.m_side == SIDE_LEFT ? int64_t{m_bounds.left} + kPinNearInset
                                                  : int64_t{m_bounds.right} - kPinFarInset;
        pin.SetPoint({SaturateCoordinate(x), SaturateCoordinate(m_bounds.top + down)});
    }
}

void CDisplayFixedPinOperation::PlaceAt(CPoint origin)
{
    BuildOutline(origin, OutlineKind::rectangle);
    ArrangePins(IsFlipped());
}

void CDisplayFixedPinOperation::RotatePins()
{
    if (!CanRotatePins())
        return;
    // The new form is the opposite of where the pins stand now, and the flag is then set to match,
    // since PlaceAt goes by the flag.
    const bool mirrored = !IsMirroredLayout();
    SetFlipped(mirrored);
    // The old points must be saved before ArrangePins overwrites them; the attached wires are then
    // moved from old to new by pin index.
    std::vector<CPoint> before;
    before.reserve(m_pins.size());
    for (const PinRecord& pin : m_pins)
        before.push_back(pin.Point());
    ArrangePins(mirrored);
    for (size_t i = 0; i < m_pins.size(); ++i) {
        const PinRecord& pin = m_pins[i];
        if (pin.m_link != nullptr)
            if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
                wire->MoveVerticesAt(before[i], pin.Point());
    }
}

uint16_t CDisplayFixedPinOperation::GetNextPinSide(int which) const
{
    // Non-zero asks for the inputs, zero for the outputs. The first pin of the group answers for
    // it; an empty group gives the left side.
    const size_t i = which != 0 ? 0 : m_inputCount;
    return i < m_pins.size() ? MirroredSide(m_pins[i].m_side) : SIDE_LEFT;
}

int CDisplayFixedPinOperation::LayOutInputPins(uint16_t side)
{
    // Rearranges the outputs as well, as LayOutOutputPins does the inputs, so of two calls the
    // later one decides. Inputs right and outputs left both mean the mirrored form.
    ArrangePins(side == SIDE_RIGHT);
    return static_cast<int>(m_inputCount);
}

int CDisplayFixedPinOperation::LayOutOutputPins(uint16_t side)
{
    ArrangePins(side == SIDE_LEFT);
    return static_cast<int>(m_outputCount);
}

int CDisplayFixedPinOperation::FixUpAfterLoad(uint32_t fileVersion)
{
    const int result = CDisplayOperation::FixUpAfterLoad(fileVersion);
    // Wires must already be linked here, or a connected pin would be hidden. Left visible, an open
    // hidden input would make CheckConnections report 28931.
    if (fileVersion < kFirstVisibleFieldVersion)
        for (size_t i = 0; i < m_pins.size() && i < m_layout.size(); ++i)
            if (!m_layout[i].visible && m_pins[i].m_link == nullptr)
                m_pins[i].m_visible = 0;
    return result;
}

int CDisplayFixedPinOperation::CheckConnections() const
{
    const size_t n = std::min<size_t>(m_inputCount, m_pins.size());
    for (size_t i = 0; i < n; ++i)
        if (m_pins[i].IsVisible() && m_pins[i].m_link == nullptr)
            return kUnconnectedInputsError;
    return 0;
}
