/*
 * Signals travel between blocks as 16-bit codes: the broadcaster encodes its inputs, and the
 * receiver decodes a code into its outputs. Reset looks up the simulated slot by signal name, and
 * until then the simulated table can be neither read nor written. In network mode the broadcaster
 * writes to the link's tables and to the slot, and in virtual mode to the slot alone; the receiver
 * reads just the source its mode selects. Write and Read keep one field order, and the producer
 * and controller versions decide which fields are present. The network block types are also
 * registered with the factory here.
 */
#include "simulation/ExecNetworkBlocks.h"

#include "platform/FloatToInt.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecNetworkStream.h"
#include "simulation/NetworkCoding.h"
#include "simulation/SimulatedBroadcastTable.h"

using namespace exec_network_stream;
namespace coding = network_coding;

namespace {
constexpr uint32_t kInputValue = 0;
constexpr uint32_t kInputDigitalPart = 1;
constexpr uint32_t kInputEnable = 2;
constexpr uint32_t kOutputValue = 0;
constexpr uint32_t kOutputDigitalPart = 1;
constexpr uint32_t kOutputNoData = 2;

// The kind word: controllers from 180 store the signal kind, older ones 0 analog, 1 otherwise.
constexpr uint16_t kKindWordController = 180;
constexpr uint16_t kKindWordProducerLimit = 198;
// Controllers 151 to 176 (producers 190 to 196) carry a dword after the broadcaster's latency.
constexpr uint16_t kExtraDwordFirstController = 151;
constexpr uint16_t kExtraDwordLastController = 176;
constexpr uint16_t kExtraDwordFirstProducer = 190;
constexpr uint16_t kExtraDwordLastProducer = 196;
constexpr uint32_t kExtraDwordValue = 1000;
// The receiver's time-out and critical flag, from controller 176 (producers above 197).
constexpr uint16_t kReceiverTimeoutController = 176;
constexpr uint16_t kReceiverTimeoutProducerLimit = 197;
constexpr int32_t kOldReceiverTimeoutMs = 1000;

bool HasKindWord(uint16_t producerVersion, uint16_t controllerVersion)
{
    return HasNewForm(producerVersion, controllerVersion, kKindWordController, kKindWordProducerLimit);
}

// The old form cannot tell digital from mixed. A mixed signal (3) is written as 1 and comes back
// from ReadKind as digital (2), so its digital part is lost for older controllers.
void WriteKind(CArchive& ar, uint8_t kind, uint16_t controllerVersion)
{
    if (HasKindWord(0, controllerVersion))
        ar.WriteU16(kind);
    else
        ar.WriteU16(kind == kNetSignalAnalog ? 0 : 1);
}

// The same word means different things in the two forms: 1 is analog in the new one and digital in
// the old one. The versions must therefore be the stream's own. Accepted words are 1 to 3 in the
// new form and 0 or 1 in the old.
uint8_t ReadKind(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    const uint16_t word = ar.ReadU16();
    if (HasKindWord(producerVersion, controllerVersion)) {
        if (word < kNetSignalAnalog || word > kNetSignalMixed)
            Refuse("signal kind");
        return static_cast<uint8_t>(word);
    }
    if (word > 1)
        Refuse("signal kind");
    return word == 0 ? kNetSignalAnalog : kNetSignalDigital;
}

// Producer version 0 means that the controller version decides, which is how Write asks. Any other
// producer version decides alone: producer 193 with controller 180 has the dword, while producer 0
// with controller 180 has not.
bool HasExtraDword(uint16_t producerVersion, uint16_t controllerVersion)
{
    if (producerVersion == 0)
        return controllerVersion >= kExtraDwordFirstController && controllerVersion <= kExtraDwordLastController;
    return producerVersion >= kExtraDwordFirstProducer && producerVersion <= kExtraDwordLastProducer;
}

bool HasReceiverTimeout(uint16_t producerVersion, uint16_t controllerVersion)
{
    return HasNewForm(producerVersion, controllerVersion, kReceiverTimeoutController,
                      kReceiverTimeoutProducerLimit);
}
} // namespace

// ---- shared network part ----

void CExecNetworkBlock::ResolveSlot()
{
    // The slot is kept until the next Reset, so a signal name set later has no effect before then.
    m_slot = TheSimulatedBroadcastTable().Resolve(m_signalName);
}

IExecNetworkLink* CExecNetworkBlock::Link() const
{
    return ExecNetworkLink();
}

bool CExecNetworkBlock::HasTable() const
{
    IExecNetworkLink* link = Link();
    return link != nullptr && link->HasTable(m_channel, m_critical);
}

// False covers two cases, no resolved slot and a slot that yields no value; the receiver reports
// both as no data.
bool CExecNetworkBlock::ReadSimulated(uint16_t& value) const
{
    return m_slot != nullptr && m_slot->GetValue(value);
}

void CExecNetworkBlock::PublishSimulated(uint16_t value) const
{
    if (m_slot != nullptr)
        m_slot->SetValue(value);
}

void CExecNetworkBlock::EnableSimulated(bool enabled) const
{
    if (m_slot != nullptr)
        m_slot->SetEnabled(enabled);
}

// False means that nothing was read, and then stale is left untouched. A message that is too old
// still returns true with its value, so the caller must look at stale as well. An age equal to the
// dead time still counts as fresh: with 1000 ms, staleness begins at 1001.
bool CExecNetworkBlock::ReadNetwork(uint16_t& value, bool& stale, uint32_t deadTimeMs, uint32_t /*nowMs*/) const
{
    IExecNetworkLink* link = Link();
    ExecNetworkMessage message;
    if (link == nullptr || !link->ReadMessage(m_channel, m_critical, m_messageId, message))
        return false;
    value = message.value;
    // The channel thread stamps updates with the clock, which may run ahead of the scheduled
    // scan time; the clock is compared with the clock.
    stale = ElapsedMs(ReadClockMs(), message.updateTick) > deadTimeMs;
    return true;
}

// ---- shared by broadcaster and receiver ----

uint32_t CExecNetSignalBlock::StoredLinkCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    return VersionedCount(producerVersion, controllerVersion, 3, 2, kFullFormController, kLastOldProducer);
}

void CExecNetSignalBlock::WriteMapping(CArchive& ar, uint16_t controllerVersion) const
{
    ar.WriteFloat(m_zeroMapping);
    ar.WriteFloat(m_fullMapping);
    WriteKind(ar, m_signalKind, controllerVersion);
}

void CExecNetSignalBlock::ReadMapping(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    m_zeroMapping = ar.ReadFloat();
    m_fullMapping = ar.ReadFloat();
    m_signalKind = ReadKind(ar, producerVersion, controllerVersion);
}

// ---- broadcaster ----

CExecNetBroadcast::CExecNetBroadcast() : CExecNetSignalBlock(ExecType::kNetBroadcast, 3, 0) {}

void CExecNetBroadcast::Reset(uint32_t /*nowMs*/)
{
    ResolveSlot();
    // Starting from off makes the first Step with enable on count as a change, which switches the
    // message and the slot on.
    m_enabled = false;
}

void CExecNetBroadcast::Step(uint32_t /*nowMs*/)
{
    // An unconnected enable input counts as on.
    const bool enable = !IsConnected(kInputEnable) || FloatToInt32(In(kInputEnable)) != 0;
    // Stays null in virtual mode, so the null checks below skip the network calls. In network mode
    // the code past the early return has a valid link.
    IExecNetworkLink* link = nullptr;
    if (m_networkMode) {
        link = Link();
        // Leaves before m_enabled is updated, so a pending enable change is announced in the first
        // scan that finds the table. Nothing is published in the simulated table meanwhile.
        if (link == nullptr || !link->HasTable(m_channel, m_critical))
            return;
        if (enable != m_enabled)
            link->EnableMessage(m_channel, m_critical, m_messageId, enable);
    }
    // Must follow the network's check against m_enabled, because this step overwrites the old
    // state that both compare with.
    if (enable != m_enabled) {
        EnableSimulated(enable);
        m_enabled = enable;
    }
    uint16_t code = 0;
    switch (m_signalKind) {
    case kNetSignalAnalog:
        code = coding::EncodeAnalog(In(kInputValue), m_zeroMapping, m_fullMapping);
        if (link != nullptr)
            link->SetMessageValue(m_channel, m_critical, m_messageId, code);
        break;
    case kNetSignalDigital: {
        // Any value above 0 is on, so 0.5 gives 1 and -1.0 gives 0.
        const bool on = In(kInputValue) > 0.0f;
        code = on ? 1 : 0;
        // On the network a digital signal is one bit of the message's value, at m_bitIndex. The
        // simulated slot is found by signal name and takes a plain 0 or 1 instead.
        if (link != nullptr)
            link->SetValueBit(m_channel, m_critical, m_messageId, on, m_bitIndex);
        break;
    }
    case kNetSignalMixed:
        // The digital part is on for any value other than 0, as every digital input reads; a
        // shifted 2.0 or -1.0 would spill out of the word.
        code = coding::EncodeMixed(In(kInputValue), m_zeroMapping, m_fullMapping,
                                   IsConnected(kInputDigitalPart) && IsOn(In(kInputDigitalPart)));
        if (link != nullptr)
            link->SetMessageValue(m_channel, m_critical, m_messageId, code);
        break;
    default:
        // An unknown kind publishes no value, though an enable change has already been passed on.
        return;
    }
    PublishSimulated(code);
}

uint32_t CExecNetBroadcast::GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    return StoredLinkCount(producerVersion, controllerVersion);
}

void CExecNetBroadcast::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_medium);
    ar.WriteU16(m_messageId);
    WriteMapping(ar, controllerVersion);
    WriteTimeMs(ar, m_latencyMs);
    // Read must consume this dword under the same condition, or the bit index and critical flag
    // after it would be read from the wrong place.
    if (HasExtraDword(0, controllerVersion))
        ar.WriteU32(kExtraDwordValue);
    ar.WriteU8(m_bitIndex);
    ar.WriteU8(m_critical ? 1 : 0);
}

void CExecNetBroadcast::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_medium = ReadLowByte(ar);
    m_messageId = ReadLowByte(ar);
    ReadMapping(ar, producerVersion, controllerVersion);
    m_latencyMs = ReadTimeMs(ar, "broadcast latency");
    if (HasExtraDword(producerVersion, controllerVersion))
        ar.ReadU32();
    m_bitIndex = ReadBitIndex(ar);
    m_critical = ar.ReadU8() != 0;
}

// ---- receiver ----

CExecNetReceiver::CExecNetReceiver() : CExecNetSignalBlock(ExecType::kNetReceiver, 0, 3) {}

void CExecNetReceiver::Reset(uint32_t nowMs)
{
    ResolveSlot();
    CExecBlock::Reset(nowMs);
}

void CExecNetReceiver::Step(uint32_t nowMs)
{
    uint16_t code = 0;
    if (m_networkMode) {
        IExecNetworkLink* link = Link();
        bool stale = false;
        // Without data just the no-data flag is written; the value and digital part are not set in
        // this scan.
        if (link == nullptr || !link->HasTable(m_channel, m_critical) ||
            !ReadNetwork(code, stale, static_cast<uint32_t>(m_timeoutMs), nowMs)) {
            SetOutFlag(kOutputNoData, true);
            return;
        }
        // ReadNetwork has fetched the whole word and its age. For a digital signal the word is
        // replaced by the block's own bit, so that other bits in the message cannot turn the
        // output on.
        if (m_signalKind == kNetSignalDigital) {
            bool set = false;
            link->TestValueBit(m_channel, m_critical, m_messageId, m_bitIndex, set);
            code = set ? 1 : 0;
        }
        // Stale data raises the flag, but the value is still decoded and put out below.
        SetOutFlag(kOutputNoData, stale);
    } else {
        if (!ReadSimulated(code)) {
            SetOutFlag(kOutputNoData, true);
            return;
        }
        // The simulated table has no age check here, so the time-out matters in network mode
        // alone.
        SetOutFlag(kOutputNoData, false);
    }
    switch (m_signalKind) {
    case kNetSignalAnalog:
        SetOut(kOutputValue, coding::DecodeAnalog(code, m_zeroMapping, m_fullMapping));
        break;
    case kNetSignalDigital:
        SetOutFlag(kOutputValue, code != 0);
        break;
    case kNetSignalMixed:
        SetOut(kOutputValue, coding::DecodeMixedValue(code, m_zeroMapping, m_fullMapping));
        SetOutFlag(kOutputDigitalPart, coding::DigitalPart(code));
        break;
    default:
        break;
    }
}

uint32_t CExecNetReceiver::GetStoredOutputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    return StoredLinkCount(producerVersion, controllerVersion);
}

void CExecNetReceiver::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_medium);
    ar.WriteU16(m_messageId);
    const bool newForm = HasReceiverTimeout(0, controllerVersion);
    // The new form adds two fields in separate places, the time-out before the mapping and the
    // critical flag at the end. The flag takes 16 bits here but 8 in the broadcaster's stream.
    if (newForm)
        WriteTimeMs(ar, m_timeoutMs);
    WriteMapping(ar, controllerVersion);
    ar.WriteU8(m_bitIndex);
    if (newForm)
        ar.WriteU16(m_critical ? 1 : 0);
}

void CExecNetReceiver::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_medium = ReadLowByte(ar);
    m_messageId = ReadLowByte(ar);
    const bool newForm = HasReceiverTimeout(producerVersion, controllerVersion);
    // Old streams hold neither field, so the block gets 1000 ms and the non-critical table,
    // replacing whatever was set before Read.
    m_timeoutMs = newForm ? ReadTimeMs(ar, "receiver time-out") : kOldReceiverTimeoutMs;
    ReadMapping(ar, producerVersion, controllerVersion);
    m_bitIndex = ReadBitIndex(ar);
    m_critical = newForm ? ReadFlag(ar) : false;
}

// The creators ignore their argument and return blocks with default settings, which Read or the
// setters then fill in.
void RegisterExecNetworkBlocks(CExecBlockFactory& factory)
{
    factory.Register(ExecType::kNetBroadcast, [](uint32_t) { return std::make_unique<CExecNetBroadcast>(); });
    factory.Register(ExecType::kNetReceiver, [](uint32_t) { return std::make_unique<CExecNetReceiver>(); });
    factory.Register(ExecType::kConstant, [](uint32_t) { return std::make_unique<CExecConstant>(); });
    factory.Register(ExecType::kRemoteConstant, [](uint32_t) { return std::make_unique<CExecRemoteConstant>(); });
    factory.Register(ExecType::kAM, [](uint32_t) { return std::make_unique<CExecAM>(); });
    factory.Register(ExecType::kRemoteAMButton, [](uint32_t) { return std::make_unique<CExecRemoteAMButton>(); });
}
