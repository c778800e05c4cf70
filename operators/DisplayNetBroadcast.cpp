/*
 * Implements the operators that can send a signal over the network: the analog, digital and mixed
 * broadcasters, the constants and the A/M button, all on one base class. The base handles mapping,
 * medium, priority and unique id; the constants and the button add their own settings and a switch
 * for network access. Serialize, ReadPins and FixUpAfterLoad together bring older stored forms to
 * the present layout. Dialog input waits in m_typed until CommitTypedFields stores it.
 * CreateSimObject copies the settings into an execution block, and AssignNetworkStation works only
 * after that.
 */
#include "operators/DisplayNetBroadcast.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlMessages.h"
#include "operators/NetworkOperatorArt.h"
#include "operators/NetworkOperatorFields.h"
#include "operators/NetworkOperatorTable.h"
#include "operators/OperatorPropertyRules.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/Reporting.h"
#include "platform/UniqueId.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecNetworkBlocks.h"

#include <algorithm>
#include <cmath>

using namespace network_fields;

namespace {
// File versions of the stored forms.
constexpr uint32_t kFirstQualifierVersion = 205;
// Up to this version the broadcast part carries a 32-bit value that is read and dropped.
constexpr uint32_t kLastObsoleteFieldVersion = 196;
// The main dividing line of the stored forms: below it the pins of broadcasters and the A/M button
// are converted in FixUpAfterLoad, and the constants and the button have no broadcast part.
constexpr uint32_t kFirstThreeInputVersion = 198;
constexpr uint32_t kFirstConstantLabelVersion = 94;
constexpr uint32_t kFirstConstantDigitsVersion = 98;
constexpr uint32_t kFirstAMBumplessVersion = 97;
constexpr uint32_t kFirstAMProfileVersion = 102;
constexpr uint32_t kFirstAMDigitsVersion = 98;
constexpr uint32_t kFirstAMLockVersion = 192;
// Up to this version the A/M button's two outputs stand at each other's place.
constexpr uint32_t kLastAMSwappedOutputsVersion = 92;

// Positions in m_pins: the broadcast signal is 0, the digital part 1 and the enable 2.
constexpr size_t kEnableInput = 2;
constexpr size_t kDigitalPartInput = 1;
// Names are cut to this many characters for drawing only; the stored name stays whole.
constexpr size_t kNameChars = 10;

template <class Op> bool AnalogPins(const Op& op)
{
    return op.GetPinSignalType() == SIGNAL_ANALOG;
}

// A digital broadcaster's initial value from a drop list, listed "High" above 0.1.
OperatorProperty<CDisplayNetBroadcast> DigitalInitialValueRow()
{
    using Op = CDisplayNetBroadcast;
    // The condition is the opposite of the one on the number row with the same label in
    // Properties, so an operator meets exactly one of the two.
    OperatorProperty<Op> row = LowHighRow<Op, &Op::Fields::initialValue>(
        "Initial broadcast value", "Initial broadcast value: ", [](const Op& op) { return !AnalogPins(op); });
    // A threshold instead of a test for zero: 0.05 is listed as "Low", 0.5 and 1 as "High".
    row.listText = [](const Op& op) { return std::string(op.GetInitialBroadcastValue() > 0.1f ? "High" : "Low"); };
    return row;
}

} // namespace

// Cuts at the first dot, so "A.B.C" gives the qualifier "A" and the name "B.C". Without a dot, or
// with one in front as in ".B", the whole text is the name. The text must not be the same string
// as the qualifier, which is written before the name is cut from the text.
void SplitSignalName(const std::string& text, std::string& qualifier, std::string& name)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0) {
        qualifier.clear();
        name = text;
        return;
    }
    qualifier = text.substr(0, dot);
    name = text.substr(dot + 1);
}

// Undoes SplitSignalName: "A" and "B.C" give "A.B.C" again. An empty qualifier adds no dot, which
// would otherwise become part of the name at the next split.
std::string JoinSignalName(const std::string& qualifier, const std::string& name)
{
    return qualifier.empty() ? name : qualifier + "." + name;
}

// Broadcaster base

CDisplayNetBroadcast::CDisplayNetBroadcast(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs& args,
                                           NetSignalKind kind, float map0, float map100)
    : CDisplayOperation(descriptor, descriptor.pins.inputs), m_map0(map0), m_map100(map100),
      m_uniqueId(NewUniqueId()), m_signalKind(static_cast<uint8_t>(kind)),
      m_renewIdWhenRead(args.document != nullptr && args.document->IsSelectionOnly())
{
}

CDisplayAnalogBroadcast::CDisplayAnalogBroadcast(const DisplayObjectCreateArgs& args)
    : CDisplayNetBroadcast(NetworkRow(kTypeCode), args, NetSignalKind::Analog, 0.0f, 100.0f)
{
}

// The digital mapping starts as 0 to 1, where the analog and mixed broadcasters start with 0 to
// 100.
CDisplayDigitalBroadcast::CDisplayDigitalBroadcast(const DisplayObjectCreateArgs& args)
    : CDisplayNetBroadcast(NetworkRow(kTypeCode), args, NetSignalKind::Digital, 0.0f, 1.0f)
{
}

CDisplayMixedBroadcast::CDisplayMixedBroadcast(const DisplayObjectCreateArgs& args)
    : CDisplayNetBroadcast(NetworkRow(kTypeCode), args, NetSignalKind::Mixed, 0.0f, 100.0f)
{
}

std::string CDisplayNetBroadcast::GetQualifiedSignalName() const
{
    return JoinSignalName(m_qualifier, m_name);
}

void CDisplayNetBroadcast::SetSchemaQualifier(const std::string& text)
{
    const size_t dot = text.find('.');
    // Accepts a bare qualifier or a full signal name: "A" and "A.B" both store "A".
    m_qualifier = dot == std::string::npos || dot == 0 ? text : text.substr(0, dot);
}

// The third argument is not used, because whether a signal is critical follows from m_priority in
// GetBroadcastValues and FillNetworkBlock.
void CDisplayNetBroadcast::SetNetworkAssignment(uint8_t messageId, uint8_t bitPosition, uint8_t /*critical*/)
{
    m_messageId = messageId;
    m_bitPosition = bitPosition;
}

NetworkBroadcastValues CDisplayNetBroadcast::GetBroadcastValues() const
{
    NetworkBroadcastValues v;
    v.m_operatorId = static_cast<int32_t>(m_uniqueId);
    v.m_name = GetQualifiedSignalName();
    v.m_medium = m_medium;
    v.m_latency = m_latency;
    v.m_map0 = m_map0;
    v.m_map100 = m_map100;
    v.m_initialValue = m_initialBroadcast;
    v.m_kind = m_signalKind;
    // Each priority other than zero counts as critical, the same rule FillNetworkBlock applies to
    // the execution block.
    v.m_critical = m_priority != 0 ? 1 : 0;
    // An operator without a document counts as not belonging to an HMI.
    v.m_hmiDocument = m_document != nullptr && m_document->IsHMI();
    return v;
}

void CDisplayNetBroadcast::RenewUniqueId()
{
    m_uniqueId = NewUniqueId();
}

// The flag is set once, in the constructor, when the document holds only a selection. Such an
// operator takes a new id after reading, since the id in the archive may still belong to the
// operator it was copied from.
void CDisplayNetBroadcast::RenewIdIfPasted()
{
    if (m_renewIdWhenRead)
        RenewUniqueId();
}

CDisplayOperation& CDisplayNetBroadcast::CopyFrom(const CDisplayOperation& other)
{
    // An operator from outside this family has no broadcast settings, so only the common operator
    // part is copied from it.
    if (const auto* same = dynamic_cast<const CDisplayNetBroadcast*>(&other))
        return CopyFrom(*same);
    return CDisplayOperation::CopyFrom(other);
}

CDisplayNetBroadcast& CDisplayNetBroadcast::CopyFrom(const CDisplayNetBroadcast& other)
{
    // Without this test a copy onto itself would still change the unique id below.
    if (&other == this)
        return *this;
    CDisplayOperation::CopyFrom(static_cast<const CDisplayOperation&>(other));
    m_qualifier = other.m_qualifier;
    m_map0 = other.m_map0;
    m_map100 = other.m_map100;
    m_initialBroadcast = other.m_initialBroadcast;
    m_signalKind = other.m_signalKind;
    m_medium = other.m_medium;
    m_messageId = other.m_messageId;
    m_latency = other.m_latency;
    m_bitPosition = other.m_bitPosition;
    m_priority = other.m_priority;
    // The id is the one value not taken over: source and copy may stand in the same schema and
    // must stay distinct. The renew flag also keeps its value, as it depends on the document this
    // operator was created for.
    m_uniqueId = NewUniqueId();
    return *this;
}

void CDisplayNetBroadcast::SerializeBroadcastPart(CArchive& ar)
{
    // The order here is the file format, and the reading below must follow it step by step. The
    // signal kind is not written, because the constructor of each class sets it. Message id and
    // latency are not written either.
    if (ar.IsStoring()) {
        ar.WriteString(m_qualifier);
        ar.WriteFloat(m_map0);
        ar.WriteFloat(m_map100);
        ar.WriteFloat(m_initialBroadcast);
        ar.WriteU8(m_medium);
        ar.WriteU8(m_priority);
        ar.WriteU8(m_bitPosition);
        ar.WriteU32(m_uniqueId);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    // Values are gathered in locals and stored together at the end, so a read that throws leaves
    // this part of the operator as it was. A file without a qualifier ends with an empty one.
    std::string qualifier;
    if (version >= kFirstQualifierVersion)
        qualifier = ReadLimitedString(ar, "broadcast qualifier");
    const float map0 = ar.ReadFloat();
    const float map100 = ar.ReadFloat();
    const float initial = ar.ReadFloat();
    const uint8_t medium = ar.ReadU8();
    // Has to be read although nobody uses it; otherwise the priority, bit and id after it would
    // come from the wrong bytes.
    if (version <= kLastObsoleteFieldVersion)
        (void)ar.ReadU32();
    const uint8_t priority = ar.ReadU8();
    const uint8_t bit = ar.ReadU8();
    const uint32_t id = ar.ReadU32();
    m_qualifier = std::move(qualifier);
    m_map0 = map0;
    m_map100 = map100;
    m_initialBroadcast = initial;
    m_medium = medium;
    m_priority = priority;
    m_bitPosition = bit;
    m_uniqueId = id;
    // Must come after the stored id is set, which would otherwise replace the new one.
    RenewIdIfPasted();
}

void CDisplayNetBroadcast::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    SerializeBroadcastPart(ar);
}

int CDisplayNetBroadcast::CheckConnections() const
{
    // A missing signal is an error, and so are fewer than three pins, which also keeps the indices
    // in the loop below within range.
    if (m_pins.size() < 3 || m_pins[0].m_link == nullptr)
        return kUnconnectedInputsError;
    // The other two inputs are optional and give only a warning, and a hidden pin gives none. An
    // analog broadcaster, whose digital part is hidden, is therefore not reported for leaving that
    // pin open.
    for (size_t i : {kDigitalPartInput, kEnableInput})
        if (m_pins[i].m_link == nullptr && m_pins[i].IsVisible())
            return kUnconnectedInputsWarning;
    return 0;
}

int CDisplayNetBroadcast::LayOutInputPins(uint16_t side)
{
    // The base layout runs first, so nothing it writes to the two later pins can undo the settings
    // below.
    const int n = CDisplayOperation::LayOutInputPins(side);
    if (m_pins.size() > kEnableInput) {
        m_pins[kDigitalPartInput].m_signalType = SIGNAL_DIGITAL;
        // Only a mixed signal has a digital part; for the other kinds the pin stays in the list,
        // hidden, so that the enable input keeps its position.
        m_pins[kDigitalPartInput].m_visible = m_signalKind == static_cast<uint8_t>(NetSignalKind::Mixed) ? 1 : 0;
        m_pins[kEnableInput].m_signalType = SIGNAL_DIGITAL;
    }
    return n;
}

// Older files take a shorter way past the operator's own reading, into an emptied list. Pins left
// from construction would otherwise mix with the stored ones and mislead FixUpAfterLoad.
int CDisplayNetBroadcast::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    if (ar.GetObjectSchema() >= kFirstThreeInputVersion)
        return CDisplayOperation::ReadPins(ar, table);
    // Only what the file holds: the fix-up checks that the older layout is complete.
    m_pins.clear();
    return CDisplayObject::ReadPins(ar, table);
}

int CDisplayNetBroadcast::FixUpAfterLoad(uint32_t fileVersion)
{
    const int result = CDisplayOperation::FixUpAfterLoad(fileVersion);
    // Files from version 198 on already hold the three inputs and must not be converted again.
    if (fileVersion >= kFirstThreeInputVersion)
        return result;
    network_fields::ConvertToThreePins(m_pins, m_bounds, PIN_INPUT,
                                       m_signalKind == static_cast<uint8_t>(NetSignalKind::Mixed),
                                       "broadcaster of an older file without its two inputs");
    return result;
}

void CDisplayNetBroadcast::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect r = OutlineRect();
    // The text starts to the right of the glyph that the artwork draws at the left of the body.
    r.left += kNetArtGlyphWidth;
    // Moves from document to window coordinates: with a scroll origin of 100, a left edge at 120
    // is drawn at 20.
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    DrawOperatorText(dc, m_name.substr(0, kNameChars), r, TextAlign::left);
}

// Stores the typed fields one after another and gathers in result whether something changed. The
// mapping is taken over only for analog pins, so a digital broadcaster keeps its own whatever the
// typed copy holds.
PropertyApplyResult CDisplayNetBroadcast::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    StoreChecked(m_name, typed.name, result);
    StoreChecked(m_initialBroadcast, typed.initialValue, result);
    StoreChecked(m_medium, typed.medium, result);
    StoreChecked(m_priority, typed.priority, result);
    if (m_pinSignalType == SIGNAL_ANALOG) {
        // Either may be the larger: a reversed mapping sends the signal upside down.
        StoreChecked(m_map0, typed.map0, result);
        StoreChecked(m_map100, typed.map100, result);
    }
    // Whether the enable input is shown lives in the pin itself, not in a field, so its outcome is
    // merged into the result separately.
    if (m_pins.size() > kEnableInput)
        result = Combine(result, property_rules::StorePinShown(m_pins[kEnableInput], typed.enableShown));
    return result;
}

CDisplayNetBroadcast::Fields CDisplayNetBroadcast::CurrentFields() const
{
    Fields f;
    f.name = m_name;
    f.initialValue = m_initialBroadcast;
    f.medium = m_medium;
    f.priority = m_priority;
    f.map0 = m_map0;
    f.map100 = m_map100;
    // With fewer than three pins there is no enable input, and the flag reads as not shown.
    f.enableShown = m_pins.size() > kEnableInput && m_pins[kEnableInput].IsVisible();
    return f;
}

const IOperatorProperties& CDisplayNetBroadcast::Properties() const
{
    using Op = CDisplayNetBroadcast;
    using Row = OperatorProperty<Op>;
    // One table serves all broadcasters, built on the first call. The rows get the operator as an
    // argument, and the conditions based on its pin signal type decide between analog and digital
    // rows.
    static const CheckedPropertyTable<Op> table(JoinRows<Op>({
        {
            TypedText<Op, &Fields::name>("Signal name", "Signal name: "),
            Row{.kind = PropertyKind::listingOnly,
                .listing = "Broadcast signal type: ",
                .listText = [](const Op& op) { return std::string(BroadcastTypeText(op.GetSignalKind())); }},
            Limited(TypedNumber<Op, &Fields::initialValue>("Initial broadcast value", "Initial broadcast value: ",
                                                           AnalogPins<Op>),
                    kAnyNumberLimits),
            DigitalInitialValueRow(),
            MediumRow<Op>(),
            PriorityRow<Op>(),
        },
        MappingRows<Op>(AnalogPins<Op>),
        {TypedFlag<Op, &Fields::enableShown>("Display enable input", "Display enable input:  ")},
    }));
    return table;
}

// Constants

CDisplayConstant::CDisplayConstant(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs& args,
                                   NetSignalKind kind, float maximum, float initialBroadcast, const char* lowLabel,
                                   const char* highLabel)
    : CDisplayNetBroadcast(descriptor, args, kind, 0.0f, maximum), CSetMenuConstantPart(lowLabel, highLabel)
{
    SetName("Constant");
    // The constant's value lives in the first initial value and starts at 1; GetValue and SetValue
    // are the way to it.
    m_initialValues.assign(1, 1.0f);
    m_initialBroadcast = initialBroadcast;
}

CDisplayAnalogK::CDisplayAnalogK(const DisplayObjectCreateArgs& args)
    : CDisplayConstant(NetworkRow(kTypeCode), args, NetSignalKind::AnalogConstant, 100.0f, 1.0f, "", "")
{
}

CDisplayDigitalK::CDisplayDigitalK(const DisplayObjectCreateArgs& args)
    : CDisplayConstant(NetworkRow(kTypeCode), args, NetSignalKind::DigitalConstant, 1.0f, 0.0f, "LOW", "HIGH")
{
}

float CDisplayConstant::GetValue() const
{
    // The list can be empty, and then the value counts as zero.
    return m_initialValues.empty() ? 0.0f : m_initialValues[0];
}

void CDisplayConstant::SetValue(float value)
{
    // Makes room for the first element when the list is empty but never shortens a longer one.
    m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 1), 0.0f);
    m_initialValues[0] = value;
}

CDisplayNetBroadcast& CDisplayConstant::CopyFrom(const CDisplayNetBroadcast& other)
{
    CDisplayNetBroadcast::CopyFrom(other);
    // The base copy above works for any broadcaster; labels, digits and the like are taken only
    // from another constant. The test against this skips a copy onto itself.
    if (const auto* same = dynamic_cast<const CDisplayConstant*>(&other); same != nullptr && same != this) {
        CopyConstantFrom(*same);
        m_networkAccess = same->m_networkAccess;
    }
    return *this;
}

int CDisplayConstant::GetMemorySize() const
{
    // The value alone costs 1; the broadcaster's share is added only while network access is on.
    return 1 + (m_networkAccess ? kBroadcasterMemory : 0);
}

void CDisplayConstant::ReadBackSimValue()
{
    // Takes over the running value, so that the constant keeps what was set during simulation.
    // Without a block, or with one that has no outputs, the stored value stays.
    if (m_execBlock != nullptr && m_execBlock->GetOutputCount() > 0)
        SetValue(m_execBlock->GetOutputValue(0));
}

void CDisplayConstant::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    // The schema number is asked for only when loading; zero stands in while storing, where the
    // current form is always written.
    const uint32_t version = ar.IsStoring() ? 0 : ar.GetObjectSchema();
    // Calls the operator part and the broadcast part separately because older files have no
    // broadcast part here. They hold the mapping further down, and the id given at construction
    // stays.
    if (ar.IsStoring() || version >= kFirstThreeInputVersion)
        SerializeBroadcastPart(ar);
    if (ar.IsStoring()) {
        WriteConstantPart(ar);
        ar.WriteU32(m_networkAccess ? 1 : 0);
        return;
    }
    const int32_t access = ReadAccessLevel(ar, "constant");
    // Locals start from the present settings, so a file too old to hold the labels or the digits
    // keeps the defaults from the constructor.
    std::string low = m_lowLabel;
    std::string high = m_highLabel;
    if (version >= kFirstConstantLabelVersion) {
        low = ReadLabel(ar);
        high = ReadLabel(ar);
    }
    const float increment = ar.ReadFloat();
    // In the older form the two limits follow the increment, so they have to be read at this
    // point, before the digits.
    if (version < kFirstThreeInputVersion) {
        m_map0 = ar.ReadFloat();
        m_map100 = ar.ReadFloat();
    }
    int32_t digits = m_digits;
    if (version >= kFirstConstantDigitsVersion)
        digits = ReadDigits(ar, "constant");
    // Older files know no network access, so it is off for them whatever the operator had before.
    bool network = false;
    if (version >= kFirstThreeInputVersion)
        network = ar.ReadU32() != 0;
    m_access = access;
    m_lowLabel = std::move(low);
    m_highLabel = std::move(high);
    m_increment = increment;
    m_digits = digits;
    m_networkAccess = network;
}

void CDisplayConstant::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect r = OutlineRect();
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    // The body is split into an upper half for the name and a lower half for the value or label.
    // The lower half reaches down to the bottom of the outline, so it also takes the odd pixel.
    const int half = BodySize().y / 2;
    CRect upper{r.left, r.top, r.right, r.top + half};
    CRect lower{r.left, r.top + half, r.right, r.bottom};
    const std::string name = m_name.substr(0, kNameChars);
    if (!IsDigital()) {
        DrawOperatorText(dc, name, upper, TextAlign::center);
        DrawOperatorText(dc, FormatSignificant(GetValue()), lower, TextAlign::center);
        return;
    }
    // Text that is too wide starts at the left edge; centred, it would lose its beginning as well
    // as its end.
    DrawOperatorText(dc, name, upper, FitsWidth(dc, name, upper.Width()) ? TextAlign::center : TextAlign::left);
    // Only the whole part decides: 0.9 shows the low label, 1 and -1.5 show the high one.
    const std::string& label = std::trunc(GetValue()) != 0.0f ? m_highLabel : m_lowLabel;
    const int room = m_bounds.Width() - 12;
    DrawOperatorText(dc, label, lower, FitsWidth(dc, label, room) ? TextAlign::center : TextAlign::left);
}

CDisplayConstant::Fields CDisplayConstant::CurrentFields() const
{
    Fields f;
    f.name = m_name;
    f.value = GetValue();
    ConstantFields(f);
    f.minimum = m_map0;
    f.maximum = m_map100;
    f.network = m_networkAccess;
    f.medium = m_medium;
    f.priority = m_priority;
    return f;
}

PropertyApplyResult CDisplayConstant::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    StoreChecked(m_name, typed.name, result);
    StoreChecked(m_access, typed.access, result);
    StoreChecked(m_networkAccess, typed.network, result);
    StoreChecked(m_medium, typed.medium, result);
    StoreChecked(m_priority, typed.priority, result);
    // A digital constant has no range or digits to check, so it stores its labels and leaves
    // early. Each typed value other than zero becomes 1.
    if (IsDigital()) {
        // No refusal: the value comes from a drop list.
        const float value = typed.value != 0.0f ? 1.0f : 0.0f;
        if (value != GetValue()) {
            SetValue(value);
            result = Combine(result, R::changed);
        }
        // The broadcast starts from the constant's own value, for which the dialog has no separate
        // row.
        m_initialBroadcast = value;
        StoreChecked(m_lowLabel, typed.lowLabel, result);
        StoreChecked(m_highLabel, typed.highLabel, result);
        return result;
    }
    bool refused = false;
    StoreChecked(m_increment, typed.increment, result);
    // The range must be settled before the value is checked. With 0 to 100 held, typing 0 to 200
    // and 150 is accepted; if that range were refused, 150 would be checked against 0 to 100 and
    // refused too. The test below is written as a negation so that a value that is not a number
    // fails as well.
    if (!CommitRange(m_map0, m_map100, typed.minimum, typed.maximum, result))
        refused = true;
    // Against the range now held: the typed one when it was accepted, else the previous one.
    if (!(typed.value >= m_map0 && typed.value <= m_map100)) {
        ReportErrorById(control_messages::kValueOutOfRange);
        refused = true;
    } else {
        if (typed.value != GetValue()) {
            SetValue(typed.value);
            result = Combine(result, R::changed);
        }
        m_initialBroadcast = typed.value;
    }
    if (!CommitDigits(m_digits, typed.digits, result))
        refused = true;
    // A refusal does not undo the fields already stored; it only makes the answer invalid, after
    // the remaining fields have had their turn.
    return refused ? R::invalid : result;
}

const IOperatorProperties& CDisplayConstant::Properties() const
{
    using Op = CDisplayConstant;
    using Row = OperatorProperty<Op>;
    static const CheckedPropertyTable<Op> table(JoinRows<Op>({
        {
            TypedText<Op, &Fields::name>("Signal name", "Signal name: "),
            Limited(Row{.kind = PropertyKind::number,
                        .label = "Constant value",
                        .listing = "Constant value: ",
                        .shown = [](const Op& op) { return !op.IsDigital(); },
                        .getNumber = [](const Op& op) { return static_cast<double>(op.GetValue()); },
                        .setNumber =
                            [](Op& op, double value) {
                                // Only fills the typed copy. Whether the value fits and whether it
                                // is a change is decided in CommitTypedFields, which needs the
                                // range as well; hence the answer "unchanged" here.
                                op.TypedFields().value = static_cast<float>(value);
                                return PropertyApplyResult::unchanged;
                            }},
                    kConstantValueLimits),
        },
        ConstantSettingRows<Op>(),
        {
            TypedFlag<Op, &Fields::network>("Enable network access", "Enable network access:  "),
            MediumRow<Op>(),
            PriorityRow<Op>(),
        },
    }));
    return table;
}

// A/M button

CDisplayAM::CDisplayAM(const DisplayObjectCreateArgs& args)
    : CDisplayNetBroadcast(NetworkRow(kTypeCode), args, NetSignalKind::AutoManualButton, 0.0f, 100.0f)
{
    SetName("A/M Button " + std::to_string(args.number));
    // The first element is the initial state, the second the initial value.
    m_initialValues.assign(2, 0.0f);
}

CDisplayNetBroadcast& CDisplayAM::CopyFrom(const CDisplayNetBroadcast& other)
{
    CDisplayNetBroadcast::CopyFrom(other);
    // Another kind of broadcaster gives only its broadcast settings; the station settings and the
    // network switch need an A/M button as the source.
    if (const auto* same = dynamic_cast<const CDisplayAM*>(&other); same != nullptr && same != this) {
        CopyStationFrom(*same);
        m_networkAccess = same->m_networkAccess;
    }
    return *this;
}

int CDisplayAM::GetMemorySize() const
{
    // The button itself takes 15, and the broadcaster's share comes on top only with network
    // access.
    return 15 + (m_networkAccess ? kBroadcasterMemory : 0);
}

int CDisplayAM::CheckConnections() const
{
    // Replaces the base's check, which expects the signal, digital part and enable of a
    // broadcaster at these positions.
    return CheckStationInputs(m_pins, m_inputCount);
}

void CDisplayAM::ArrangePins()
{
    struct Place
    {
        uint16_t direction;
        uint16_t signalType;
        int quarters;
    };
    // Inputs: the value, the A/M state, the manual input; outputs: the state, the value.
    static constexpr Place kPlaces[] = {
        {PIN_INPUT, SIGNAL_ANALOG, 1},   {PIN_INPUT, SIGNAL_DIGITAL, 2},  {PIN_INPUT, SIGNAL_ANALOG, 3},
        {PIN_OUTPUT, SIGNAL_DIGITAL, 3}, {PIN_OUTPUT, SIGNAL_ANALOG, 1},
    };
    const int32_t h = m_bounds.bottom - m_bounds.top;
    // Works on as many pins as there are, so it can run on a list that does not hold all five. A
    // pin's place follows from its position in the list, which is why the inputs must stand before
    // the outputs.
    const size_t n = std::min(m_pins.size(), std::size(kPlaces));
    for (size_t i = 0; i < n; ++i) {
        PinRecord& pin = m_pins[i];
        const Place& place = kPlaces[i];
        const bool input = place.direction == PIN_INPUT;
        pin.m_x = input ? m_bounds.left + kPinNearInset : m_bounds.right - kPinFarInset;
        // Multiplies before dividing to lose less: for a height of 42, three quarters give 31, not
        // 30. With the top at 100 and a height of 40, the inputs stand at 110, 120 and 130.
        pin.m_y = m_bounds.top + place.quarters * h / 4;
        pin.m_direction = place.direction;
        pin.m_signalType = place.signalType;
        pin.m_pinIndex = static_cast<uint32_t>(i);
        pin.m_side = input ? SIDE_LEFT : SIDE_RIGHT;
    }
}

int CDisplayAM::LayOutInputPins(uint16_t)
{
    // The side asked for is ignored, since the button has fixed places, and both layout methods
    // place inputs and outputs together. Only the count they return differs.
    ArrangePins();
    return static_cast<int>(std::min<size_t>(m_inputCount, m_pins.size()));
}

int CDisplayAM::LayOutOutputPins(uint16_t)
{
    ArrangePins();
    return static_cast<int>(m_outputCount);
}

int CDisplayAM::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    // The present form holds all five pins; an older one holds three, which FixUpAfterLoad
    // extends.
    if (ar.GetObjectSchema() >= kFirstThreeInputVersion)
        return CDisplayOperation::ReadPins(ar, table);
    // Only what the file holds: the fix-up checks that the older layout is complete.
    m_pins.clear();
    return CDisplayObject::ReadPins(ar, table);
}

int CDisplayAM::FixUpAfterLoad(uint32_t fileVersion)
{
    const int result = CDisplayOperation::FixUpAfterLoad(fileVersion);
    if (fileVersion >= kFirstThreeInputVersion)
        return result;
    // The older layout is one input followed by two other pins. The steps below index the list and
    // insert after the first entry, so anything else is refused here.
    if (m_pins.size() != 3 || m_pins[0].m_direction != PIN_INPUT)
        throw CArchiveException(CArchiveException::badIndex, "A/M button of an older file without its three pins");
    if (fileVersion <= kLastAMSwappedOutputsVersion) {
        // The outputs are found by their stored pin index, not by their position in the list.
        auto first = std::find_if(m_pins.begin(), m_pins.end(), [](const PinRecord& p) { return p.m_pinIndex == 1; });
        auto second = std::find_if(m_pins.begin(), m_pins.end(), [](const PinRecord& p) { return p.m_pinIndex == 2; });
        if (first == m_pins.end() || second == m_pins.end())
            throw CArchiveException(CArchiveException::badIndex, "A/M button of an older file without its outputs");
        // Both points are saved before anything moves: each is the new place of the other pin and
        // also the old place from which its own wire end is moved.
        const CPoint a = first->Point();
        const CPoint b = second->Point();
        // Move both wires before either pin, so that a wire on both ends is not moved twice.
        first->SetPoint(b);
        second->SetPoint(a);
        MoveWireEnd(*first, a);
        MoveWireEnd(*second, b);
    }
    const int32_t top = m_bounds.top;
    const int32_t h = m_bounds.bottom - m_bounds.top;
    // Moves the one existing input to a quarter of the height, where ArrangePins also puts the
    // first input, and takes its wire along. The old point has to be saved before the pin changes.
    for (PinRecord& pin : m_pins) {
        if (pin.m_direction != PIN_INPUT)
            continue;
        const CPoint before = pin.Point();
        pin.m_y = top + h / 4;
        MoveWireEnd(pin, before);
    }
    // A new pin borrows side and horizontal position from the existing input, so all three stand
    // in one line. It starts visible and without a wire.
    auto input = [&](uint16_t signalType, uint32_t index, int32_t y) {
        PinRecord pin;
        pin.m_x = m_pins[0].m_x;
        pin.m_y = y;
        pin.m_direction = PIN_INPUT;
        pin.m_signalType = signalType;
        pin.m_pinIndex = index;
        pin.m_side = m_pins[0].m_side;
        pin.m_visible = 1;
        return pin;
    };
    // Inserted right after the first input to give the order ArrangePins expects: value, state,
    // manual input, then the two outputs, now at 3 and 4. With the top at 100 and a height of 40
    // the new pins stand at 120 and 130. Iterators taken before this point are no longer valid.
    m_pins.insert(m_pins.begin() + 1, input(SIGNAL_DIGITAL, 1, top + 2 * h / 4));
    m_pins.insert(m_pins.begin() + 2, input(SIGNAL_ANALOG, 2, top + 3 * h / 4));
    return result;
}

void CDisplayAM::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeBroadcastPart(ar);
        WriteStationPart(ar, m_networkAccess);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    if (version >= kFirstThreeInputVersion) {
        SerializeBroadcastPart(ar);
    } else {
        (void)ar.ReadU32();
        // The older form has one unused value and then the mapping in place of the broadcast part;
        // the id from construction stays.
        m_map0 = ar.ReadFloat();
        m_map100 = ar.ReadFloat();
    }
    const float increment = ar.ReadFloat();
    // Fields the file is too old to hold keep their present values, except network access, which
    // is then off. A file of version 100, for example, gives bumpless, rate, alphanumerics and
    // digits, but no profile, lock or activation time.
    bool bumpless = m_bumpless;
    uint8_t profile = m_profile;
    float rate = m_rate;
    bool alphanumerics = m_alphanumerics;
    int32_t digits = m_digits;
    bool lock = m_lock;
    bool network = false;
    float threshold = m_threshold;
    uint32_t activation = m_activationTime;
    if (version >= kFirstAMBumplessVersion)
        bumpless = ar.ReadU32() != 0;
    // The profile stands between two older fields in the file, so the two tests for version 97
    // around it cannot be joined.
    if (version >= kFirstAMProfileVersion)
        profile = ReadProfile(ar, "A/M button");
    if (version >= kFirstAMBumplessVersion)
        rate = ar.ReadFloat();
    if (version >= kFirstAMDigitsVersion) {
        alphanumerics = ar.ReadU32() != 0;
        digits = ReadDigits(ar, "A/M button");
    }
    if (version >= kFirstAMLockVersion)
        lock = ar.ReadU32() != 0;
    if (version >= kFirstThreeInputVersion) {
        network = ar.ReadU32() != 0;
        threshold = ar.ReadFloat();
        activation = ReadTimeMs(ar, "A/M button activation time");
    }
    m_increment = increment;
    m_bumpless = bumpless;
    m_profile = profile;
    m_rate = rate;
    m_alphanumerics = alphanumerics;
    m_digits = digits;
    m_lock = lock;
    m_networkAccess = network;
    m_threshold = threshold;
    m_activationTime = activation;
}

CDisplayAM::Fields CDisplayAM::CurrentFields() const
{
    Fields f;
    f.name = m_name;
    // The list may be shorter than two elements; what is missing shows as zero.
    f.initialState = m_initialValues.size() > 0 ? m_initialValues[0] : 0.0f;
    f.initialValue = m_initialValues.size() > 1 ? m_initialValues[1] : 0.0f;
    f.minimum = m_map0;
    f.maximum = m_map100;
    StationFields(f);
    f.network = m_networkAccess;
    f.medium = m_medium;
    f.priority = m_priority;
    // A pin that is not there counts as hidden.
    f.stateShown = m_pins.size() > 1 && m_pins[1].IsVisible();
    f.manualShown = m_pins.size() > 2 && m_pins[2].IsVisible();
    return f;
}

PropertyApplyResult CDisplayAM::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    bool refused = false;
    StoreChecked(m_name, typed.name, result);
    // Both elements are written below, so the list must hold at least two; a longer one keeps its
    // length.
    m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 2), 0.0f);
    // The state is two-valued: whatever is typed other than zero is stored as 1.
    StoreChecked(m_initialValues[0], typed.initialState != 0.0f ? 1.0f : 0.0f, result);
    StoreChecked(m_initialValues[1], typed.initialValue, result);
    if (!CommitRange(m_map0, m_map100, typed.minimum, typed.maximum, result))
        refused = true;
    StoreChecked(m_increment, typed.increment, result);
    StoreChecked(m_bumpless, typed.bumpless, result);
    StoreChecked(m_profile, typed.profile, result);
    if (!CommitRate(m_rate, typed.rate, result))
        refused = true;
    StoreChecked(m_alphanumerics, typed.alphanumerics, result);
    if (!CommitDigits(m_digits, typed.digits, result))
        refused = true;
    StoreChecked(m_lock, typed.lock, result);
    StoreChecked(m_networkAccess, typed.network, result);
    StoreChecked(m_medium, typed.medium, result);
    StoreChecked(m_priority, typed.priority, result);
    // The state and manual inputs are shown or hidden through their pins; a refusal is remembered
    // while the remaining fields are still stored.
    if (!CommitStationPins(m_pins, typed.stateShown, typed.manualShown, result))
        refused = true;
    StoreChecked(m_threshold, typed.threshold, result);
    // A refused activation time ends the checks at once.
    if (!CommitTimeMs(m_activationTime, typed.activationTime, result))
        return R::invalid;
    // Accepted fields stay stored even when the answer is invalid.
    return refused ? R::invalid : result;
}

const IOperatorProperties& CDisplayAM::Properties() const
{
    using Op = CDisplayAM;
    // Built once for all A/M buttons; the station rows are put between the signal name and the
    // network rows.
    static const CheckedPropertyTable<Op> table(JoinRows<Op>({
        {TypedText<Op, &Fields::name>("Signal name", "Signal name: ")},
        StationSettingRows<Op>(),
        {
            TypedFlag<Op, &Fields::network>("Enable network access", "Enable network access:  "),
            MediumRow<Op>(),
            PriorityRow<Op>(),
        },
        StationInputRows<Op>("Display A/M edge-triggered input:  "),
    }));
    return table;
}

// Execution blocks

void CDisplayNetBroadcast::FillNetworkBlock(CExecNetworkBlock& block) const
{
    // Sets what all three kinds of execution block have in common; each CreateSimObject calls it
    // first and then adds its own settings.
    block.SetMessageId(m_messageId);
    block.SetMedium(m_medium);
    block.SetCritical(m_priority != 0);
    block.SetBitIndex(m_bitPosition);
    block.SetSignalName(GetQualifiedSignalName());
    // Processing decides whether the block uses a real network.
    block.SetNetworkMode(false);
}

bool CDisplayNetBroadcast::AssignNetworkStation(bool hmiStation, std::optional<uint32_t> channel)
{
    // The family's blocks are the ones CreateSimObject made.
    auto* block = static_cast<CExecNetworkBlock*>(m_execBlock);
    // There is no block until CreateSimObject has run, and the caller learns that from the false
    // result.
    if (block == nullptr)
        return false;
    // Only turns network mode on: for another station the mode stays as FillNetworkBlock left it.
    // A missing channel likewise leaves the block's channel alone.
    if (hmiStation)
        block->SetNetworkMode(true);
    if (channel)
        block->SetChannel(*channel);
    return true;
}

std::unique_ptr<CExecBlock> CDisplayNetBroadcast::CreateSimObject()
{
    auto block = std::make_unique<CExecNetBroadcast>();
    FillNetworkBlock(*block);
    block->SetMapping(m_map0, m_map100);
    block->SetLatencyMs(m_latency);
    block->SetSignalKind(m_signalKind);
    // A plain pointer for later calls; the caller owns the block and must keep it alive as long as
    // this operator uses it.
    m_execBlock = block.get();
    return block;
}

std::unique_ptr<CExecBlock> CDisplayConstant::CreateSimObject()
{
    auto block = std::make_unique<CExecConstant>();
    FillNetworkBlock(*block);
    // The simulation starts from the constant's value, on output 0. ReadBackSimValue later reads
    // the same output.
    block->SetInitialValue(GetValue(), 0);
    block->SetName(m_name);
    block->SetRange(m_map0, m_map100);
    block->SetDigital(IsDigital());
    FillConstantBlock(*block);
    block->SetNetworkEnabled(m_networkAccess);
    block->SetLatencyMs(m_latency);
    m_execBlock = block.get();
    return block;
}

std::unique_ptr<CExecBlock> CDisplayAM::CreateSimObject()
{
    auto block = std::make_unique<CExecAM>();
    FillNetworkBlock(*block);
    // State and value go to outputs 0 and 1; a shorter list sets only the ones it has.
    for (uint32_t j = 0; j < 2 && j < m_initialValues.size(); ++j)
        block->SetInitialValue(m_initialValues[j], j);
    block->SetName(m_name);
    block->SetRange(m_map0, m_map100);
    FillStationBlock(*block);
    block->SetNetworkEnabled(m_networkAccess);
    block->SetLatencyMs(m_latency);
    m_execBlock = block.get();
    return block;
}
