/*
 * Publishes an operator-set constant and mirrors a published one. Both blocks clamp a new value
 * into the minimum-maximum range, keep it as output and initial value, and exchange it as a 16-bit
 * code, over a network link or through the simulation as m_networkMode selects. While enabled, the
 * constant publishes its output on each scan. The remote constant reads the code back and, after a
 * local change, holds its own value until the source echoes it or a time limit passes. Reset must
 * come before the scans, since it resolves the slot and sets the band the echo is compared with.
 */
#include "simulation/ExecNetworkBlocks.h"

#include "platform/FloatToInt.h"
#include "simulation/ExecControlMath.h"
#include "simulation/ExecNetworkStream.h"
#include "simulation/NetworkCoding.h"
#include "simulation/RunningSimulations.h"

#include <cmath>

using namespace exec_network_stream;
namespace coding = network_coding;

namespace {
constexpr uint32_t kOutputValue = 0;
constexpr uint32_t kOutputNoData = 1;
constexpr uint16_t kOldAccessLevel = 1;

// Only a value that converts to the integer 1 counts as on; 2.0 gives false, as 0.0 does.
bool IsDigitalOne(float value)
{
    return FloatToInt32(value) == 1;
}
} // namespace

// ---- shared SET-menu part ----

float CExecConstantBase::StoreClamped(float value)
{
    // With limits 0 and 100, 150 is stored as 100. The initial value follows the output so that a
    // later Reset keeps the last value set.
    const float clamped = exec_control::ClampOutput(value, m_minimum, m_maximum);
    SetOut(kOutputValue, clamped);
    SetInitial(kOutputValue, clamped);
    return clamped;
}

uint16_t CExecConstantBase::EncodeValue(float value) const
{
    // The code carries neither the digital flag nor the limits, so sender and receiver must hold
    // the same ones.
    if (m_digital)
        return IsDigitalOne(value) ? 1 : 0;
    return coding::EncodeAnalog(value, m_minimum, m_maximum);
}

// ---- constant ----

CExecConstant::CExecConstant() : CExecOptionalPublisher(ExecType::kConstant, 1) {}

void CExecConstant::Reset(uint32_t nowMs)
{
    ResolveSlot();
    CExecBlock::Reset(nowMs);
    if (!m_networkEnabled)
        return;
    if (m_networkMode) {
        // Without a table the reset ends here, and the simulated side gets no value either.
        if (!HasTable())
            return;
        Link()->EnableMessage(m_channel, m_critical, m_messageId, true);
    }
    // The same form the scans publish (a digital constant's 1 or 0), so that no receiver sees a
    // value no signal of this kind has before the first scan.
    PublishSimulated(EncodeValue(GetOutputValue(kOutputValue)));
    EnableSimulated(true);
}

void CExecConstant::Step(uint32_t /*nowMs*/)
{
    if (!m_networkEnabled)
        return;
    Publish();
}

void CExecConstant::Publish()
{
    // Outside network mode the link stays null, and only the simulated value is published. In
    // network mode a missing link or table stops both.
    IExecNetworkLink* link = nullptr;
    if (m_networkMode) {
        link = Link();
        if (link == nullptr || !link->HasTable(m_channel, m_critical))
            return;
    }
    const float value = GetOutputValue(kOutputValue);
    const uint16_t code = EncodeValue(value);
    if (link != nullptr) {
        if (m_digital)
            link->SetValueBit(m_channel, m_critical, m_messageId, code != 0, m_bitIndex);
        else
            link->SetMessageValue(m_channel, m_critical, m_messageId, code);
    }
    PublishSimulated(code);
}

void CExecConstant::SetConstantValue(float value)
{
    StoreClamped(value);
}

void CExecConstant::ApplyRemoteChange(uint16_t value)
{
    // A digital code is the level itself, so 1 gives 1.0 before the clamping.
    const float x = m_digital ? static_cast<float>(value) : coding::DecodeAnalog(value, m_minimum, m_maximum);
    StoreClamped(x);
}

namespace {
bool HasAccessLevel(uint16_t producerVersion, uint16_t controllerVersion)
{
    return HasNewForm(producerVersion, controllerVersion, CExecConstant::kFirstAccessLevelController,
                      CExecConstant::kLastProducerWithoutAccessLevel);
}

bool HasNetworkFields(uint16_t producerVersion, uint16_t controllerVersion)
{
    return HasNewForm(producerVersion, controllerVersion, CExecConstant::kFirstNetworkController,
                      CExecConstant::kLastProducerWithoutNetwork);
}
} // namespace

void CExecConstant::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteCountedU16(m_name);
    // Producer version 0 is passed whatever the caller gives, so the controller version alone
    // decides the layout. Read must take the fields in the same order.
    if (HasAccessLevel(0, controllerVersion))
        ar.WriteU16(m_accessLevel);
    ar.WriteFloat(m_increment);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteU16(m_digital ? 1 : 0);
    ar.WriteU16(m_digits);
    WriteOptionalText(ar, m_lowLabel);
    WriteOptionalText(ar, m_highLabel);
    if (HasNetworkFields(0, controllerVersion)) {
        WritePublishing(ar);
        ar.WriteU8(m_bitIndex);
        ar.WriteU8(m_critical ? 1 : 0);
    }
}

void CExecConstant::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_name = ar.ReadCountedU16();
    m_accessLevel = HasAccessLevel(producerVersion, controllerVersion)
                        ? ReadWordUpTo(ar, kMaxAccessLevel, "access level")
                        : kOldAccessLevel;
    m_increment = ar.ReadFloat();
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_digital = ReadFlag(ar);
    m_digits = ReadWordUpTo(ar, kMaxDigits, "digits");
    m_lowLabel = ReadOptionalText(ar);
    m_highLabel = ReadOptionalText(ar);
    if (HasNetworkFields(producerVersion, controllerVersion)) {
        ReadPublishing(ar);
        m_bitIndex = ReadBitIndex(ar);
        m_critical = ar.ReadU8() != 0;
    } else {
        // Without the stored fields publishing is off, whatever the block held before, and Reset
        // and Step return before they publish.
        m_networkEnabled = false;
    }
}

// ---- remote constant ----

CExecRemoteConstant::CExecRemoteConstant() : CExecRemoteMirror(false, ExecType::kRemoteConstant, 2) {}

void CExecRemoteConstant::Reset(uint32_t nowMs)
{
    ResolveSlot();
    SetOut(kOutputValue, Initial(kOutputValue));
    SetOutFlag(kOutputNoData, false);
    m_sendStartMs = nowMs;
    m_lastScanMs = nowMs;
    m_waitingForEcho = false;
    // The range divided by the full analog code, so that an echo changed slightly by the coding
    // still matches.
    m_deviationBand = (m_maximum - m_minimum) / static_cast<float>(coding::kFullAnalog);
}

void CExecRemoteConstant::Step(uint32_t nowMs)
{
    // Set ahead of the early returns, because SetConstantValue starts its wait from this time even
    // when no data arrives.
    m_lastScanMs = nowMs;
    uint16_t code = 0;
    if (m_networkMode) {
        IExecNetworkLink* link = Link();
        bool stale = false;
        // ReadNetwork is reached only with a link that has the table. On failure the output keeps
        // its last value and only the flag changes.
        if (link == nullptr || !link->HasTable(m_channel, m_critical) ||
            !ReadNetwork(code, stale, static_cast<uint32_t>(m_deadTimeMs), nowMs)) {
            SetOutFlag(kOutputNoData, true);
            return;
        }
        if (m_digital) {
            // A digital constant publishes one bit of its message.
            bool set = false;
            link->TestValueBit(m_channel, m_critical, m_messageId, m_bitIndex, set);
            code = set ? 1 : 0;
        }
        SetOutFlag(kOutputNoData, stale);
        if (stale)
            return;
    } else {
        const bool found = ReadSimulated(code);
        SetOutFlag(kOutputNoData, !found);
        if (!found)
            return;
    }
    // A digital source publishes 1 or 0: decoded as a level, not through the analog scaling
    // (1 would read 0.0000153 and never show High nor match its echo).
    const float remote = m_digital ? (code != 0 ? 1.0f : 0.0f) : coding::DecodeAnalog(code, m_minimum, m_maximum);
    // During the wait the incoming value is compared but not stored; otherwise an old remote value
    // would undo the operator's change on the next scan. The scan that ends the wait stores
    // nothing either: with a limit of 2000 ms and a start at 10000, a scan at 12000 ends it, and
    // the next scan with data takes the remote value, matching or not. Scans without data return
    // earlier and leave the wait open.
    if (m_waitingForEcho) {
        const bool echoed = std::fabs(remote - GetOutputValue(kOutputValue)) <= m_deviationBand;
        if (echoed || ElapsedMs(nowMs, m_sendStartMs) >= static_cast<uint32_t>(m_deviationTimeMs))
            m_waitingForEcho = false;
        return;
    }
    SetOut(kOutputValue, remote);
    SetInitial(kOutputValue, remote);
}

void CExecRemoteConstant::SetConstantValue(float value)
{
    // The wait is measured against scan times, which lag the clock when scans run late: it
    // starts at the last scan's time, not at a clock reading.
    m_sendStartMs = m_lastScanMs;
    m_waitingForEcho = true;
    // The code is made from the clamped value, so the source is sent what this output shows and
    // its echo can match.
    const float stored = StoreClamped(value);
    const uint16_t code = EncodeValue(stored);
    if (m_networkMode) {
        if (IExecNetworkLink* link = Link())
            link->SendRemoteSync(m_channel, m_critical, kRemoteSyncConstant, m_messageId, code);
    } else {
        TheRunningSimulations().DeliverRemoteSync(kRemoteSyncConstant, m_messageId, code);
    }
}

void CExecRemoteConstant::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    // Both stamps move with the time base, so a wait in progress keeps its measured length.
    m_sendStartMs = ShiftTimeStamp(m_sendStartMs, oldBaseMs, newBaseMs);
    m_lastScanMs = ShiftTimeStamp(m_lastScanMs, oldBaseMs, newBaseMs);
}

void CExecRemoteConstant::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteCountedU16(m_name);
    ar.WriteU16(m_accessLevel);
    ar.WriteFloat(m_increment);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteU16(m_digital ? 1 : 0);
    ar.WriteU16(m_digits);
    WriteOptionalText(ar, m_lowLabel);
    WriteOptionalText(ar, m_highLabel);
    WriteMirrorLink(ar);
}

void CExecRemoteConstant::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_name = ar.ReadCountedU16();
    m_accessLevel = ReadWordUpTo(ar, kMaxAccessLevel, "access level");
    m_increment = ar.ReadFloat();
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_digital = ReadFlag(ar);
    m_digits = ReadWordUpTo(ar, kMaxDigits, "digits");
    m_lowLabel = ReadOptionalText(ar);
    m_highLabel = ReadOptionalText(ar);
    ReadMirrorLink(ar);
}
