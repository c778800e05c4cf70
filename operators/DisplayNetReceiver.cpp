#include "operators/DisplayNetReceiver.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlMessages.h"
#include "operators/NetworkOperatorArt.h"
#include "operators/NetworkOperatorFields.h"
#include "operators/NetworkOperatorTable.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecNetworkBlocks.h"

#include <algorithm>
#include <cmath>

using namespace network_fields;

namespace {
// The first file versions that hold each later addition; the readers below branch on them. A
// version 200 file, for example, has the dead time, three outputs and the simulation mode, but
// neither the faceplate flag nor the receiver qualifier.
constexpr uint32_t kFirstReceiverQualifierVersion = 204;
constexpr uint32_t kFirstDeadTimeVersion = 197;
constexpr uint32_t kFirstSimulationModeVersion = 199;
constexpr uint32_t kFirstThreeOutputVersion = 198;
constexpr uint32_t kFirstFaceplateVersion = 202;
constexpr size_t kNameChars = 10;
constexpr size_t kRemoteAMNameChars = 16;
// Counted from the first output, not from the start of m_pins, where the inputs come first.
constexpr size_t kDigitalPartOutput = 1;

// One hook shared by all receivers. It stays null until SetSignalNameSource is called, and while
// it is null the name row offers no choices and takes free text only.
CDisplayNetReceiver::SignalNameSource g_signalNames = nullptr;

// Decides whether the mapping rows appear. CommitTypedFields stores the mappings under the same
// condition, so the two must change together.
template <class Op> bool AnalogPins(const Op& op)
{
    return op.GetPinSignalType() == SIGNAL_ANALOG;
}

// The receivers' "Signal name" row, the remote operators' "Signal Name": free text with the
// workspace's matching signals offered.
template <class Op> OperatorProperty<Op> SignalNameRow(const char* label)
{
    return {.kind = PropertyKind::editableChoice,
            .label = label,
            .listing = "Signal name: ",
            .getText = [](const Op& op) { return op.GetQualifiedSignalName(); },
            .setText =
                [](Op& op, const std::string& text) {
                    // The text is only parked in the typed record, which is why the row reports no
                    // change. The split into qualifier and name and the comparison with the stored
                    // values happen later, in CommitReceiverPart.
                    op.TypedFields().signalName = text;
                    return PropertyApplyResult::unchanged;
                },
            .choices = [](const Op& op) { return op.OfferedSignalNames(); }};
}

template <class Op> OperatorProperty<Op> DeadTimeRow()
{
    return TypedTime<Op, &Op::Fields::deadTime>("Max Broadcast Dead Time (msec)",
                                                "Maximum broadcast dead-time (msec): ");
}

template <class Op> OperatorProperty<Op> FaceplateRow()
{
    return TypedFlagUpper<Op, &Op::Fields::disableFaceplate>("Disable faceplate adjustment",
                                                             "Disable faceplate adjustment: ");
}

// Remote operators in files before the receivers had three outputs cannot be told apart from
// damaged ones: their stored form predates them.
void RefuseOldRemote(uint32_t version, const char* what)
{
    // Runs before any field is read, so the conversion of two stored initial values in
    // SerializeReceiverPart is reached by plain receivers only.
    if (version < kFirstThreeOutputVersion)
        throw CArchiveException(CArchiveException::badIndex,
                                std::string(what) + " in a file of version " + std::to_string(version));
}
} // namespace

CDisplayNetReceiver::CDisplayNetReceiver(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs&,
                                         NetSignalKind kind, float map100)
    : CDisplayOperation(descriptor, descriptor.pins.inputs), m_map100(map100),
      m_signalKind(static_cast<uint8_t>(kind))
{
}

CDisplayAnalogReceiver::CDisplayAnalogReceiver(const DisplayObjectCreateArgs& args)
    : CDisplayNetReceiver(NetworkRow(kTypeCode), args, NetSignalKind::Analog, 100.0f)
{
}

CDisplayDigitalReceiver::CDisplayDigitalReceiver(const DisplayObjectCreateArgs& args)
    : CDisplayNetReceiver(NetworkRow(kTypeCode), args, NetSignalKind::Digital, 1.0f)
{
}

CDisplayMixedReceiver::CDisplayMixedReceiver(const DisplayObjectCreateArgs& args)
    : CDisplayNetReceiver(NetworkRow(kTypeCode), args, NetSignalKind::Mixed, 100.0f)
{
}

// The source is kept for the whole program, not per document; the document, medium and signal kind
// are passed to it on each request. Passing null switches the offers off again.
void CDisplayNetReceiver::SetSignalNameSource(SignalNameSource source)
{
    g_signalNames = source;
}

std::vector<std::string> CDisplayNetReceiver::OfferedSignalNames() const
{
    if (g_signalNames == nullptr)
        return {};
    return g_signalNames(m_document, m_medium, m_signalKind);
}

std::string CDisplayNetReceiver::GetQualifiedSignalName() const
{
    return JoinSignalName(m_qualifier, m_name);
}

// Only the members change here. A block that already exists keeps the numbers FillNetworkBlock
// gave it, so the assignment has to come before CreateSimObject.
void CDisplayNetReceiver::SetNetworkAssignment(uint8_t messageId, uint8_t bitPosition, uint8_t critical)
{
    m_messageId = messageId;
    m_bitPosition = bitPosition;
    m_critical = critical;
}

// The mode decides three things: whether the listing has a simulation mode line, whether
// CommitReceiverPart takes the typed simulation mode, and whether the block may use the real
// network. The line count is set again here because it depends on the mode.
void CDisplayNetReceiver::SetHMIMode(bool hmi)
{
    m_hmiMode = hmi;
    SetListingLineCount(ListingLines(hmi));
}

int CDisplayNetReceiver::ListingLines(bool hmi) const
{
    // Signal name, signal type, medium and dead time make four lines, and an analog receiver adds
    // its two mappings for six. With the simulation mode line of an HMI station that becomes five
    // and seven.
    const int lines = m_pinSignalType == SIGNAL_ANALOG ? 6 : 4;
    return hmi ? lines + 1 : lines;
}

CDisplayOperation& CDisplayNetReceiver::CopyFrom(const CDisplayOperation& other)
{
    // A receiver as source goes on to the virtual overload, so the most derived class copies its
    // own fields as well. From an operator of another kind only the common base part is taken.
    if (const auto* same = dynamic_cast<const CDisplayNetReceiver*>(&other))
        return CopyFrom(*same);
    return CDisplayOperation::CopyFrom(other);
}

// The remote classes call this first and then add their own fields. A new receiver member has to
// be listed here too, or copies will silently keep their old value for it.
CDisplayNetReceiver& CDisplayNetReceiver::CopyFrom(const CDisplayNetReceiver& other)
{
    if (&other == this)
        return *this;
    CDisplayOperation::CopyFrom(static_cast<const CDisplayOperation&>(other));
    m_qualifier = other.m_qualifier;
    m_medium = other.m_medium;
    m_messageId = other.m_messageId;
    m_bitPosition = other.m_bitPosition;
    m_deadTime = other.m_deadTime;
    m_critical = other.m_critical;
    m_map0 = other.m_map0;
    m_map100 = other.m_map100;
    m_signalKind = other.m_signalKind;
    m_simulationMode = other.m_simulationMode;
    m_hmiMode = other.m_hmiMode;
    return *this;
}

void CDisplayNetReceiver::SerializeReceiverPart(CArchive& ar)
{
    // Storing always writes the newest layout, without conditions. A field added here needs a
    // version constant and a matching branch in the reader below, at the same position, or
    // everything after it is read out of step.
    if (ar.IsStoring()) {
        CDisplayOperation::Serialize(ar);
        ar.WriteString(m_qualifier);
        ar.WriteFloat(m_map0);
        ar.WriteFloat(m_map100);
        ar.WriteU8(m_medium);
        ar.WriteU8(m_bitPosition);
        ar.WriteU8(m_critical);
        ar.WriteU32(m_deadTime);
        ar.WriteU8(m_simulationMode);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    if (version < kFirstThreeOutputVersion) {
        // Two stored initial values: the value and the signal-lost flag.
        const uint32_t outputs = m_outputCount;
        // The base reader is told of one output fewer while it runs, so that it takes the two
        // values such a file holds. The real count is put back before the values are spread over
        // the three outputs.
        m_outputCount = outputs - 1;
        CDisplayOperation::Serialize(ar);
        m_outputCount = outputs;
        const std::vector<float> stored = m_initialValues;
        // Output 1, the digital part, did not exist yet and starts at 0. Stored values 72 and 1
        // become 72, 0 and 1: the value stays first and the signal-lost flag moves from index 1 to
        // index 2.
        m_initialValues.assign(outputs, 0.0f);
        m_initialValues[0] = stored[0];
        m_initialValues[2] = stored[1];
    } else {
        CDisplayOperation::Serialize(ar);
    }
    std::string qualifier;
    if (version >= kFirstReceiverQualifierVersion)
        qualifier = ReadLimitedString(ar, "receiver qualifier");
    // From here on everything is read into locals and assigned at the end. If the archive throws
    // halfway through, none of these receiver fields has been changed, although the base part has
    // already been loaded.
    const float map0 = ar.ReadFloat();
    const float map100 = ar.ReadFloat();
    const uint8_t medium = ar.ReadU8();
    const uint8_t bit = ar.ReadU8();
    uint8_t critical = 0;
    // A file older than the dead time gets the default rather than 0, and counts as not critical.
    uint32_t deadTime = kDefaultDeadTime;
    if (version >= kFirstDeadTimeVersion) {
        critical = ar.ReadU8();
        deadTime = ReadTimeMs(ar, "receiver dead time");
    }
    uint8_t simulationMode = 0;
    if (version >= kFirstSimulationModeVersion)
        simulationMode = ar.ReadU8();
    m_qualifier = std::move(qualifier);
    m_map0 = map0;
    m_map100 = map100;
    m_medium = medium;
    m_bitPosition = bit;
    m_critical = critical;
    m_deadTime = deadTime;
    m_simulationMode = simulationMode;
}

void CDisplayNetReceiver::Serialize(CArchive& ar)
{
    SerializeReceiverPart(ar);
}

int CDisplayNetReceiver::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    const size_t first = m_inputCount;
    // Both indexes used below lie within this bound. The types are set after the base layout has
    // run, since the value output may be analog while the digital part and the signal-lost flag
    // are digital in every receiver.
    if (m_pins.size() >= first + 3) {
        PinRecord& digitalPart = m_pins[first + kDigitalPartOutput];
        digitalPart.m_signalType = SIGNAL_DIGITAL;
        // The digital part output exists in all receivers, so that output numbers stay the same,
        // but it is shown only for a mixed signal.
        digitalPart.m_visible = m_signalKind == static_cast<uint8_t>(NetSignalKind::Mixed) ? 1 : 0;
        m_pins[first + 2].m_signalType = SIGNAL_DIGITAL;
    }
    return n;
}

int CDisplayNetReceiver::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    // This condition and the one in FixUpAfterLoad must agree: pins read by the older route below
    // are not complete until the fix-up has converted them.
    if (ar.GetObjectSchema() >= kFirstThreeOutputVersion)
        return CDisplayOperation::ReadPins(ar, table);
    // Only what the file holds: the fix-up checks that the older layout is complete.
    m_pins.clear();
    return CDisplayObject::ReadPins(ar, table);
}

int CDisplayNetReceiver::FixUpAfterLoad(uint32_t fileVersion)
{
    // The base fix-up runs first and its result is what the caller gets in both cases. The
    // conversion afterwards only rebuilds the pins of an older file, and is told whether the
    // signal is mixed.
    const int result = CDisplayOperation::FixUpAfterLoad(fileVersion);
    if (fileVersion >= kFirstThreeOutputVersion)
        return result;
    network_fields::ConvertToThreePins(m_pins, m_bounds, PIN_OUTPUT,
                                       m_signalKind == static_cast<uint8_t>(NetSignalKind::Mixed),
                                       "receiver of an older file without its two outputs");
    return result;
}

void CDisplayNetReceiver::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect r = OutlineRect();
    r.left += 2;
    // Keeps the name clear of the glyph at the right edge of the body.
    r.right -= kNetArtGlyphWidth;
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    const std::string name = m_name.substr(0, kNameChars);
    // A name too wide for the space starts at the left, so that its beginning stays readable;
    // centring would push both ends out.
    DrawOperatorText(dc, name, r, FitsWidth(dc, name, r.Width()) ? TextAlign::center : TextAlign::left);
}

CDisplayNetReceiver::Fields CDisplayNetReceiver::CurrentFields() const
{
    Fields f;
    f.signalName = GetQualifiedSignalName();
    f.medium = m_medium;
    f.deadTime = m_deadTime;
    f.map0 = m_map0;
    f.map100 = m_map100;
    f.simulationMode = m_simulationMode;
    return f;
}

bool CDisplayNetReceiver::CommitReceiverPart(const std::string& signalName, uint8_t medium, double deadTime,
                                             uint8_t simulationMode, PropertyApplyResult& result)
{
    std::string qualifier;
    std::string name;
    // A typed "AHU1.SAT" gives qualifier "AHU1" and name "SAT". A plain "SAT" gives an empty
    // qualifier, which also replaces a qualifier stored earlier.
    SplitSignalName(signalName, qualifier, name);
    StoreChecked(m_qualifier, qualifier, result);
    StoreChecked(m_name, name, result);
    StoreChecked(m_medium, medium, result);
    const bool accepted = CommitTimeMs(m_deadTime, deadTime, result);
    // Outside HMI mode the typed simulation mode is ignored and the stored one is kept.
    if (m_hmiMode)
        StoreChecked(m_simulationMode, simulationMode, result);
    return accepted;
}

PropertyApplyResult CDisplayNetReceiver::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    const bool accepted = CommitReceiverPart(typed.signalName, typed.medium, typed.deadTime, typed.simulationMode, result);
    if (m_pinSignalType == SIGNAL_ANALOG) {
        StoreChecked(m_map0, typed.map0, result);
        StoreChecked(m_map100, typed.map100, result);
    }
    // An invalid result does not undo anything: the name, medium and mappings stored above stay in
    // force even when the dead time was refused.
    return accepted ? result : R::invalid;
}

const IOperatorProperties& CDisplayNetReceiver::Properties() const
{
    using Op = CDisplayNetReceiver;
    using Row = OperatorProperty<Op>;
    // Built on the first call and shared by all receivers from then on. The rows must therefore
    // get everything that differs between receivers from the op argument, never from this object.
    static const CheckedPropertyTable<Op> table(JoinRows<Op>({
        {
            SignalNameRow<Op>("Signal name"),
            Row{.kind = PropertyKind::listingOnly,
                .listing = "Broadcast signal type: ",
                .listText = [](const Op& op) { return std::string(ReceiverTypeText(op.GetSignalKind())); }},
            MediumRow<Op>(),
            DeadTimeRow<Op>(),
        },
        MappingRows<Op>(AnalogPins<Op>),
        {SimulationModeRow<Op>()},
    }));
    return table;
}

// Remote operators

CDisplayNetReceiver& CDisplayRemoteOperator::CopyFrom(const CDisplayNetReceiver& other)
{
    CDisplayNetReceiver::CopyFrom(other);
    // The source may be a plain receiver, which has no remote settings; this object then keeps its
    // own.
    if (const auto* same = dynamic_cast<const CDisplayRemoteOperator*>(&other); same != nullptr && same != this) {
        m_deviationTime = same->m_deviationTime;
        m_disableFaceplate = same->m_disableFaceplate;
    }
    return *this;
}

void CDisplayRemoteOperator::SerializeRemotePart(CArchive& ar, const char* what)
{
    if (!ar.IsStoring())
        RefuseOldRemote(ar.GetObjectSchema(), what);
    SerializeReceiverPart(ar);
}

// Remote A/M button

CDisplayRemoteAMButton::CDisplayRemoteAMButton(const DisplayObjectCreateArgs& args)
    : CDisplayRemoteOperator(NetworkRow(kTypeCode), args, NetSignalKind::AutoManualButton, 100.0f)
{
    m_initialValues.assign(3, 0.0f);
}

CDisplayNetReceiver& CDisplayRemoteAMButton::CopyFrom(const CDisplayNetReceiver& other)
{
    CDisplayRemoteOperator::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CDisplayRemoteAMButton*>(&other); same != nullptr && same != this)
        CopyStationFrom(*same);
    return *this;
}

int CDisplayRemoteAMButton::CheckConnections() const
{
    return CheckStationInputs(m_pins, m_inputCount);
}

int CDisplayRemoteAMButton::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    // Inputs 0 and 2 carry values. Input 1, the A/M state, keeps the type the base layout gave it.
    for (size_t i : {size_t{0}, size_t{2}})
        if (i < m_pins.size() && i < m_inputCount)
            m_pins[i].m_signalType = SIGNAL_ANALOG;
    return n;
}

int CDisplayRemoteAMButton::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    // The first output follows directly after the inputs. Only this one carries the value; the
    // types of the later outputs are left alone.
    if (m_pins.size() > m_inputCount)
        m_pins[m_inputCount].m_signalType = SIGNAL_ANALOG;
    return n;
}

void CDisplayRemoteAMButton::Serialize(CArchive& ar)
{
    SerializeRemotePart(ar, "remote A/M button");
    if (ar.IsStoring()) {
        WriteStationPart(ar, m_disableFaceplate);
        ar.WriteU32(m_deviationTime);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    // The order must match what WriteStationPart writes. The flags take 32 bits each in the file,
    // and the faceplate flag sits between the lock and the threshold, not at the end as in a
    // remote constant. The station members are assigned only after the last read has succeeded.
    const float increment = ar.ReadFloat();
    const bool bumpless = ar.ReadU32() != 0;
    const uint8_t profile = ReadProfile(ar, "remote A/M button");
    const float rate = ar.ReadFloat();
    const bool alphanumerics = ar.ReadU32() != 0;
    const int32_t digits = ReadDigits(ar, "remote A/M button");
    const bool lock = ar.ReadU32() != 0;
    bool disable = false;
    if (version >= kFirstFaceplateVersion)
        disable = ar.ReadU32() != 0;
    const float threshold = ar.ReadFloat();
    const uint32_t activation = ReadTimeMs(ar, "remote A/M button activation time");
    const uint32_t deviation = ReadTimeMs(ar, "remote A/M button deviation time");
    m_increment = increment;
    m_bumpless = bumpless;
    m_profile = profile;
    m_rate = rate;
    m_alphanumerics = alphanumerics;
    m_digits = digits;
    m_lock = lock;
    m_disableFaceplate = disable;
    m_threshold = threshold;
    m_activationTime = activation;
    m_deviationTime = deviation;
}

void CDisplayRemoteAMButton::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect r = OutlineRect();
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    const CRect lower{r.left + 4, r.top + BodySize().y / 2, r.right, r.bottom};
    DrawOperatorText(dc, m_name.substr(0, kRemoteAMNameChars), lower, TextAlign::left);
}

CDisplayRemoteAMButton::Fields CDisplayRemoteAMButton::CurrentFields() const
{
    Fields f;
    f.signalName = GetQualifiedSignalName();
    // Here the value is at index 0 and the state at index 1, the reverse of the local A/M button,
    // which keeps its state first. A list that is too short reads as 0.
    f.initialValue = m_initialValues.size() > 0 ? m_initialValues[0] : 0.0f;
    f.initialState = m_initialValues.size() > 1 ? m_initialValues[1] : 0.0f;
    f.minimum = m_map0;
    f.maximum = m_map100;
    StationFields(f);
    f.medium = m_medium;
    f.deadTime = m_deadTime;
    f.stateShown = m_pins.size() > 1 && m_pins[1].IsVisible();
    f.manualShown = m_pins.size() > 2 && m_pins[2].IsVisible();
    f.deviationTime = m_deviationTime;
    f.disableFaceplate = m_disableFaceplate;
    f.simulationMode = m_simulationMode;
    return f;
}

PropertyApplyResult CDisplayRemoteAMButton::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    // Every refusal marks the result invalid; the remaining entries are still taken.
    bool accepted = CommitReceiverPart(typed.signalName, typed.medium, typed.deadTime, typed.simulationMode, result);
    // A loaded list may be shorter than three, and the stores below index into it. Longer lists
    // keep their extra values.
    m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 3), 0.0f);
    // Any state other than zero is stored as exactly 1, so a typed 0.5 becomes 1.
    StoreChecked(m_initialValues[1], typed.initialState != 0.0f ? 1.0f : 0.0f, result);
    StoreChecked(m_initialValues[0], typed.initialValue, result);
    // The call stands before the "&& accepted" on purpose. The other way round, one earlier
    // refusal would skip this check and its store. The same holds for each line of this form
    // below.
    accepted = CommitRange(m_map0, m_map100, typed.minimum, typed.maximum, result) && accepted;
    StoreChecked(m_increment, typed.increment, result);
    StoreChecked(m_bumpless, typed.bumpless, result);
    StoreChecked(m_profile, typed.profile, result);
    accepted = CommitRate(m_rate, typed.rate, result) && accepted;
    StoreChecked(m_alphanumerics, typed.alphanumerics, result);
    accepted = CommitDigits(m_digits, typed.digits, result) && accepted;
    StoreChecked(m_lock, typed.lock, result);
    accepted = CommitTimeMs(m_activationTime, typed.activationTime, result) && accepted;
    accepted = CommitTimeMs(m_deviationTime, typed.deviationTime, result) && accepted;
    accepted = CommitStationPins(m_pins, typed.stateShown, typed.manualShown, result) && accepted;
    StoreChecked(m_threshold, typed.threshold, result);
    StoreChecked(m_disableFaceplate, typed.disableFaceplate, result);
    return accepted ? result : R::invalid;
}

const IOperatorProperties& CDisplayRemoteAMButton::Properties() const
{
    using Op = CDisplayRemoteAMButton;
    static const CheckedPropertyTable<Op> table(JoinRows<Op>({
        {SignalNameRow<Op>("Signal Name")},
        StationSettingRows<Op>(),
        {
            MediumRow<Op>(),
            DeadTimeRow<Op>(),
        },
        StationInputRows<Op>("Display A/M state input:  "),
        {
            TypedTime<Op, &Fields::deviationTime>("Deviation time from remote signal (msec)",
                                                  "Deviation time from remote signal (msec):  "),
            FaceplateRow<Op>(),
            SimulationModeRow<Op>(),
        },
    }));
    return table;
}

// Remote constants

CDisplayRemoteConstant::CDisplayRemoteConstant(const OperatorDescriptor& descriptor,
                                               const DisplayObjectCreateArgs& args, NetSignalKind kind, float maximum,
                                               const char* lowLabel, const char* highLabel)
    : CDisplayRemoteOperator(descriptor, args, kind, maximum), CSetMenuConstantPart(lowLabel, highLabel)
{
    // Two outputs: the value, which starts at 1, and a second one that starts at 0.
    m_initialValues.assign(2, 0.0f);
    m_initialValues[0] = 1.0f;
}

CDisplayRemoteAnalogK::CDisplayRemoteAnalogK(const DisplayObjectCreateArgs& args)
    : CDisplayRemoteConstant(NetworkRow(kTypeCode), args, NetSignalKind::AnalogConstant, 100.0f, "", "")
{
}

CDisplayRemoteDigitalK::CDisplayRemoteDigitalK(const DisplayObjectCreateArgs& args)
    : CDisplayRemoteConstant(NetworkRow(kTypeCode), args, NetSignalKind::DigitalConstant, 1.0f, "LOW", "HIGH")
{
}

int CDisplayRemoteConstant::ListingLines(bool hmi) const
{
    const int lines = IsDigital() ? 9 : 11;
    return hmi ? lines + 1 : lines;
}

float CDisplayRemoteConstant::GetValue() const
{
    return m_initialValues.empty() ? 0.0f : m_initialValues[0];
}

CDisplayNetReceiver& CDisplayRemoteConstant::CopyFrom(const CDisplayNetReceiver& other)
{
    CDisplayRemoteOperator::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CDisplayRemoteConstant*>(&other); same != nullptr && same != this)
        CopyConstantFrom(*same);
    return *this;
}

void CDisplayRemoteConstant::ReadBackSimValue()
{
    // Takes the value the simulation ended up with back into the operator, so an adjustment made
    // while it ran shows in the drawing and is saved with it. Without a block, or without outputs
    // or a stored value, nothing changes.
    if (m_execBlock != nullptr && m_execBlock->GetOutputCount() > 0 && !m_initialValues.empty())
        m_initialValues[0] = m_execBlock->GetOutputValue(0);
}

int CDisplayRemoteConstant::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    // The second output is digital even when the constant is analog. A digital constant needs no
    // correction.
    if (!IsDigital() && m_pins.size() > m_inputCount + 1u)
        m_pins[m_inputCount + 1].m_signalType = SIGNAL_DIGITAL;
    return n;
}

void CDisplayRemoteConstant::Serialize(CArchive& ar)
{
    SerializeRemotePart(ar, "remote constant");
    if (ar.IsStoring()) {
        WriteConstantPart(ar);
        ar.WriteU32(m_deviationTime);
        ar.WriteU32(m_disableFaceplate ? 1 : 0);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    const int32_t access = ReadAccessLevel(ar, "remote constant");
    std::string low = ReadLabel(ar);
    std::string high = ReadLabel(ar);
    const float increment = ar.ReadFloat();
    const int32_t digits = ReadDigits(ar, "remote constant");
    const uint32_t deviation = ReadTimeMs(ar, "remote constant deviation time");
    // In files before version 202 the record ends with the deviation time, and the faceplate
    // adjustment stays enabled.
    bool disable = false;
    if (version >= kFirstFaceplateVersion)
        disable = ar.ReadU32() != 0;
    m_access = access;
    m_lowLabel = std::move(low);
    m_highLabel = std::move(high);
    m_increment = increment;
    m_digits = digits;
    m_deviationTime = deviation;
    m_disableFaceplate = disable;
}

void CDisplayRemoteConstant::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect r = OutlineRect();
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    const int half = BodySize().y / 2;
    const CRect upper{r.left, r.top, r.right, r.top + half};
    const CRect lower{r.left + 14, r.top + half, r.right, r.bottom};
    const std::string name = m_name.substr(0, kNameChars);
    DrawOperatorText(dc, name, upper, FitsWidth(dc, name, upper.Width()) ? TextAlign::center : TextAlign::left);
    if (!IsDigital()) {
        const std::string value = FormatSignificant(GetValue());
        DrawOperatorText(dc, value, lower, FitsWidth(dc, value, lower.Width()) ? TextAlign::center : TextAlign::left);
        return;
    }
    // The fraction is cut off before the test, so 0.5 shows the low label, while 1 and -1 show the
    // high one.
    const std::string& label = std::trunc(GetValue()) != 0.0f ? m_highLabel : m_lowLabel;
    const int room = m_bounds.Width() - 12;
    DrawOperatorText(dc, label, lower, FitsWidth(dc, label, room) ? TextAlign::center : TextAlign::left);
}

CDisplayRemoteConstant::Fields CDisplayRemoteConstant::CurrentFields() const
{
    Fields f;
    f.signalName = GetQualifiedSignalName();
    f.value = GetValue();
    ConstantFields(f);
    f.minimum = m_map0;
    f.maximum = m_map100;
    f.medium = m_medium;
    f.deadTime = m_deadTime;
    f.deviationTime = m_deviationTime;
    f.disableFaceplate = m_disableFaceplate;
    f.simulationMode = m_simulationMode;
    return f;
}

PropertyApplyResult CDisplayRemoteConstant::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    bool accepted = CommitReceiverPart(typed.signalName, typed.medium, typed.deadTime, typed.simulationMode, result);
    m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 2), 0.0f);
    StoreChecked(m_access, typed.access, result);
    if (IsDigital()) {
        StoreChecked(m_initialValues[0], typed.value != 0.0f ? 1.0f : 0.0f, result);
        StoreChecked(m_lowLabel, typed.lowLabel, result);
        StoreChecked(m_highLabel, typed.highLabel, result);
    } else {
        // The range this OK leaves in force decides whether the value fits.
        accepted = CommitRange(m_map0, m_map100, typed.minimum, typed.maximum, result) && accepted;
        // With the range widened from 0..100 to 0..200 in the same OK, a value of 150 is accepted.
        // If that range is refused, 150 is checked against 100 and refused too. A value that is
        // not a number fails both comparisons and is reported as out of range.
        if (typed.value >= m_map0 && typed.value <= m_map100) {
            StoreChecked(m_initialValues[0], typed.value, result);
        } else {
            ReportErrorById(control_messages::kValueOutOfRange);
            accepted = false;
        }
        StoreChecked(m_increment, typed.increment, result);
        accepted = CommitDigits(m_digits, typed.digits, result) && accepted;
    }
    accepted = CommitTimeMs(m_deviationTime, typed.deviationTime, result) && accepted;
    StoreChecked(m_disableFaceplate, typed.disableFaceplate, result);
    return accepted ? result : R::invalid;
}

const IOperatorProperties& CDisplayRemoteConstant::Properties() const
{
    using Op = CDisplayRemoteConstant;
    static const CheckedPropertyTable<Op> table(JoinRows<Op>({
        {
            SignalNameRow<Op>("Signal Name"),
            Limited(TypedNumber<Op, &Fields::value>("Constant value", "Constant value: ", AnalogOnly<Op>),
                    kConstantValueLimits),
        },
        ConstantSettingRows<Op>(),
        {
            MediumRow<Op>(),
            DeadTimeRow<Op>(),
            // The analog listing has two blanks after the label, the digital one.
            TypedTime<Op, &Fields::deviationTime>("Deviation time from remote signal (msec)",
                                                  "Deviation time from remote signal (msec):  ", AnalogOnly<Op>),
            TypedTime<Op, &Fields::deviationTime>("Deviation time from remote signal (msec)",
                                                  "Deviation time from remote signal (msec): ", DigitalOnly<Op>),
            FaceplateRow<Op>(),
            SimulationModeRow<Op>(),
        },
    }));
    return table;
}

// Execution blocks

void CDisplayNetReceiver::FillNetworkBlock(CExecNetworkBlock& block) const
{
    block.SetMessageId(m_messageId);
    block.SetMedium(m_medium);
    block.SetCritical(m_critical != 0);
    block.SetBitIndex(m_bitPosition);
    block.SetSignalName(GetQualifiedSignalName());
    // Only an HMI station reaches a real network from a simulation; mode 1 asks for it.
    block.SetNetworkMode(m_hmiMode && m_simulationMode == 1);
}

bool CDisplayNetReceiver::AssignNetworkStation(bool, std::optional<uint32_t> channel)
{
    // The family's blocks are the ones CreateSimObject made; a receiver's mode is its own.
    auto* block = static_cast<CExecNetworkBlock*>(m_execBlock);
    // False means there is no block to assign. With a block but no channel the answer is still
    // true, and the block keeps the channel it has.
    if (block == nullptr)
        return false;
    if (channel)
        block->SetChannel(*channel);
    return true;
}

std::unique_ptr<CExecBlock> CDisplayNetReceiver::CreateSimObject()
{
    auto block = std::make_unique<CExecNetReceiver>();
    FillNetworkBlock(*block);
    for (uint32_t j : {0u, 1u})
        if (j < m_initialValues.size())
            block->SetInitialValue(m_initialValues[j], j);
    block->SetMapping(m_map0, m_map100);
    // The block takes a signed number, so the dead time has to stay within 2,147,483,647 ms.
    block->SetTimeoutMs(static_cast<int32_t>(m_deadTime));
    block->SetSignalKind(m_signalKind);
    // The operator keeps a plain pointer for later calls while the caller owns the block. The
    // pointer is good only as long as the caller keeps the block alive.
    m_execBlock = block.get();
    return block;
}

std::unique_ptr<CExecBlock> CDisplayRemoteAMButton::CreateSimObject()
{
    auto block = std::make_unique<CExecRemoteAMButton>();
    FillNetworkBlock(*block);
    for (uint32_t j = 0; j < 3 && j < m_initialValues.size(); ++j)
        block->SetInitialValue(m_initialValues[j], j);
    // The plain name goes in addition to the qualified signal name that FillNetworkBlock has
    // already set.
    block->SetName(m_name);
    block->SetRange(m_map0, m_map100);
    FillStationBlock(*block);
    FillRemoteTimes(*block);
    m_execBlock = block.get();
    return block;
}

std::unique_ptr<CExecBlock> CDisplayRemoteConstant::CreateSimObject()
{
    auto block = std::make_unique<CExecRemoteConstant>();
    FillNetworkBlock(*block);
    block->SetInitialValue(GetValue(), 0);
    // The second output starts at 0 whatever the stored list holds at index 1.
    block->SetInitialValue(0.0f, 1);
    block->SetName(m_name);
    block->SetRange(m_map0, m_map100);
    block->SetDigital(IsDigital());
    FillConstantBlock(*block);
    FillRemoteTimes(*block);
    m_execBlock = block.get();
    return block;
}
