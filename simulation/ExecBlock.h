#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CArchive;
struct ControllerImage;

// One value cell: an IEEE single. Cells are read by the user-interface thread (panels, probes)
// while the simulation thread writes them, so they are atomics used with relaxed ordering; on
// the targets we build for that is a plain 4-byte move.
using ExecValueCell = std::atomic<float>;
static_assert(ExecValueCell::is_always_lock_free);
static_assert(sizeof(ExecValueCell) == 4);

// Execution type codes, as stored in the execution image.
namespace ExecType {
inline constexpr uint16_t kDAConvert = 0;
inline constexpr uint16_t kProbe = 4098;
inline constexpr uint16_t kAnalogInput = 4112;
inline constexpr uint16_t kDigitalInput = 4113;
inline constexpr uint16_t kUnivDigIn = 4114;
inline constexpr uint16_t kAnalogOutput = 4115;
inline constexpr uint16_t kDigitalOutput = 4116;
inline constexpr uint16_t kRelay = 4117;
inline constexpr uint16_t kAM = 4118;
inline constexpr uint16_t kBargraph = 4119;
inline constexpr uint16_t kNumeric = 4120;
inline constexpr uint16_t kAlphaNumeric = 4121;
inline constexpr uint16_t kSound = 4123;
inline constexpr uint16_t kLoopTime = 4124;
inline constexpr uint16_t kResetCounter = 4125;
inline constexpr uint16_t kDigitalSink = 4126;
inline constexpr uint16_t kPIDControl = 4128;
inline constexpr uint16_t kLeadLag = 4129;
inline constexpr uint16_t kSetpointTrack = 4130;
inline constexpr uint16_t kPIDwExternalFeedback = 4131;
inline constexpr uint16_t kUnitConversion = 4144;
inline constexpr uint16_t kCharacterizer = 4145;
inline constexpr uint16_t kMovingAverage = 4146;
inline constexpr uint16_t kTrackHold = 4147;
inline constexpr uint16_t kLimiter = 4148;
inline constexpr uint16_t kRateLimit = 4149;
inline constexpr uint16_t kBias = 4150;
inline constexpr uint16_t kGain = 4151;
inline constexpr uint16_t kHighLowAlarm = 4160;
inline constexpr uint16_t kCompEqual = 4161;
inline constexpr uint16_t kCompNotEqual = 4162;
inline constexpr uint16_t kCompGreater = 4163;
inline constexpr uint16_t kCompGEQ = 4164;
inline constexpr uint16_t kCompLess = 4165;
inline constexpr uint16_t kCompLEQ = 4166;
inline constexpr uint16_t kThreshold = 4167;
inline constexpr uint16_t kAddition = 4176;
inline constexpr uint16_t kSubtraction = 4177;
inline constexpr uint16_t kMultiplication = 4178;
inline constexpr uint16_t kDivision = 4179;
inline constexpr uint16_t kPower = 4180;
inline constexpr uint16_t kExponential = 4181;
inline constexpr uint16_t kNaturalLog = 4182;
inline constexpr uint16_t kConstant = 4183;
inline constexpr uint16_t kAbsoluteValue = 4184;
inline constexpr uint16_t kANDGate = 4192;
inline constexpr uint16_t kORGate = 4193;
inline constexpr uint16_t kNANDGate = 4194;
inline constexpr uint16_t kNORGate = 4195;
inline constexpr uint16_t kNOTGate = 4196;
inline constexpr uint16_t kXORGate = 4197;
inline constexpr uint16_t kXNORGate = 4198;
inline constexpr uint16_t kRSFlipFlop = 4199;
inline constexpr uint16_t kDelay = 4208;
inline constexpr uint16_t kDemux = 4209;
inline constexpr uint16_t kMux = 4210;
inline constexpr uint16_t kRampProfile = 4211;
inline constexpr uint16_t kSigSelect = 4212;
inline constexpr uint16_t kTimer = 4213;
inline constexpr uint16_t kDecimalToBinary = 4214;
inline constexpr uint16_t kBinaryToDecimal = 4215;
inline constexpr uint16_t kCounter = 4216;
inline constexpr uint16_t kABSwitch = 4217;
inline constexpr uint16_t kPWMSignal = 4218;
inline constexpr uint16_t kEdgeTrigger = 4219;
inline constexpr uint16_t kNetBroadcast = 4224;
inline constexpr uint16_t kNetReceiver = 4225;
inline constexpr uint16_t kRemoteAMButton = 4226;
inline constexpr uint16_t kRemoteConstant = 4227;
inline constexpr uint16_t kEventLogTrigger = 4240;
} // namespace ExecType

// The largest finite value the blocks saturate to: 3.4E38 as a single.
inline constexpr float kExecMaxValue = 3.4e38f;

// "On" for a digital reading: any value other than 0.0; a NaN is off.
inline bool IsOn(float value)
{
    return value > 0.0f || value < 0.0f;
}

// Base of the execution blocks: the runnable form of one operator. The block owns its output
// and initial-value cells (fixed addresses for the block's life, since other blocks' inputs
// point at them) and its input links (null = unconnected), not the cells they point at.
class CExecBlock
{
public:
    // What the SET menu asks of one of its entries (constants, set points, remote constants).
    class ISetMenuEntry
    {
    public:
        virtual bool IsConstantDigital() const = 0;
        // Null when the entry has no such label.
        virtual const std::string* GetConstantLowLabel() const = 0;
        virtual const std::string* GetConstantHighLabel() const = 0;
        // 0 none, 1 operator level, 2 engineer level.
        virtual int GetConstantAccessLevel() const = 0;
        virtual float GetConstantIncrement() const = 0;
        virtual float GetConstantValue() const = 0;
        virtual const std::string* GetConstantName() const = 0;
        virtual void SetConstantValue(float value) = 0;
        virtual int GetConstantDigits() const = 0;
        // Network message id and the remote change of a published constant.
        virtual uint8_t GetNetworkMessageId() const = 0;
        virtual void ApplyRemoteChange(uint16_t value) = 0;

    protected:
        ~ISetMenuEntry() = default;
    };

    // What the A/M menu asks of one of its entries (A/M stations, PIDs, remote A/M buttons).
    class IAMMenuEntry
    {
    public:
        // 16 AUTO, 23 MANUAL.
        virtual int GetAMMode() const = 0;
        virtual void SetAMMode(int mode) = 0;
        virtual int GetAMModeNotice() const = 0;
        virtual void ClearAMModeNotice() = 0;
        virtual float GetAMValue() const = 0;
        virtual void SetAMValue(float value) = 0;
        virtual float GetAMIncrement() const = 0;
        virtual const std::string* GetAMName() const = 0;
        virtual bool GetAMUseAlphanumerics() const = 0;
        virtual bool GetAMLockedInManual() const = 0;
        virtual int GetAMDigits() const = 0;
        virtual uint8_t GetNetworkMessageId() const = 0;
        virtual void ApplyRemoteChange(uint16_t value) = 0;

    protected:
        ~IAMMenuEntry() = default;
    };

    CExecBlock(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount);
    virtual ~CExecBlock();
    CExecBlock(const CExecBlock&) = delete;
    CExecBlock& operator=(const CExecBlock&) = delete;

    uint16_t GetTypeCode() const { return m_typeCode; }

    // Starts the block at scan time nowMs. Base: outputs take their initial values, then Step.
    virtual void Reset(uint32_t nowMs);
    // Evaluates the block once for the scheduled scan time nowMs.
    virtual void Step(uint32_t nowMs) = 0;
    // Moves stored time stamps forward by the paused interval. Base: nothing to move.
    virtual void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs);

    // Stream form: the stored initial values, then the block's own fields.
    virtual void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const;
    virtual void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion);

    // Stores the source cell of one input; an index beyond the inputs is ignored.
    virtual void ConnectInput(const ExecValueCell* source, uint32_t index);
    virtual uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const;
    uint32_t GetInputCount() const { return m_inputCount; }
    virtual uint32_t GetStoredOutputCount(uint16_t producerVersion, uint16_t controllerVersion) const;
    uint32_t GetOutputCount() const { return m_outputCount; }

    bool UsesCell(const ExecValueCell* cell) const;
    bool OwnsCell(const ExecValueCell* cell) const;
    // Index of that output cell, or -1.
    int FindOutput(const ExecValueCell* cell) const;
    // An index beyond the outputs is ignored.
    void SetInitialValue(float value, uint32_t index);

    // Hooks for what the compiled schema asks of particular types. The base is none of them.
    // A delay block (4208) can be shortened by one sample, once per ordering, where a loop is cut.
    virtual void ClearLoopCut() {}
    virtual void CutLoop() {}
    virtual ISetMenuEntry* AsSetMenuEntry() { return nullptr; }
    virtual IAMMenuEntry* AsAMMenuEntry() { return nullptr; }
    // The simulated controller, handed at start to the blocks that drive it.
    virtual void AttachImage(ControllerImage* /*image*/) {}

    const ExecValueCell* GetOutputCell(uint32_t index) const { return &m_outputs[index]; }
    ExecValueCell* GetOutputCell(uint32_t index) { return &m_outputs[index]; }
    const ExecValueCell* GetInputLink(uint32_t index) const { return m_inputs[index]; }
    float GetOutputValue(uint32_t index) const { return m_outputs[index].load(std::memory_order_relaxed); }
    float GetInitialValue(uint32_t index) const { return Initial(index); }

    // The stored count of a block whose stream form grew: the old count for a controller below
    // the threshold (producer version 0) or for a producer version from 1 to the producer limit.
    static uint32_t VersionedCount(uint16_t producerVersion, uint16_t controllerVersion, uint32_t fullCount,
                                   uint32_t oldCount, uint16_t controllerThreshold, uint16_t producerLimit);

    // A time stamp moved forward by the interval paused between the two bases, wrapped into the
    // clock range.
    static uint32_t ShiftTimeStamp(uint32_t stampMs, uint32_t oldBaseMs, uint32_t newBaseMs);

protected:
    bool IsConnected(uint32_t index) const { return m_inputs[index] != nullptr; }
    // An unconnected input reads as 0.0.
    float In(uint32_t index) const
    {
        const ExecValueCell* cell = m_inputs[index];
        return cell ? cell->load(std::memory_order_relaxed) : 0.0f;
    }
    float Out(uint32_t index) const { return m_outputs[index].load(std::memory_order_relaxed); }
    void SetOut(uint32_t index, float value) { m_outputs[index].store(value, std::memory_order_relaxed); }
    void SetOutFlag(uint32_t index, bool on) { SetOut(index, on ? 1.0f : 0.0f); }
    float Initial(uint32_t index) const
    {
        return m_outputs[m_outputCount + index].load(std::memory_order_relaxed);
    }
    void SetInitial(uint32_t index, float value)
    {
        m_outputs[m_outputCount + index].store(value, std::memory_order_relaxed);
    }

private:
    // Input links, output cells and initial-value cells share one area of storage: inside the
    // block when they fit (most blocks), else one heap allocation. The scan then touches one
    // place per block, and a small block stays small.
    static constexpr size_t kInlineBytes = 32;

    const ExecValueCell** m_inputs;
    ExecValueCell* m_outputs; // followed by the initial-value cells
    uint32_t m_inputCount;
    uint32_t m_outputCount;
    uint16_t m_typeCode;
    alignas(alignof(void*)) std::byte m_inline[kInlineBytes];
};
