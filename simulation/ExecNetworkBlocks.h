#pragma once

#include "simulation/ExecBlock.h"
#include "simulation/ExecNetworkLink.h"

#include <cstdint>
#include <optional>
#include <string>

class SimulatedBroadcastSlot;

// Signal kinds of the network blocks.
inline constexpr uint8_t kNetSignalAnalog = 1;
inline constexpr uint8_t kNetSignalDigital = 2;
inline constexpr uint8_t kNetSignalMixed = 3;

// What every network block shares: where its message is (message id, medium, channel, critical
// table, bit of a digital signal), its qualified signal name and its mode. In network mode the
// block works on the channel's broadcast tables (IExecNetworkLink); in virtual mode on the
// simulated broadcast table, whose slot it resolves from its name at each Reset.
class CExecNetworkBlock : public CExecBlock
{
public:
    void SetMessageId(uint8_t messageId) { m_messageId = messageId; }
    void SetMedium(uint8_t medium) { m_medium = medium; }
    // The channel that carries the block's network (given before a simulation).
    void SetChannel(ExecChannelHandle channel) { m_channel = channel; }
    void SetCritical(bool critical) { m_critical = critical; }
    void SetBitIndex(uint8_t bitIndex) { m_bitIndex = bitIndex; }
    void SetSignalName(std::string qualifiedName) { m_signalName = std::move(qualifiedName); }
    // On: the block uses the real network (an HMI station's publishers; receivers and remote
    // blocks by their simulation mode); off: the virtual PC network.
    void SetNetworkMode(bool networkMode) { m_networkMode = networkMode; }

    uint8_t GetMessageId() const { return m_messageId; }
    uint8_t GetMedium() const { return m_medium; }
    ExecChannelHandle GetChannel() const { return m_channel; }
    bool IsCritical() const { return m_critical; }
    uint8_t GetBitIndex() const { return m_bitIndex; }
    const std::string& GetSignalName() const { return m_signalName; }
    bool IsNetworkMode() const { return m_networkMode; }

protected:
    CExecNetworkBlock(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount)
        : CExecBlock(typeCode, inputCount, outputCount)
    {
    }
    // Resolves the simulated slot of the signal name (Reset only).
    void ResolveSlot();
    SimulatedBroadcastSlot* Slot() const { return m_slot; }
    // Null when the process has no network link installed.
    IExecNetworkLink* Link() const;
    bool HasTable() const;
    // Virtual mode's reading: false without an enabled entry.
    bool ReadSimulated(uint16_t& value) const;
    // Publishes in the simulated table (both modes publish there).
    void PublishSimulated(uint16_t value) const;
    void EnableSimulated(bool enabled) const;
    // Network mode's reading of the remote value: false without link or table; stale when older
    // than deadTimeMs.
    bool ReadNetwork(uint16_t& value, bool& stale, uint32_t deadTimeMs, uint32_t nowMs) const;

    uint8_t m_messageId = 0;
    uint8_t m_medium = 0;
    ExecChannelHandle m_channel = 0;
    bool m_critical = false;
    uint8_t m_bitIndex = 0;
    std::string m_signalName;
    bool m_networkMode = false;

private:
    SimulatedBroadcastSlot* m_slot = nullptr;
};

// The signal a broadcaster publishes and a receiver takes: its kind and the values that 0 and
// 100 % of the analog range map to.
class CExecNetSignalBlock : public CExecNetworkBlock
{
public:
    // Streams before controller 180 (or from producers 1 to 197) store two of the three links
    // (inputs of a broadcaster, outputs of a receiver).
    static constexpr uint16_t kFullFormController = 180;
    static constexpr uint16_t kLastOldProducer = 197;

    void SetMapping(float zeroMapping, float fullMapping)
    {
        m_zeroMapping = zeroMapping;
        m_fullMapping = fullMapping;
    }
    void SetSignalKind(uint8_t kind) { m_signalKind = kind; }
    float GetZeroMapping() const { return m_zeroMapping; }
    float GetFullMapping() const { return m_fullMapping; }
    uint8_t GetSignalKind() const { return m_signalKind; }

protected:
    using CExecNetworkBlock::CExecNetworkBlock;
    uint32_t StoredLinkCount(uint16_t producerVersion, uint16_t controllerVersion) const;
    // The mapping and the kind word, which both store in this order.
    void WriteMapping(CArchive& ar, uint16_t controllerVersion) const;
    void ReadMapping(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion);

    float m_zeroMapping = 0.0f;
    float m_fullMapping = 100.0f;
    uint8_t m_signalKind = kNetSignalAnalog;
};

// Publishes input 0 (input 1: the digital part of a mixed signal; input 2: enable) as a network
// signal.
class CExecNetBroadcast final : public CExecNetSignalBlock
{
public:
    CExecNetBroadcast();
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;

    void SetLatencyMs(int32_t latencyMs) { m_latencyMs = latencyMs; }
    int32_t GetLatencyMs() const { return m_latencyMs; }

private:
    int32_t m_latencyMs = 500;
    bool m_enabled = false;
};

// Takes a network signal: output 0 the value, 1 the digital part of a mixed signal, 2 no data.
class CExecNetReceiver final : public CExecNetSignalBlock
{
public:
    CExecNetReceiver();
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    uint32_t GetStoredOutputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;

    // Data older than this is stale (the operator's dead time).
    void SetTimeoutMs(int32_t timeoutMs) { m_timeoutMs = timeoutMs; }
    int32_t GetTimeoutMs() const { return m_timeoutMs; }

private:
    int32_t m_timeoutMs = 1000;
};

// What a station that may publish its own value (a constant, an A/M station) adds to its kind:
// whether it publishes and the shortest time between two of its messages. Both store the flag,
// medium, message id and latency in this order; what follows differs.
template <class StationBase>
class CExecOptionalPublisher : public StationBase
{
public:
    void SetLatencyMs(int32_t latencyMs) { m_latencyMs = latencyMs; }
    void SetNetworkEnabled(bool enabled) { m_networkEnabled = enabled; }
    int32_t GetLatencyMs() const { return m_latencyMs; }
    bool IsNetworkEnabled() const { return m_networkEnabled; }

protected:
    using StationBase::StationBase;
    void WritePublishing(CArchive& ar) const;
    void ReadPublishing(CArchive& ar);

    int32_t m_latencyMs = 500;
    bool m_networkEnabled = false;
};

// What a mirror of another station's constant or A/M station adds to its kind: it sends a change
// to the owning station and waits for the echo for at most the deviation time; data older than
// the dead time counts as none. Both store deviation time, medium, message id, dead time and
// critical flag in this order.
template <class StationBase>
class CExecRemoteMirror : public StationBase
{
public:
    void SetDeviationTimeMs(int32_t ms) { m_deviationTimeMs = ms; }
    void SetDeadTimeMs(int32_t ms) { m_deadTimeMs = ms; }
    int32_t GetDeviationTimeMs() const { return m_deviationTimeMs; }
    int32_t GetDeadTimeMs() const { return m_deadTimeMs; }
    bool IsWaitingForEcho() const { return m_waitingForEcho; }

protected:
    template <class... Args>
    explicit CExecRemoteMirror(bool waitingForEcho, Args... args)
        : StationBase(args...), m_waitingForEcho(waitingForEcho)
    {
    }
    void WriteMirrorLink(CArchive& ar) const;
    void ReadMirrorLink(CArchive& ar);

    int32_t m_deviationTimeMs = 5000;
    int32_t m_deadTimeMs = 1000;
    bool m_waitingForEcho;
    // Remote values within this distance of the own value count as its echo.
    float m_deviationBand = 0.0f;
};

// The SET-menu fields a constant and a remote constant share.
class CExecConstantBase : public CExecNetworkBlock, public CExecBlock::ISetMenuEntry
{
public:
    void SetDigital(bool digital) { m_digital = digital; }
    void SetIncrement(float increment) { m_increment = increment; }
    void SetRange(float minimum, float maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetDigits(uint16_t digits) { m_digits = digits; }
    // 0 none, 1 operator level, 2 engineer level.
    void SetAccessLevel(uint16_t level) { m_accessLevel = level; }
    void SetName(std::string name) { m_name = std::move(name); }
    // No label: std::nullopt.
    void SetLowLabel(std::optional<std::string> label) { m_lowLabel = std::move(label); }
    void SetHighLabel(std::optional<std::string> label) { m_highLabel = std::move(label); }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }

    CExecBlock::ISetMenuEntry* AsSetMenuEntry() override { return this; }
    bool IsConstantDigital() const override { return m_digital; }
    const std::string* GetConstantLowLabel() const override { return m_lowLabel ? &*m_lowLabel : nullptr; }
    const std::string* GetConstantHighLabel() const override { return m_highLabel ? &*m_highLabel : nullptr; }
    int GetConstantAccessLevel() const override { return m_accessLevel; }
    float GetConstantIncrement() const override { return m_increment; }
    float GetConstantValue() const override { return GetOutputValue(0); }
    const std::string* GetConstantName() const override { return &m_name; }
    int GetConstantDigits() const override { return m_digits; }
    uint8_t GetNetworkMessageId() const override { return m_messageId; }

protected:
    CExecConstantBase(uint16_t typeCode, uint32_t outputCount) : CExecNetworkBlock(typeCode, 0, outputCount) {}
    // The value clamped to the range, into output 0 and its initial-value cell.
    float StoreClamped(float value);
    // The code of the constant's value: digital 1 when its integer part is 1 (else 0), analog
    // the 16-bit scaling over minimum..maximum.
    uint16_t EncodeValue(float value) const;

    bool m_digital = false;
    float m_increment = 1.0f;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    uint16_t m_digits = 2;
    uint16_t m_accessLevel = 1;
    std::string m_name;
    std::optional<std::string> m_lowLabel;
    std::optional<std::string> m_highLabel;
};

// An adjustable constant of the SET menu, which may publish its value.
class CExecConstant final : public CExecOptionalPublisher<CExecConstantBase>
{
public:
    static constexpr uint16_t kFirstAccessLevelController = 110;
    static constexpr uint16_t kLastProducerWithoutAccessLevel = 105;
    static constexpr uint16_t kFirstNetworkController = 180;
    static constexpr uint16_t kLastProducerWithoutNetwork = 198;

    CExecConstant();
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetConstantValue(float value) override;
    // A remote change (message 42 for this message id): the value decoded and stored as set.
    void ApplyRemoteChange(uint16_t value) override;

private:
    void Publish();
};

// Mirrors and adjusts the constant of another station: output 0 the value, 1 no data.
class CExecRemoteConstant final : public CExecRemoteMirror<CExecConstantBase>
{
public:
    CExecRemoteConstant();
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    // Stores the value and sends it to the owning station, then waits for its echo.
    void SetConstantValue(float value) override;
    // Remote changes are for the owning station's constant, never for a mirror.
    void ApplyRemoteChange(uint16_t /*value*/) override {}

private:
    uint32_t m_sendStartMs = 0;
    // The time of the last scan (Reset or Step), on the scans' time line.
    uint32_t m_lastScanMs = 0;
};

// The parameters and the local station behaviour an A/M station and a remote A/M button share.
class CExecAMBase : public CExecNetworkBlock, public CExecBlock::IAMMenuEntry
{
public:
    void SetRange(float minimum, float maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetIncrement(float increment) { m_increment = increment; }
    void SetBumpless(bool bumpless) { m_bumpless = bumpless; }
    // Linear (else exponential) return to the automatic value.
    void SetLinearProfile(bool linear) { m_linearProfile = linear; }
    // Units per minute (linear) or the time constant in minutes (exponential).
    void SetTransferRate(float rate) { m_transferRate = rate; }
    void SetUseAlphanumerics(bool use) { m_useAlphanumerics = use; }
    void SetDigits(uint16_t digits) { m_digits = digits; }
    void SetLockedInManual(bool locked) { m_lockedInManual = locked; }
    // The manual input is taken up when it moves by at least the threshold for the time.
    void SetManualThreshold(float threshold) { m_manualThreshold = threshold; }
    void SetManualTimeMs(uint32_t ms) { m_manualTimeMs = ms; }
    void SetName(std::string name) { m_name = std::move(name); }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    bool IsBumpless() const { return m_bumpless; }
    bool IsLinearProfile() const { return m_linearProfile; }
    float GetTransferRate() const { return m_transferRate; }
    float GetManualThreshold() const { return m_manualThreshold; }
    uint32_t GetManualTimeMs() const { return m_manualTimeMs; }

    CExecBlock::IAMMenuEntry* AsAMMenuEntry() override { return this; }
    void AttachImage(ControllerImage* image) override { m_image = image; }
    int GetAMModeNotice() const override { return m_modeNotice; }
    void ClearAMModeNotice() override { m_modeNotice = 0; }
    float GetAMIncrement() const override { return m_increment; }
    const std::string* GetAMName() const override { return &m_name; }
    bool GetAMUseAlphanumerics() const override { return m_useAlphanumerics; }
    bool GetAMLockedInManual() const override { return m_lockedInManual; }
    int GetAMDigits() const override { return m_digits; }
    uint8_t GetNetworkMessageId() const override { return m_messageId; }

protected:
    CExecAMBase(uint16_t typeCode, uint32_t outputCount, uint32_t modeOutput, uint32_t valueOutput)
        : CExecNetworkBlock(typeCode, 3, outputCount), m_modeOutput(modeOutput), m_valueOutput(valueOutput)
    {
    }
    bool IsManual() const;
    float Clamp(float value) const;
    // The local station's start: transfer, notices, edges, timer.
    void ResetLocal(uint32_t nowMs);
    // dt in minutes since the last step; false when no time has passed.
    bool Advance(uint32_t nowMs, float& dtMinutes);
    // Starts a bumpless transfer from the current output toward target.
    void StartTransfer(float target, float dtMinutes);
    // The automatic value plus this scan's part of the transfer offset.
    float TransferPart(float dtMinutes);
    // The local station's steps: back to auto starts a transfer; auto follows target; the mode
    // input's edges post notices.
    void StepLocal(float dtMinutes, float autoTarget);
    // In manual, the manual input is taken up and followed by increments.
    void StepManualInput(uint32_t nowMs);
    void PostNotice(int mode);
    void SetAMChanged() const;

    const uint32_t m_modeOutput;
    const uint32_t m_valueOutput;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_increment = 1.0f;
    bool m_bumpless = false;
    bool m_linearProfile = true;
    float m_transferRate = 1.0f;
    bool m_useAlphanumerics = false;
    uint16_t m_digits = 2;
    bool m_lockedInManual = false;
    float m_manualThreshold = 0.0f;
    uint32_t m_manualTimeMs = 0;
    std::string m_name;

    // Run state.
    float m_transferOffset = 0.0f;
    uint32_t m_lastStepMs = 0;
    int32_t m_lastModeInput = 0;
    int32_t m_lastMode = 0;
    float m_manualInputLast = 0.0f;
    bool m_transferDone = true;
    uint8_t m_modeNotice = 0;
    bool m_timerIdle = true;
    uint32_t m_timerStartMs = 0;
    ControllerImage* m_image = nullptr;
};

// The auto/manual station of the A/M menu: output 0 the mode (1.0 manual), output 1 the value;
// input 0 the automatic value, 1 the mode input, 2 the manual input. It may publish its value and
// mode.
class CExecAM final : public CExecOptionalPublisher<CExecAMBase>
{
public:
    static constexpr uint16_t kFullFormController = 180;
    static constexpr uint16_t kLastOldProducer = 197;

    CExecAM();
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;

    int GetAMMode() const override;
    void SetAMMode(int mode) override;
    float GetAMValue() const override { return GetOutputValue(1); }
    // Only in manual: the value clamped to the range.
    void SetAMValue(float value) override;
    // A remote change (message 41 for this message id): a mode notice when bit 15 differs from
    // the mode; with bit 15 set, a ramp toward the requested value.
    void ApplyRemoteChange(uint16_t value) override;

    bool IsRamping() const { return m_remoteRequest == kRemoteRamp; }

private:
    static constexpr uint8_t kRemoteNone = 1;
    static constexpr uint8_t kRemoteRamp = 16;
    void Publish();

    uint8_t m_remoteRequest = kRemoteNone;
    float m_remoteTarget = 0.0f;
    uint32_t m_lastRampMs = 0;
};

// Mirrors and adjusts the A/M station of another station: output 0 the value, 1 the mode (1.0
// manual), 2 no data; inputs as the A/M station, used while there is no data.
class CExecRemoteAMButton final : public CExecRemoteMirror<CExecAMBase>
{
public:
    // In virtual mode at most one change per this interval is delivered.
    static constexpr uint32_t kSendIntervalMs = 999;

    CExecRemoteAMButton();
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    int GetAMMode() const override;
    // The mode request: sent to the owning station unless the change came from it.
    void SetAMMode(int mode) override;
    float GetAMValue() const override { return GetOutputValue(0); }
    // The value request, sent to the owning station.
    void SetAMValue(float value) override;
    // Remote changes are for the owning station, never for a mirror.
    void ApplyRemoteChange(uint16_t /*value*/) override {}

    bool HasPendingSend() const { return m_pendingValueSend || m_pendingModeSend; }

private:
    void Send(uint16_t code, bool isValue, uint8_t mode, float value);
    bool DeliverNow(uint16_t code);

    float m_lastRemoteValue = 0.0f;
    uint32_t m_lastSendMs = 0;
    bool m_pendingValueSend = false;
    bool m_pendingModeSend = false;
    uint8_t m_pendingMode = 23;
    float m_pendingValue = 0.0f;
    bool m_noDataBefore = true;
    bool m_remoteOrigin = false;
    uint32_t m_deviationStartMs = 0;
};

// Their members are defined once, for these stations.
extern template class CExecOptionalPublisher<CExecConstantBase>;
extern template class CExecOptionalPublisher<CExecAMBase>;
extern template class CExecRemoteMirror<CExecConstantBase>;
extern template class CExecRemoteMirror<CExecAMBase>;

class CExecBlockFactory;
void RegisterExecNetworkBlocks(CExecBlockFactory& factory);
