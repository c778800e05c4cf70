/*
 * Simulates a station that switches its output between an automatic input and a manual value, and
 * a remote button that mirrors such a station through network codes holding the value and a mode
 * bit. Both run on the same local routines, which ramp the output, watch the mode and manual
 * inputs and smooth the return to automatic. A scan never writes the mode: it posts a notice, and
 * the change comes back through SetAMMode. Reset must run before the first Step, since it sets the
 * time stamps and the last seen inputs that Step compares against.
 */
#include "simulation/ExecNetworkBlocks.h"

#include "platform/FloatToInt.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecControlMath.h"
#include "simulation/ExecNetworkStream.h"
#include "simulation/ExecSchema.h"
#include "simulation/NetworkCoding.h"
#include "simulation/RunningSimulations.h"

#include <cmath>

using namespace exec_network_stream;
namespace coding = network_coding;

namespace {
// The automatic input is read without a connection test, while the mode and manual inputs are
// optional and are tested before each use.
constexpr uint32_t kInputAuto = 0;
constexpr uint32_t kInputMode = 1;
constexpr uint32_t kInputManual = 2;
// Stands before the name in the old stream form.
constexpr uint16_t kOldFormMarker = 0xFFFF;

// Fields by controller version (and the producer brackets of the same forms).
constexpr uint16_t kLinearProfileController = 106;
constexpr uint16_t kLinearProfileProducerLimit = 102;
constexpr uint16_t kLockController = 171;
constexpr uint16_t kLockProducerLimit = 192;
constexpr uint16_t kNetworkController = 180;
constexpr uint16_t kNetworkProducerLimit = 198;

// Moves value by step toward target; true when it got there (within one step).
bool MoveToward(float& value, float target, float step)
{
    // The step must not be negative, so callers pass an absolute value. From 10 toward 12.5 by 1
    // the value goes 11, 12, 12.5: the last move is cut short, so the target is met exactly and
    // never passed.
    if (std::fabs(target - value) <= step) {
        value = target;
        return true;
    }
    value += target > value ? step : -step;
    return false;
}
} // namespace

// ---- shared local station ----

bool CExecAMBase::IsManual() const
{
    return FloatToInt32(GetOutputValue(m_modeOutput)) != 0;
}

float CExecAMBase::Clamp(float value) const
{
    if (value >= m_maximum)
        return m_maximum;
    if (value <= m_minimum)
        return m_minimum;
    return value;
}

// Call it after the mode output has been set, because the last mode is taken from it. The present
// mode input is stored as already seen, so an input that is on at the start is no edge and posts
// no notice.
void CExecAMBase::ResetLocal(uint32_t nowMs)
{
    m_transferOffset = 0.0f;
    m_modeNotice = 0;
    m_transferDone = true;
    m_lastModeInput = IsConnected(kInputMode) ? FloatToInt32(In(kInputMode)) : 0;
    m_lastMode = IsManual() ? 1 : 0;
    m_manualInputLast = IsConnected(kInputManual) ? In(kInputManual) : 0.0f;
    m_timerIdle = true;
    m_timerStartMs = nowMs;
    m_lastStepMs = nowMs;
}

bool CExecAMBase::Advance(uint32_t nowMs, float& dtMinutes)
{
    return exec_control::StartScan(nowMs, m_lastStepMs, dtMinutes);
}

// Sets up the offset that TransferPart adds to the target, so that the first output after a switch
// equals the output before it. The linear profile keeps the plain difference. The other profile
// stores it multiplied by rate / dt, because TransferPart multiplies by dt / rate again.
void CExecAMBase::StartTransfer(float target, float dtMinutes)
{
    if (!m_bumpless) {
        m_transferOffset = 0.0f;
        return;
    }
    m_transferOffset = GetOutputValue(m_valueOutput) - target;
    if (!m_linearProfile) {
        // A time constant of 0 (or less) returns at once; so does a non-finite offset, which
        // would otherwise stay in the output for good.
        if (!(m_transferRate > 0.0f) || dtMinutes <= 0.0f || !std::isfinite(m_transferOffset))
            m_transferOffset = 0.0f;
        else
            m_transferOffset *= m_transferRate / dtMinutes;
    }
}

float CExecAMBase::TransferPart(float dtMinutes)
{
    if (m_transferOffset == 0.0f)
        return 0.0f;
    // Here the rate is in units per minute. With an offset of 10, a rate of 60 and scans of 0.05
    // minutes the step is 3, and the parts are 10, 7, 4, 1 and then 0; each branch stops at zero
    // instead of crossing it.
    if (m_linearProfile) {
        const float part = m_transferOffset;
        const float step = dtMinutes * m_transferRate;
        if (step > 0.0f) {
            if (m_transferOffset > 0.0f)
                m_transferOffset = m_transferOffset > step ? m_transferOffset - step : 0.0f;
            else
                m_transferOffset = -m_transferOffset > step ? m_transferOffset + step : 0.0f;
        }
        return part;
    }
    // Here the rate is a time constant in minutes. An offset of 10 with a rate of 0.5 and dt of
    // 0.05 was stored as 100, so the parts are 10, 9, 8.1 and so on. The division needs no test,
    // as StartTransfer leaves an offset in this profile only when the rate is above 0.
    const float part = m_transferOffset * dtMinutes / m_transferRate;
    m_transferOffset -= part;
    return part;
}

// The notice is stored before the image's flag is raised, so whoever reacts to the flag has a mode
// to find. Without an image only the block's own notice is set.
void CExecAMBase::PostNotice(int mode)
{
    m_modeNotice = static_cast<uint8_t>(mode);
    SetAMChanged();
}

void CExecAMBase::SetAMChanged() const
{
    if (m_image != nullptr)
        m_image->amChanged.store(1, std::memory_order_relaxed);
}

void CExecAMBase::StepLocal(float dtMinutes, float autoTarget)
{
    const int mode = IsManual() ? 1 : 0;
    // Back from manual: the output rejoins the automatic value (bumpless when asked).
    if (m_lastMode == 1 && mode == 0) {
        // Drops an unfinished ramp to the manual input, which would otherwise go on at the next
        // change to manual.
        m_transferDone = true;
        StartTransfer(autoTarget, dtMinutes);
    }
    m_lastMode = mode;
    // In manual nothing is written here, so the output keeps the value set by the operator or by
    // the ramps.
    if (mode == 0)
        SetOut(m_valueOutput, autoTarget + TransferPart(dtMinutes));

    // The mode input acts on its edges only, and only asks: the keypad state machine changes
    // the mode when it takes up the notice.
    if (IsConnected(kInputMode)) {
        const int32_t modeInput = FloatToInt32(In(kInputMode));
        const int requested = modeInput != 0 ? 1 : 0;
        // A request for the mode already in force posts nothing, yet the input is still stored
        // below, so that edge is used up.
        if (modeInput != m_lastModeInput && requested != mode) {
            if (requested == 1) {
                // Lets StepManualInput start its ramp on the first scan that finds the mode
                // manual, without waiting for the activation time.
                m_transferDone = false;
                // Places the remembered value beyond the threshold, so that an input that stands
                // still also counts as moved. With a threshold of 2 and an input of 50 it becomes
                // 53, a difference of 3.
                if (IsConnected(kInputManual))
                    m_manualInputLast = m_manualThreshold + In(kInputManual) + 1.0f;
                PostNotice(kAMModeManual);
            } else {
                PostNotice(kAMModeAuto);
            }
        }
        m_lastModeInput = modeInput;
    }
}

void CExecAMBase::StepManualInput(uint32_t nowMs)
{
    // A connected mode input must be on as well: when the operator goes to manual while that input
    // is off, the manual input has no effect on the output.
    if (!IsConnected(kInputManual) || !IsManual() || (IsConnected(kInputMode) && !IsOn(In(kInputMode))))
        return;
    const float manualInput = In(kInputManual);
    // Taken up once it has moved by the threshold for the activation time (a switch delay).
    if (std::fabs(manualInput - m_manualInputLast) >= m_manualThreshold) {
        // The timer runs from the first scan beyond the threshold, and one scan back within it
        // starts the delay afresh. With a time of 0 the change is taken up in the same scan.
        if (m_timerIdle) {
            m_timerIdle = false;
            m_timerStartMs = nowMs;
        }
        if (ElapsedMs(nowMs, m_timerStartMs) >= m_manualTimeMs) {
            m_transferDone = false;
            m_manualInputLast = manualInput;
            m_timerIdle = true;
        }
    } else {
        m_timerIdle = true;
    }
    // The ramp follows the input as it is now, not the value that was taken up, by one increment
    // per scan. The result is not limited here; both Step methods clamp the output afterwards.
    if (!m_transferDone) {
        float value = GetOutputValue(m_valueOutput);
        m_transferDone = MoveToward(value, manualInput, std::fabs(m_increment));
        SetOut(m_valueOutput, value);
    }
}

// ---- A/M station ----

CExecAM::CExecAM() : CExecOptionalPublisher(ExecType::kAM, 2, 0, 1) {}

int CExecAM::GetAMMode() const
{
    return IsManual() ? kAMModeManual : kAMModeAuto;
}

// Nothing is sent from here. The next Step publishes the new mode, and after a change to automatic
// StepLocal sees the edge and starts the transfer.
void CExecAM::SetAMMode(int mode)
{
    SetOutFlag(m_modeOutput, mode != kAMModeAuto);
}

void CExecAM::SetAMValue(float value)
{
    if (!IsManual())
        return;
    // An operator's value ends a remote ramp, which would otherwise pull the output away from it
    // again.
    m_remoteRequest = kRemoteNone;
    SetOut(m_valueOutput, Clamp(value));
}

// Takes a code apart into its mode bit and its value. The mode is only asked for by a notice, and
// the value is not set at once but becomes the target of the ramp in Step. An automatic code
// leaves the target alone.
void CExecAM::ApplyRemoteChange(uint16_t value)
{
    const bool remoteManual = coding::DigitalPart(value);
    if (remoteManual != IsManual())
        PostNotice(remoteManual ? kAMModeManual : kAMModeAuto);
    if (remoteManual) {
        m_remoteRequest = kRemoteRamp;
        m_remoteTarget = coding::DecodeMixedValue(value, m_minimum, m_maximum);
        // Between scans: the ramp is timed on the scans' time line, from the last scan.
        m_lastRampMs = m_lastStepMs;
    }
}

void CExecAM::Reset(uint32_t nowMs)
{
    ResolveSlot();
    // The mode output comes first, because IsManual on the next line reads it to choose the
    // starting value.
    SetOut(0, Initial(0));
    SetOut(1, IsManual() ? Initial(1) : In(kInputAuto));
    ResetLocal(nowMs);
    m_remoteRequest = kRemoteNone;
    if (!m_networkEnabled)
        return;
    if (m_networkMode) {
        if (!HasTable())
            return;
        Link()->EnableMessage(m_channel, m_critical, m_messageId, true);
    }
    Publish();
    EnableSimulated(true);
}

// The order decides which source wins: the automatic value first, then the remote ramp, then the
// manual input. Clamping follows all three, so that the published code is made from the limited
// output.
void CExecAM::Step(uint32_t nowMs)
{
    float dt = 0.0f;
    if (!Advance(nowMs, dt))
        return;
    StepLocal(dt, In(kInputAuto));
    if (m_networkEnabled && m_remoteRequest == kRemoteRamp) {
        const uint32_t repeatMs = m_image != nullptr ? m_image->amRepeatMs : 0;
        // One increment per repeat time, rounded up to whole scans: 250 ms with scans of 100 ms
        // moves the output every 300 ms. Without an image the repeat time is 0 and every scan
        // moves it.
        if (ElapsedMs(nowMs, m_lastRampMs) >= repeatMs) {
            m_lastRampMs = nowMs;
            float value = GetOutputValue(1);
            if (MoveToward(value, m_remoteTarget, std::fabs(m_increment)))
                m_remoteRequest = kRemoteNone;
            SetOut(1, value);
        }
    }
    StepManualInput(nowMs);
    SetOut(1, Clamp(GetOutputValue(1)));
    if (m_networkEnabled)
        Publish();
}

// In network mode the code goes to the link and to the simulated slot, but to neither when the
// link or its table is absent. Otherwise only the simulated slot gets it.
void CExecAM::Publish()
{
    IExecNetworkLink* link = nullptr;
    if (m_networkMode) {
        link = Link();
        if (link == nullptr || !link->HasTable(m_channel, m_critical))
            return;
    }
    // Through the saturating scaling: an output outside the range (the automatic value at
    // Reset) must not reach into bit 15, which every receiver reads as the mode.
    const uint16_t code = coding::EncodeAM(GetOutputValue(1), m_minimum, m_maximum, IsManual());
    if (link != nullptr)
        link->SetMessageValue(m_channel, m_critical, m_messageId, code);
    PublishSimulated(code);
}

// Every stamp compared with scan time has to move. One left behind would count the pause as
// elapsed time and end an activation delay or a ramp wait too early.
void CExecAM::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
    m_timerStartMs = ShiftTimeStamp(m_timerStartMs, oldBaseMs, newBaseMs);
    m_lastRampMs = ShiftTimeStamp(m_lastRampMs, oldBaseMs, newBaseMs);
}

uint32_t CExecAM::GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    return VersionedCount(producerVersion, controllerVersion, 3, 1, kFullFormController, kLastOldProducer);
}

// Read takes the fields in this same order and under the same version limits, so a change to a
// field or a condition here needs its counterpart there.
void CExecAM::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    const bool network = HasNewForm(0, controllerVersion, kNetworkController, kNetworkProducerLimit);
    if (!network)
        ar.WriteU16(kOldFormMarker);
    ar.WriteCountedU16(m_name);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteFloat(m_increment);
    ar.WriteU16(m_bumpless ? 1 : 0);
    if (HasNewForm(0, controllerVersion, kLinearProfileController, kLinearProfileProducerLimit))
        ar.WriteU16(m_linearProfile ? 1 : 0);
    ar.WriteFloat(m_transferRate);
    ar.WriteU16(m_useAlphanumerics ? 1 : 0);
    ar.WriteU16(m_digits);
    if (HasNewForm(0, controllerVersion, kLockController, kLockProducerLimit))
        ar.WriteU16(m_lockedInManual ? 1 : 0);
    if (network) {
        WritePublishing(ar);
        ar.WriteU8(m_critical ? 1 : 0);
        ar.WriteFloat(m_manualThreshold);
        ar.WriteU32(m_manualTimeMs);
    }
}

void CExecAM::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    const bool network = HasNewForm(producerVersion, controllerVersion, kNetworkController, kNetworkProducerLimit);
    // Skips the marker word without checking it.
    if (!network)
        ar.ReadU16();
    m_name = ar.ReadCountedU16();
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_increment = ar.ReadFloat();
    m_bumpless = ReadFlag(ar);
    m_linearProfile = HasNewForm(producerVersion, controllerVersion, kLinearProfileController,
                                 kLinearProfileProducerLimit)
                          ? ReadFlag(ar)
                          : false;
    m_transferRate = ar.ReadFloat();
    m_useAlphanumerics = ReadFlag(ar);
    m_digits = ReadWordUpTo(ar, kMaxDigits, "digits");
    m_lockedInManual = HasNewForm(producerVersion, controllerVersion, kLockController, kLockProducerLimit)
                           ? ReadFlag(ar)
                           : false;
    if (network) {
        ReadPublishing(ar);
        m_critical = ar.ReadU8() != 0;
        m_manualThreshold = ar.ReadFloat();
        m_manualTimeMs = static_cast<uint32_t>(ReadTimeMs(ar, "manual input activation time"));
    } else {
        // Values for the old form, which has none of these fields. With threshold and time both 0,
        // any manual input counts as moved on every scan, so in manual the output keeps following
        // it.
        m_networkEnabled = false;
        m_manualThreshold = 0.0f;
        m_manualTimeMs = 0;
    }
}

// ---- remote A/M button ----

CExecRemoteAMButton::CExecRemoteAMButton() : CExecRemoteMirror(true, ExecType::kRemoteAMButton, 3, 1, 0) {}

namespace {
constexpr uint32_t kButtonNoData = 2;
} // namespace

int CExecRemoteAMButton::GetAMMode() const
{
    return IsManual() ? kAMModeManual : kAMModeAuto;
}

void CExecRemoteAMButton::Reset(uint32_t nowMs)
{
    ResolveSlot();
    SetOut(m_modeOutput, Initial(m_modeOutput));
    SetOut(m_valueOutput, IsManual() ? Initial(m_valueOutput) : In(kInputAuto));
    SetOutFlag(kButtonNoData, false);
    ResetLocal(nowMs);
    // The first scan with data then counts as a return of data, so a bumpless button moves
    // smoothly from its initial output to the remote value.
    m_noDataBefore = true;
    m_waitingForEcho = true;
    // Set only by a change that came from the other station: a start is none, so the first
    // local change after it is sent like every other.
    m_remoteOrigin = false;
    m_deviationStartMs = nowMs;
    m_lastRemoteValue = 0.0f;
    // The part of the range that one step of the coded value stands for; a smaller difference
    // cannot be told from coding loss.
    m_deviationBand = (m_maximum - m_minimum) / static_cast<float>(coding::kFullMixed);
    // Sends are spaced on the clock rather than on scan time, because the keypad also sends
    // between scans.
    m_lastSendMs = ReadClockMs();
    m_pendingValueSend = false;
    m_pendingModeSend = false;
    m_pendingMode = kAMModeManual;
    m_pendingValue = 0.0f;
}

// False means that nothing was sent and the caller must keep the request. Values and modes share
// the one stamp, so a mode sent right after a value is held back too.
bool CExecRemoteAMButton::DeliverNow(uint16_t code)
{
    const uint32_t now = ReadClockMs();
    if (ElapsedMs(now, m_lastSendMs) <= kSendIntervalMs)
        return false;
    m_lastSendMs = now;
    TheRunningSimulations().DeliverRemoteSync(kRemoteSyncAM, m_messageId, code);
    return true;
}

void CExecRemoteAMButton::Send(uint16_t code, bool isValue, uint8_t mode, float value)
{
    if (m_networkMode) {
        if (IExecNetworkLink* link = Link())
            link->SendRemoteSync(m_channel, m_critical, kRemoteSyncAM, m_messageId, code);
        return;
    }
    // Only the latest held request of each kind survives: of two values set within the send
    // interval, the second replaces the first, and Step sends it later. Network mode returns above
    // and holds nothing back.
    const bool sent = DeliverNow(code);
    if (isValue) {
        m_pendingValueSend = !sent;
        m_pendingValue = value;
    } else {
        m_pendingModeSend = !sent;
        m_pendingMode = mode;
    }
}

// The keypad's requests come between scans; their echo wait is measured against scan times,
// which lag the clock when scans run late, so it starts at the last scan's time.
void CExecRemoteAMButton::SetAMMode(int mode)
{
    SetOutFlag(m_modeOutput, mode != kAMModeAuto);
    if (m_remoteOrigin) {
        // The other station changed first: it needs no request back.
        m_remoteOrigin = false;
        return;
    }
    m_deviationStartMs = m_lastStepMs;
    m_waitingForEcho = true;
    const bool manual = mode != kAMModeAuto;
    const uint16_t code = coding::EncodeAM(GetOutputValue(m_valueOutput), m_minimum, m_maximum, manual);
    Send(code, false, static_cast<uint8_t>(mode), 0.0f);
}

// The code is sent with the manual bit set whatever the local mode, so a value also asks the other
// station for manual. The local output takes it at once only when the button is in manual already.
void CExecRemoteAMButton::SetAMValue(float value)
{
    m_deviationStartMs = m_lastStepMs;
    m_waitingForEcho = true;
    // The request is kept to the range: an unclamped value would ask the other station for a
    // value it cannot have and spill into the mode bit.
    const float clamped = Clamp(value);
    if (IsManual())
        SetOut(m_valueOutput, clamped);
    Send(coding::EncodeAM(clamped, m_minimum, m_maximum, true), true, 0, clamped);
}

void CExecRemoteAMButton::Step(uint32_t nowMs)
{
    float dt = 0.0f;
    if (!Advance(nowMs, dt))
        return;
    if (!m_networkMode) {
        // When both are held, the value goes out first and restarts the interval, so the mode
        // waits for a later scan. The mode is encoded with the output as it is now, not as it was
        // at the request.
        if (m_pendingValueSend && DeliverNow(coding::EncodeAM(m_pendingValue, m_minimum, m_maximum, true)))
            m_pendingValueSend = false;
        if (m_pendingModeSend &&
            DeliverNow(coding::EncodeAM(GetOutputValue(m_valueOutput), m_minimum, m_maximum,
                                        m_pendingMode != kAMModeAuto)))
            m_pendingModeSend = false;
    }

    uint16_t code = 0;
    bool haveData = false;
    if (m_networkMode) {
        bool stale = false;
        haveData = HasTable() && ReadNetwork(code, stale, static_cast<uint32_t>(m_deadTimeMs), nowMs) && !stale;
    } else {
        haveData = ReadSimulated(code);
    }
    SetOutFlag(kButtonNoData, !haveData);

    if (!haveData) {
        // A local A/M station meanwhile; the output rejoins the automatic value when the data
        // has just been lost.
        if (!m_noDataBefore)
            StartTransfer(In(kInputAuto), dt);
        StepLocal(dt, In(kInputAuto));
        StepManualInput(nowMs);
    } else {
        const float remote = coding::DecodeMixedValue(code, m_minimum, m_maximum);
        const bool remoteManual = coding::DigitalPart(code);
        const bool localManual = IsManual();
        // Starts from the output held until now, so this must come before the output is set to the
        // remote value.
        if (m_bumpless && m_noDataBefore)
            StartTransfer(remote, dt);
        const float output = GetOutputValue(m_valueOutput);
        // While waiting, the output keeps the local request instead of jumping back to the other
        // station's old value. The wait ends when value and mode agree, or when the deviation time
        // runs out and the button gives in to the remote value.
        if (m_waitingForEcho) {
            const float distance = std::fabs(remote - output);
            const bool approaching =
                distance < std::fabs(m_lastRemoteValue - output) && distance > m_deviationBand;
            // Progress restarts the deviation time, so a slow ramp is not taken for a refusal.
            // With 80 requested and the other station going 50, 60, 70, 80, the distance falls
            // from 30 to 20 and 10, each restarting the time, until 80 ends the wait.
            if (approaching && remoteManual == localManual)
                m_deviationStartMs = nowMs;
            if (distance <= m_deviationBand && remoteManual == localManual) {
                m_waitingForEcho = false;
            } else if (ElapsedMs(nowMs, m_deviationStartMs) >= static_cast<uint32_t>(m_deviationTimeMs)) {
                m_waitingForEcho = false;
                StartTransfer(remote, dt);
            }
        } else {
            SetOut(m_valueOutput, remote + TransferPart(dt));
            if (remoteManual != localManual) {
                // Tells SetAMMode that the coming change began at the other station; otherwise it
                // would send the mode back there as a new request.
                m_remoteOrigin = true;
                PostNotice(remoteManual ? kAMModeManual : kAMModeAuto);
            }
        }
        // Stored on every scan with data, so that the approach test has a previous value as soon
        // as a wait begins.
        m_lastRemoteValue = remote;
    }
    m_noDataBefore = !haveData;
    SetOut(m_valueOutput, Clamp(GetOutputValue(m_valueOutput)));
}

// The send stamp is left out because it is a clock reading, not a scan time.
void CExecRemoteAMButton::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_timerStartMs = ShiftTimeStamp(m_timerStartMs, oldBaseMs, newBaseMs);
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
    m_deviationStartMs = ShiftTimeStamp(m_deviationStartMs, oldBaseMs, newBaseMs);
}

void CExecRemoteAMButton::Write(CArchive& ar, uint16_t /*producerVersion*/, uint16_t /*controllerVersion*/) const
{
    // No base part: the button's stream starts with its own fields.
    ar.WriteCountedU16(m_name);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteFloat(m_increment);
    ar.WriteU16(m_bumpless ? 1 : 0);
    ar.WriteU16(m_linearProfile ? 1 : 0);
    ar.WriteFloat(m_transferRate);
    ar.WriteU16(m_useAlphanumerics ? 1 : 0);
    ar.WriteU16(m_digits);
    ar.WriteU16(m_lockedInManual ? 1 : 0);
    WriteMirrorLink(ar);
    ar.WriteFloat(m_manualThreshold);
    ar.WriteU32(m_manualTimeMs);
}

// Reads exactly what Write stores, with no base part and no version tests, so the two must keep
// the same fields in the same order.
void CExecRemoteAMButton::Read(CArchive& ar, uint16_t /*producerVersion*/, uint16_t /*controllerVersion*/)
{
    m_name = ar.ReadCountedU16();
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_increment = ar.ReadFloat();
    m_bumpless = ReadFlag(ar);
    m_linearProfile = ReadFlag(ar);
    m_transferRate = ar.ReadFloat();
    m_useAlphanumerics = ReadFlag(ar);
    m_digits = ReadWordUpTo(ar, kMaxDigits, "digits");
    m_lockedInManual = ReadFlag(ar);
    ReadMirrorLink(ar);
    m_manualThreshold = ar.ReadFloat();
    m_manualTimeMs = static_cast<uint32_t>(ReadTimeMs(ar, "manual input activation time"));
}
