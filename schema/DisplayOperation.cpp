/*
 * Gives operators their body outline, pin layout, file format, connection checks and tie to the
 * simulation. Pins are kept with the inputs first and the outputs after them, and most methods
 * find a pin's role by that order and the two counts. PlaceShape builds the outline, widens it
 * into the bounds and spreads the pins along them; rotating or changing a pin count runs the same
 * layout again. Loading goes the other way and derives the body's size from the stored pins. For a
 * run, CreateSimObject must come before LinkSimInputs and GetOutputValueCell, which work on the
 * block it made.
 */
#include "schema/DisplayOperation.h"

#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "res/ArtworkTable.h"
#include "schema/DisplaySignal.h"
#include "schema/PropertyLimits.h"
#include "simulation/ExecBlock.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace {
constexpr uint32_t kFirstFlippedFieldVersion = 197;
constexpr uint32_t kFirstVisibleFieldVersion = 190;
constexpr int kPinCountRangeMessage = 28697;
constexpr int kPinsWiredMessage = 28698;
constexpr int kUnconnectedInputsError = 28931;
constexpr int kUnconnectedInputsWarning = 29186;

// Pins stand outside the body, so the bounds get a margin on the sides that carry pins. The sides
// argument is a set of bits and may name several at once.
void WidenForSides(CRect& r, uint32_t sides)
{
    if (sides & SIDE_LEFT)
        r.left = SaturateCoordinate(int64_t{r.left} - kPinMargin);
    if (sides & SIDE_RIGHT)
        r.right = SaturateCoordinate(int64_t{r.right} + kPinMargin);
    if (sides & SIDE_TOP)
        r.top = SaturateCoordinate(int64_t{r.top} - kPinMargin);
    if (sides & SIDE_BOTTOM)
        r.bottom = SaturateCoordinate(int64_t{r.bottom} + kPinMargin);
}

// The offsets are 64-bit so that the sum is exact before it is saturated to the coordinate range.
CPoint Shifted(CPoint p, int64_t dx, int64_t dy)
{
    return CPoint{SaturateCoordinate(p.x + dx), SaturateCoordinate(p.y + dy)};
}

// Where the pins of one side stand: a fixed coordinate across the side and a span along it.
struct SideSpan
{
    bool valid = false;
    bool alongY = false; // left and right sides place pins down the y axis
    int64_t across = 0;
    int64_t start = 0;
    int64_t length = 0;
};

// Takes the bounds, margins included, not the bare body; FitBodyToPins relies on the same start
// and length. Zero or a combination of side bits falls to the default and gives an invalid span,
// for which PlacePin leaves the pin where it is.
SideSpan SpanOf(const CRect& b, uint16_t side)
{
    SideSpan s;
    switch (side) {
    case SIDE_LEFT:
    case SIDE_RIGHT:
        s = {true, true,
             side == SIDE_LEFT ? int64_t{b.left} + kPinNearInset : int64_t{b.right} - kPinFarInset, b.top,
             int64_t{b.bottom} - b.top};
        break;
    case SIDE_TOP:
    case SIDE_BOTTOM:
        s = {true, false,
             side == SIDE_TOP ? int64_t{b.top} + kPinNearInset : int64_t{b.bottom} - kPinFarInset, b.left,
             int64_t{b.right} - b.left};
        break;
    default:
        break;
    }
    return s;
}

void PlacePin(PinRecord& pin, const SideSpan& s, int64_t along)
{
    if (!s.valid)
        return;
    const int32_t a = SaturateCoordinate(s.across);
    const int32_t p = SaturateCoordinate(along);
    if (s.alongY)
        pin.SetPoint({a, p});
    else
        pin.SetPoint({p, a});
}

// Twice the pixel centre against twice the polygon's corners keeps the winding test in integers.
bool PolygonHolds(const std::vector<CPoint>& poly, CPoint p)
{
    if (poly.size() < 3)
        return false;
    // Pixel 3 has its centre at 7 while corners 3 and 4 become 6 and 8. Centres are odd and
    // corners even, so the tested row never runs exactly through a corner.
    const int64_t px = 2 * int64_t{p.x} + 1;
    const int64_t py = 2 * int64_t{p.y} + 1;
    int winding = 0;
    // The edge back to the first point is added just for a polygon that does not repeat that
    // point. The outlines built here do repeat it, so five points give four edges.
    for (size_t i = 0; i + 1 < poly.size() || (i + 1 == poly.size() && !(poly.front() == poly.back())); ++i) {
        const CPoint& a = poly[i];
        const CPoint& b = poly[(i + 1) % poly.size()];
        const int64_t ax = 2 * int64_t{a.x}, ay = 2 * int64_t{a.y};
        const int64_t bx = 2 * int64_t{b.x}, by = 2 * int64_t{b.y};
        const int64_t cross = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
        // Edges crossing the row one way count up and the other way count down, so the result does
        // not depend on the direction in which the outline was drawn.
        if (ay <= py) {
            if (by > py && cross > 0)
                ++winding;
        } else if (by <= py && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}
} // namespace

CDisplayOperation::CDisplayOperation(uint32_t inputs, uint32_t outputs, uint16_t pinSignalType)
    : m_inputCount(inputs), m_outputCount(outputs), m_pinCount(inputs + outputs),
      m_pinSignalType(pinSignalType), m_initialValues(outputs, 0.0f), m_listingLines(outputs > 0 ? 2 : 1)
{
    // Inputs take the first slots and outputs follow: with three inputs and one output, pin 3 is
    // the output. Layout, count changes and the output lookup all index by this order.
    m_pins.resize(m_pinCount);
}

CDisplayOperation::CDisplayOperation(const OperatorDescriptor& descriptor, uint32_t inputs)
    : CDisplayOperation(inputs, descriptor.pins.outputs, descriptor.pins.signalType)
{
    // The row is kept by address, so it must outlive the operator. The pins have no positions
    // until PlaceAt is called.
    m_descriptor = &descriptor;
    SetTypeId(descriptor.typeCode);
    SetInputsEditable(descriptor.pins.InputsEditable());
    SetRotationMode(descriptor.rotationMode);
    SetPrintBitmapFlag(descriptor.printBitmap);
    SetListingLineCount(descriptor.listingLines);
}

CDisplayOperation::~CDisplayOperation() = default;

const OperatorDescriptor& CDisplayOperation::Descriptor() const
{
    // An operator built without a descriptor gets this default row, so callers need no null check.
    static const OperatorDescriptor kNoRow{};
    return m_descriptor != nullptr ? *m_descriptor : kNoRow;
}

std::string CDisplayOperation::GetTypeName() const
{
    const OperatorDescriptor& d = Descriptor();
    // The digital name applies just when the row has one; other operators keep a single name for
    // both signal types.
    if (d.digitalTypeName != nullptr && m_pinSignalType == SIGNAL_DIGITAL)
        return d.digitalTypeName;
    return d.typeName;
}

int CDisplayOperation::GetMemorySize() const
{
    const OperatorMemory& memory = Descriptor().memory;
    // With 4 per input, a base of 10 and three inputs the result is 22.
    return memory.perInput * static_cast<int>(m_inputCount) + memory.base;
}

std::unique_ptr<CExecBlock> CDisplayOperation::CreateSimObject()
{
    const auto makeBlock = Descriptor().makeBlock;
    if (makeBlock == nullptr)
        return nullptr;
    std::unique_ptr<CExecBlock> block = makeBlock(m_inputCount);
    if (block == nullptr)
        return nullptr;
    // Runs over the block's own outputs, which may outnumber the stored values; the extra ones
    // start at 0.
    for (uint32_t j = 0; j < block->GetOutputCount(); ++j)
        block->SetInitialValue(j < m_initialValues.size() ? m_initialValues[j] : 0.0f, j);
    // The caller owns the block and this is a plain pointer to it, valid while the caller keeps
    // the block alive.
    m_execBlock = block.get();
    return block;
}

void CDisplayOperation::PlaceAt(CPoint origin)
{
    const OperatorPins& pins = Descriptor().pins;
    PlaceShape(origin, pins.outline, pins.inputSide, pins.outputSide);
}

void CDisplayOperation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The number of values is not written. The reader takes m_outputCount floats, so exactly
        // that many must be stored.
        m_initialValues.resize(m_outputCount, 0.0f);
        for (uint32_t j = 0; j < m_outputCount; ++j)
            ar.WriteFloat(m_initialValues[j]);
        ar.WriteCountedU32(m_name);
        ar.WriteU32(m_flipped != 0 ? 1 : 0);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    // Checked before the vector is allocated. The fields are then read into locals and assigned at
    // the end, so a read that throws leaves the operator as it was.
    ar.RequireItems(m_outputCount, 4);
    std::vector<float> values(m_outputCount);
    for (float& v : values)
        v = ar.ReadFloat();
    std::string name = ar.ReadCountedU32();
    const uint8_t flipped = version >= kFirstFlippedFieldVersion ? (ar.ReadU32() != 0 ? 1 : 0) : 0;
    m_initialValues = std::move(values);
    m_name = std::move(name);
    m_flipped = flipped;
    ar.SetObjectSchema(version);
}

// Moves the bounds, outline and pins together, since hit tests and layout use all three. Wires
// linked to the pins are not moved here. The points saturate one by one, so at the end of the
// range the shape can be squeezed.
int CDisplayOperation::MoveBy(int32_t dx, int32_t dy)
{
    const CPoint topLeft = Shifted({m_bounds.left, m_bounds.top}, dx, dy);
    const CPoint bottomRight = Shifted({m_bounds.right, m_bounds.bottom}, dx, dy);
    m_bounds = CRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    for (CPoint& p : m_outline)
        p = Shifted(p, dx, dy);
    for (PinRecord& pin : m_pins)
        pin.SetPoint(Shifted(pin.Point(), dx, dy));
    return static_cast<int>(m_pins.size());
}

bool CDisplayOperation::HitTest(CPoint point) const
{
    // The outline is tested, not the bounds, so the pin margins and the empty corners of a
    // triangle do not count as the body.
    return PolygonHolds(m_outline, point);
}

// The count includes the repeated first point, so three corners make 4 points and four make 5.
// There is no kind before an outline has been built.
std::optional<OutlineKind> CDisplayOperation::GetOutlineKind() const
{
    if (m_outline.size() == 4)
        return OutlineKind::triangle;
    if (m_outline.size() == 5)
        return OutlineKind::rectangle;
    return std::nullopt;
}

CRect CDisplayOperation::OutlineRect() const
{
    const std::optional<OutlineKind> kind = GetOutlineKind();
    if (!kind)
        return m_bounds;
    // In a triangle point 2 is the tip at half height, so the bottom comes from point 1. A 40 by
    // 30 triangle at (10, 20) has the points (10, 20), (10, 50) and (50, 35), which give the
    // rectangle 10, 20, 50, 50.
    const int32_t bottom = *kind == OutlineKind::triangle ? m_outline[1].y : m_outline[2].y;
    return CRect{m_outline[0].x, m_outline[0].y, m_outline[2].x, bottom};
}

// Starts from the bare body, so a margin left over from an earlier side disappears. Sides are
// single bits and can be collected with OR.
void CDisplayOperation::RebuildBoundsFromPins()
{
    CRect b = OutlineRect();
    uint32_t sides = 0;
    for (const PinRecord& pin : m_pins)
        sides |= pin.m_side;
    WidenForSides(b, sides);
    m_bounds = b;
}

namespace {
// Rounds up for a positive b: 7 / 2 gives 4 and -7 / 2 gives -3.
int64_t CeilDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The shortest side length for which the layout rule puts a group of pins where they stand.
// along[i] is pin i's offset from the side's start; inputs spread from six pins on and place
// two pins at a quarter and three quarters.
int64_t SideLengthForLayout(const std::vector<int64_t>& along, bool inputs)
{
    const auto n = static_cast<int64_t>(along.size());
    int64_t length = 0;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t a = along[static_cast<size_t>(i)];
        // Inverts the formulas of LayOutInputPins and LayOutOutputPins, so they must change
        // together. Two inputs at 10 and 30 both ask for a length of 40. In an even spread of
        // three pins the second one at 20 asks for 20 * 4 / 2 = 40. With six inputs or more the
        // first pin's place does not depend on the length and is skipped, and the seventh gets
        // back the pixel the layout takes off. Rounding up undoes the layout's rounding down.
        if (inputs && n == 2)
            length = std::max(length, i == 0 ? 4 * a : CeilDiv(4 * a, 3));
        else if (inputs && n >= 6 && i > 0)
            length = std::max(length, 4 + CeilDiv((a - kPinNearInset + (i == 6 ? 1 : 0)) * (n - 1), i));
        else if (!(inputs && n >= 6))
            length = std::max(length, CeilDiv(a * (n + 1), i + 1));
    }
    return length;
}
} // namespace

// Widens the body until the loaded pins fit the layout. The needed size starts at the present one,
// so the body never shrinks, and the result is true just when it grew.
bool CDisplayOperation::FitBodyToPins()
{
    const std::optional<OutlineKind> kind = GetOutlineKind();
    if (!kind || m_pins.empty())
        return false;
    const CPoint origin = m_outline[0];
    const CPoint body = BodySize();
    uint32_t sides = 0;
    for (const PinRecord& pin : m_pins)
        sides |= pin.m_side;
    const int64_t leftMargin = (sides & SIDE_LEFT) ? kPinMargin : 0;
    const int64_t rightMargin = (sides & SIDE_RIGHT) ? kPinMargin : 0;
    const int64_t topMargin = (sides & SIDE_TOP) ? kPinMargin : 0;
    const int64_t bottomMargin = (sides & SIDE_BOTTOM) ? kPinMargin : 0;
    int64_t needW = body.x;
    int64_t needH = body.y;
    for (const PinRecord& pin : m_pins) {
        // A pin on the far side stands 3 inside the bounds' edge; any other pin just inside them.
        const int64_t reachX = int64_t{pin.m_x} + (pin.m_side == SIDE_RIGHT ? kPinFarInset : 1);
        const int64_t reachY = int64_t{pin.m_y} + (pin.m_side == SIDE_BOTTOM ? kPinFarInset : 1);
        needW = std::max(needW, reachX - rightMargin - origin.x);
        needH = std::max(needH, reachY - bottomMargin - origin.y);
    }
    // Where the inputs or outputs share one side, the layout rule tells the side's length.
    const auto fitGroup = [&](size_t first, size_t count, bool inputs) {
        // A group that is empty or reaches past the pins read has no layout to work back from.
        if (count == 0 || first + count > m_pins.size())
            return;
        const uint16_t side = m_pins[first].m_side;
        const bool alongY = side == SIDE_LEFT || side == SIDE_RIGHT;
        if (!alongY && side != SIDE_TOP && side != SIDE_BOTTOM)
            return;
        // The layout measures from the edge of the bounds, which lies one margin before the body
        // on a side with pins.
        const int64_t start = alongY ? int64_t{origin.y} - topMargin : int64_t{origin.x} - leftMargin;
        std::vector<int64_t> along(count);
        for (size_t i = 0; i < count; ++i) {
            const PinRecord& pin = m_pins[first + i];
            // The rule covers pins in one row. A group spread over several sides counts through
            // the reach of its pins alone.
            if (pin.m_side != side)
                return;
            along[i] = (alongY ? int64_t{pin.m_y} : int64_t{pin.m_x}) - start;
            if (along[i] < 0)
                return;
        }
        const int64_t length = SideLengthForLayout(along, inputs);
        // The length found is that of the bounds, so both margins come off to give the body.
        if (alongY)
            needH = std::max(needH, length - topMargin - bottomMargin);
        else
            needW = std::max(needW, length - leftMargin - rightMargin);
    };
    if (FitsBodyByBaseLayout()) {
        fitGroup(0, m_inputCount, true);
        fitGroup(m_inputCount, m_outputCount, false);
    }
    // Pins from a damaged file must not make an absurd body.
    constexpr int64_t kLargestBody = 4096;
    // A body that is already larger than the limit keeps its size. For a body 60 wide, a need of
    // 9000 is cut to 4096.
    needW = std::min(needW, std::max<int64_t>(kLargestBody, body.x));
    needH = std::min(needH, std::max<int64_t>(kLargestBody, body.y));
    if (needW == body.x && needH == body.y)
        return false;
    // BodySize() prefers this value to the artwork's size, so it must be set before BuildOutline
    // asks for it.
    m_loadedBodySize = CPoint{static_cast<int32_t>(needW), static_cast<int32_t>(needH)};
    BuildOutline(origin, *kind);
    return true;
}

int CDisplayOperation::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    const int n = CDisplayObject::ReadPins(ar, table);
    const bool grew = FitBodyToPins();
    // Stored pins may stand on other sides than those the bounds were made for, either because the
    // body grew or because the pins were rotated before saving.
    if (GetOutlineKind() && (grew || CanRotatePins()))
        RebuildBoundsFromPins();
    return n;
}

int CDisplayOperation::FixUpAfterLoad(uint32_t fileVersion)
{
    if (fileVersion >= kFirstVisibleFieldVersion)
        return 0;
    // Older files may carry pins beyond the operator's own count. They are removed from the end,
    // so the numbered pins keep their places: with 3 expected and 5 stored, pins 4 and 3 go.
    while (m_pins.size() > m_pinCount) {
        const PinRecord pin = m_pins.back();
        if (pin.m_link != nullptr) {
            // If the pin at the stored index has the same link, the partner's end is still needed
            // there and stays. Otherwise the partner must forget this operator before the pin
            // goes.
            const bool sharedWithNumbered =
                pin.m_pinIndex < m_pins.size() && m_pins[pin.m_pinIndex].m_link == pin.m_link;
            if (!sharedWithNumbered) {
                PinRecord mine = pin;
                mine.m_link = this;
                pin.m_link->DisconnectPinAt(mine);
            }
        }
        m_pins.pop_back();
    }
    return 0;
}

CDisplayOperation& CDisplayOperation::CopyFrom(const CDisplayOperation& other)
{
    if (&other == this)
        return *this;
    // The base copies the pins with their links and the type code, but m_descriptor stays as the
    // target was constructed, so the target should be of the same type.
    CDisplayObject::CopyFrom(other);
    m_inputCount = other.m_inputCount;
    m_outputCount = other.m_outputCount;
    m_pinCount = other.m_pinCount;
    m_inputsEditable = other.m_inputsEditable;
    m_outputsEditable = other.m_outputsEditable;
    m_pinSignalType = other.m_pinSignalType;
    m_name = other.m_name;
    m_initialValues = other.m_initialValues;
    m_outline = other.m_outline;
    m_loadedBodySize = other.m_loadedBodySize;
    m_document = other.m_document;
    m_flipped = other.m_flipped;
    m_rotationMode = other.m_rotationMode;
    // The block was made for the other operator; sharing it would let the copy connect wires to
    // it. The copy needs its own CreateSimObject call.
    m_execBlock = nullptr;
    return *this;
}

int CDisplayOperation::CheckConnections() const
{
    if (Descriptor().connection == ConnectionRule::bothInputs) {
        // This rule knows no warning: the first two pins are both linked or it is an error.
        // Missing pins count as unlinked.
        const bool bothLinked =
            m_pins.size() >= 2 && m_pins[0].m_link != nullptr && m_pins[1].m_link != nullptr;
        return bothLinked ? 0 : kUnconnectedInputsError;
    }
    const size_t n = std::min<size_t>(m_inputCount, m_pins.size());
    const ConnectionRule rule = Descriptor().connection;
    if (rule == ConnectionRule::allInputs || rule == ConnectionRule::leadingInputs) {
        const size_t required =
            rule == ConnectionRule::allInputs ? m_inputCount : Descriptor().requiredInputs;
        // Pins a damaged file left out count as unlinked.
        if (required > n)
            return kUnconnectedInputsError;
        for (size_t i = 0; i < required; ++i)
            if (m_pins[i].m_link == nullptr)
                return kUnconnectedInputsError;
    }
    // Hidden inputs may stay free. With three inputs, one linked, one visible and free and one
    // hidden, the result is the warning; with none linked and one visible it is the error. Under
    // leadingInputs the required pins have passed by now, and the others can still raise the
    // warning.
    size_t linked = 0;
    bool visibleUnlinked = false;
    bool anyVisible = false;
    for (size_t i = 0; i < n; ++i) {
        const PinRecord& pin = m_pins[i];
        if (pin.m_link != nullptr)
            ++linked;
        else if (pin.IsVisible())
            visibleUnlinked = true;
        anyVisible = anyVisible || pin.IsVisible();
    }
    if (linked == n)
        return 0;
    if (linked == 0 && anyVisible)
        return kUnconnectedInputsError;
    if (visibleUnlinked)
        return kUnconnectedInputsWarning;
    return 0;
}

int CDisplayOperation::LinkSimInputs()
{
    // Without a block from CreateSimObject there is nothing to link. Otherwise the result is the
    // number of inputs, whether linked or not.
    if (m_execBlock == nullptr)
        return 0;
    for (const PinRecord& pin : m_pins) {
        if (pin.m_direction != PIN_INPUT || pin.m_link == nullptr)
            continue;
        if (const CDisplaySignal* wire = pin.m_link->AsDisplaySignal())
            m_execBlock->ConnectInput(wire->GetValueCell(), pin.m_pinIndex);
    }
    return static_cast<int>(m_inputCount);
}

ExecValueCell* CDisplayOperation::GetOutputValueCell(const CDisplaySignal& wire) const
{
    if (m_execBlock == nullptr)
        return nullptr;
    for (const PinRecord& pin : m_pins) {
        if (pin.m_direction != PIN_OUTPUT || pin.m_link != &wire)
            continue;
        // The output number is found by position, not taken from the linked pin's own index, so an
        // additional pin standing on a numbered output leads to that output's cell.
        for (uint32_t j = 0; j < m_outputCount && m_inputCount + j < m_pins.size(); ++j) {
            if (m_pins[m_inputCount + j].IsAt(pin.Point()))
                return j < m_execBlock->GetOutputCount() ? m_execBlock->GetOutputCell(j) : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

uint16_t CDisplayOperation::GetNextPinSide(int which) const
{
    // Nonzero asks for the inputs, represented by pin 0, and zero for the outputs, represented by
    // the first pin after the inputs.
    const size_t i = which != 0 ? 0 : m_inputCount;
    const uint16_t side = i < m_pins.size() ? m_pins[i].m_side : 0;
    // A nonzero mode turns by a quarter: left, top, right, bottom and left again, so inputs on the
    // left and outputs on the right go to top and bottom. Mode 0 swaps opposite sides.
    if (m_rotationMode != 0) {
        switch (side) {
        case SIDE_LEFT:
            return SIDE_TOP;
        case SIDE_RIGHT:
            return SIDE_BOTTOM;
        case SIDE_TOP:
            return SIDE_RIGHT;
        default:
            return SIDE_LEFT;
        }
    }
    switch (side) {
    case SIDE_LEFT:
        return SIDE_RIGHT;
    case SIDE_TOP:
        return SIDE_BOTTOM;
    case SIDE_BOTTOM:
        return SIDE_TOP;
    default:
        return SIDE_LEFT;
    }
}

// Positions the inputs along one side of the current m_bounds, so the bounds must already have
// their margins. It also resets direction, signal type, index and visibility, which makes hidden
// inputs visible again, but leaves the links alone.
int CDisplayOperation::LayOutInputPins(uint16_t side)
{
    const size_t n = std::min<size_t>(m_inputCount, m_pins.size());
    const SideSpan s = SpanOf(m_bounds, side);
    // A degenerate side gets no room rather than a wrapped-around length.
    const int64_t length = std::max<int64_t>(s.length, 0);
    const int64_t count = static_cast<int64_t>(n);
    for (size_t i = 0; i < n; ++i) {
        const int64_t k = static_cast<int64_t>(i);
        int64_t along;
        // Up to five pins divide the side evenly: three on a length of 40 stand at 10, 20 and 30.
        // From six on, the first stands at the inset and the others follow in equal steps.
        if (n <= 5) {
            along = s.start + length * (k + 1) / (count + 1);
        } else {
            along = s.start + kPinNearInset + k * std::max<int64_t>(length - 4, 0) / (count - 1);
            if (i == 6)
                along -= 1;
        }
        // Replaces the even spread for two pins: on a length of 40 they stand at 10 and 30 instead
        // of 13 and 26.
        if (n == 2)
            along = s.start + (i == 0 ? length / 4 : 3 * length / 4);
        PinRecord& pin = m_pins[i];
        PlacePin(pin, s, along);
        pin.m_direction = PIN_INPUT;
        pin.m_signalType = m_pinSignalType;
        pin.m_pinIndex = static_cast<uint32_t>(i);
        pin.m_side = side;
        pin.m_visible = 1;
    }
    return static_cast<int>(n);
}

// Outputs are spread evenly whatever their number, so two on a length of 60 stand at 20 and 40.
// Their indexes continue after the inputs. The result is smaller than the output count when pins
// are missing.
int CDisplayOperation::LayOutOutputPins(uint16_t side)
{
    const SideSpan s = SpanOf(m_bounds, side);
    const int64_t length = std::max<int64_t>(s.length, 0);
    const int64_t m = m_outputCount;
    int placed = 0;
    for (uint32_t j = 0; j < m_outputCount; ++j) {
        const size_t i = size_t{m_inputCount} + j;
        if (i >= m_pins.size())
            break;
        PinRecord& pin = m_pins[i];
        PlacePin(pin, s, s.start + length * (int64_t{j} + 1) / (m + 1));
        pin.m_direction = PIN_OUTPUT;
        pin.m_signalType = m_pinSignalType;
        pin.m_pinIndex = m_inputCount + j;
        pin.m_side = side;
        pin.m_visible = 1;
        ++placed;
    }
    return placed;
}

void CDisplayOperation::RotatePins()
{
    // Just operators with artwork have a second picture, so others keep m_flipped unchanged.
    if (HasFlippedPicture())
        m_flipped = m_flipped != 0 ? 0 : 1;
    CRect b = OutlineRect();
    // Both sides are worked out before any layout, because the layout overwrites m_side, from
    // which they are derived. A group without pins adds no margin.
    const uint16_t inputSide = m_inputCount > 0 ? GetNextPinSide(1) : 0;
    const uint16_t outputSide = m_outputCount > 0 ? GetNextPinSide(0) : 0;
    WidenForSides(b, uint32_t{inputSide} | outputSide);
    m_bounds = b;

    const size_t n = std::min<size_t>(m_pinCount, m_pins.size());
    // The old points are kept because the layout overwrites them, and the wires below need them to
    // find the vertices that must follow the pins.
    std::vector<CPoint> before(n);
    for (size_t i = 0; i < n; ++i)
        before[i] = m_pins[i].Point();
    if (m_inputCount > 0)
        LayOutInputPins(inputSide);
    if (m_outputCount > 0)
        LayOutOutputPins(outputSide);
    for (size_t i = 0; i < n; ++i) {
        const PinRecord& pin = m_pins[i];
        if (pin.m_link != nullptr)
            if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
                wire->MoveVerticesAt(before[i], pin.Point());
    }
}

bool CDisplayOperation::SetInputCount(uint32_t count)
{
    if (count == m_inputCount)
        return true;
    if (!AreInputsEditable())
        return false;
    // The layout below moves the inputs without telling their wires, so a linked input refuses the
    // change. Linked outputs do not matter, as their points stay.
    for (const PinRecord& pin : m_pins) {
        if (pin.m_direction == PIN_INPUT && pin.m_link != nullptr) {
            ReportErrorById(kPinsWiredMessage);
            return false;
        }
    }
    const uint32_t old = m_inputCount;
    // The difference is unsigned and wraps when the count falls, yet the sum comes out right:
    // going from 4 inputs to 2 turns output index 4 into 2.
    for (PinRecord& pin : m_pins)
        if (pin.m_direction == PIN_OUTPUT)
            pin.m_pinIndex += count - old;
    // New pins go in behind the last input, and surplus ones are taken from the end of the inputs,
    // so the outputs still follow directly.
    const size_t at = std::min<size_t>(old, m_pins.size());
    if (count > old) {
        m_pins.insert(m_pins.begin() + static_cast<std::ptrdiff_t>(at), count - old, PinRecord{});
    } else {
        const size_t from = std::min<size_t>(count, m_pins.size());
        m_pins.erase(m_pins.begin() + static_cast<std::ptrdiff_t>(from),
                     m_pins.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The layout reads m_inputCount, so the counts must be up to date before it runs.
    m_inputCount = count;
    m_pinCount = m_inputCount + m_outputCount;
    LayOutInputPins(m_pins.empty() ? 0 : m_pins[0].m_side);
    return true;
}

bool CDisplayOperation::SetOutputCount(uint32_t count)
{
    if (count == m_outputCount)
        return true;
    if (!AreOutputsEditable())
        return false;
    for (const PinRecord& pin : m_pins) {
        if (pin.m_direction == PIN_OUTPUT && pin.m_link != nullptr) {
            ReportErrorById(kPinsWiredMessage);
            return false;
        }
    }
    const uint32_t old = m_outputCount;
    // Outputs lie between base and end. Pins beyond end are not part of the count and stay behind
    // the outputs.
    const size_t base = std::min<size_t>(m_inputCount, m_pins.size());
    const size_t end = std::min<size_t>(base + old, m_pins.size());
    if (count > old) {
        m_pins.insert(m_pins.begin() + static_cast<std::ptrdiff_t>(end), count - old, PinRecord{});
    } else {
        const size_t from = std::min<size_t>(base + count, m_pins.size());
        m_pins.erase(m_pins.begin() + static_cast<std::ptrdiff_t>(from),
                     m_pins.begin() + static_cast<std::ptrdiff_t>(end));
    }
    m_outputCount = count;
    m_pinCount = m_inputCount + m_outputCount;
    // Keeps one start value per output: surviving outputs keep theirs and new ones start at 0.
    m_initialValues.resize(count, 0.0f);
    LayOutOutputPins(SIDE_RIGHT);
    return true;
}

PropertyApplyResult CDisplayOperation::ApplyInputCountValue(double value)
{
    if (!AreInputsEditable())
        return PropertyApplyResult::unchanged;
    // Checked on the number itself, so that the truncating conversion below is always defined.
    if (!kInputCountLimits.Admits(value)) {
        ReportErrorById(kPinCountRangeMessage);
        return PropertyApplyResult::invalid;
    }
    // Editability was checked above, so a false result means that a wired input blocked the
    // change, which SetInputCount has already reported. Entering the present count still counts as
    // changed.
    return SetInputCount(static_cast<uint32_t>(value)) ? PropertyApplyResult::changed
                                                       : PropertyApplyResult::invalid;
}

CPoint CDisplayOperation::GetBodySize() const
{
    const ArtworkSize size = ArtworkBodySize(GetTypeId());
    return {size.x, size.y};
}

bool CDisplayOperation::HasFlippedPicture() const
{
    return FindArtwork(GetTypeId()) != nullptr;
}

CPoint CDisplayOperation::BodySize() const
{
    // A size worked out from loaded pins goes before the artwork's size.
    return m_loadedBodySize ? *m_loadedBodySize : GetBodySize();
}

// The first point is repeated at the end, which gives the 4 or 5 points GetOutlineKind tells the
// shapes apart by. A 40 by 30 triangle at the origin runs (0, 0), (0, 30), (40, 15), (0, 0).
void CDisplayOperation::BuildOutline(CPoint origin, OutlineKind kind)
{
    const CPoint body = BodySize();
    const int64_t w = body.x, h = body.y;
    if (kind == OutlineKind::triangle)
        m_outline = {origin, Shifted(origin, 0, h), Shifted(origin, w, h / 2), origin};
    else
        m_outline = {origin, Shifted(origin, 0, h), Shifted(origin, w, h), Shifted(origin, w, 0), origin};
}

// The order matters: the pins are spread along the widened bounds, and their sides are then
// checked against the outline they ended up beside.
void CDisplayOperation::PlaceShape(CPoint origin, OutlineKind kind, uint16_t inputSide, uint16_t outputSide)
{
    BuildOutline(origin, kind);
    const CPoint far = Shifted(origin, BodySize().x, BodySize().y);
    CRect b{origin.x, origin.y, far.x, far.y};
    WidenForSides(b, uint32_t{inputSide} | outputSide);
    m_bounds = b;
    LayOutInputPins(inputSide);
    LayOutOutputPins(outputSide);
    AssignPinSides(kind);
}

void CDisplayOperation::AssignPinSides(OutlineKind kind)
{
    if (m_outline.size() < 3)
        return;
    const CPoint p0 = m_outline[0];
    const CPoint p2 = m_outline[2];
    for (PinRecord& pin : m_pins) {
        // The first matching test wins, so a pin both above and to the right of the body belongs
        // to the right side of a triangle but to the top of a rectangle. A pin within these limits
        // keeps the side the layout gave it.
        if (kind == OutlineKind::triangle) {
            if (pin.m_x < p0.x)
                pin.m_side = SIDE_LEFT;
            else if (pin.m_x > p2.x)
                pin.m_side = SIDE_RIGHT;
            else if (pin.m_y < p0.y)
                pin.m_side = SIDE_TOP;
            else if (pin.m_y > p2.y)
                pin.m_side = SIDE_BOTTOM;
        } else {
            if (pin.m_x < p0.x)
                pin.m_side = SIDE_LEFT;
            else if (pin.m_y < p0.y)
                pin.m_side = SIDE_TOP;
            else if (pin.m_x > p2.x)
                pin.m_side = SIDE_RIGHT;
            else if (pin.m_y > p2.y)
                pin.m_side = SIDE_BOTTOM;
        }
    }
}

// Compares two totals over the pins after the inputs. With two visible outputs and one link the
// answer is false; without outputs it is true.
bool CDisplayOperation::AreVisibleOutputsConnected() const
{
    size_t visible = 0, linked = 0;
    for (size_t i = m_inputCount; i < m_pins.size(); ++i) {
        visible += m_pins[i].IsVisible() ? 1 : 0;
        linked += m_pins[i].m_link != nullptr ? 1 : 0;
    }
    return visible == linked;
}

bool CDisplayOperation::IsInAlgebraicLoop()
{
    // Each operator is queued at most once (the start again whenever a wire leads back to it),
    // so one search costs time in proportion to the operators and wires it reaches.
    std::deque<CDisplayOperation*> queue{this};
    std::unordered_set<const CDisplayObject*> queued{this};
    std::vector<CDisplayObject*> driven;
    while (!queue.empty()) {
        CDisplayOperation* op = queue.front();
        queue.pop_front();
        // Such an operator ends the path, so a start that breaks loops itself gives false.
        if (op->BreaksAlgebraicLoop())
            continue;
        // The start is marked after its first turn, so meeting it again means a wire path led back
        // to it. The visited marks must be cleared before the call: a mark left on the start would
        // report a loop at once, and one left on another operator would cut the search short. The
        // marks remain set afterwards.
        if (op->IsVisited()) {
            if (op == this)
                return true;
            continue;
        }
        for (const PinRecord& pin : op->m_pins) {
            if (pin.m_direction != PIN_OUTPUT || pin.m_link == nullptr)
                continue;
            CDisplaySignal* wire = pin.m_link->ToDisplaySignal();
            if (wire == nullptr)
                continue;
            driven.clear();
            wire->QueueDrivenOperators(driven);
            for (CDisplayObject* object : driven) {
                CDisplayOperation* next = object->ToDisplayOperation();
                // The start is let in again although it is already in the set, since its return is
                // what reveals the loop: for A to B to A the queue holds A, then B, then A.
                if (next != nullptr && (next == this || queued.insert(next).second))
                    queue.push_back(next);
            }
        }
        op->SetVisited(true);
    }
    return false;
}
