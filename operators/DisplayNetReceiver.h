#pragma once

#include "operators/DisplayNetBroadcast.h"

// An operator that uses a signal another station publishes, named by its qualified name. The
// three receivers output the value, a mixed word's digital part and a signal-lost flag; the
// remote A/M button and remote constants also send adjustments back to their source.
class CDisplayNetReceiver : public CDisplayOperation, public INetworkOperator
{
public:
    struct Fields
    {
        std::string signalName; // as typed: qualifier, ".", name
        uint8_t medium = kMediumRS485;
        double deadTime = 1000.0;
        float map0 = 0.0f;
        float map100 = 100.0f;
        uint8_t simulationMode = 0;
    };
    static constexpr uint32_t kMaxTimeMs = 28'800'000;
    static constexpr uint32_t kDefaultDeadTime = 1000;

    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    virtual CDisplayNetReceiver& CopyFrom(const CDisplayNetReceiver& other);

    INetworkOperator* GetNetworkOperator() override { return this; }
    Role GetNetworkRole() const override { return Role::receiver; }
    bool IsNetworkEnabled() const override { return true; }
    uint8_t GetCommMedium() const override { return m_medium; }
    uint8_t GetSignalKind() const override { return m_signalKind; }
    void SetMessageId(uint8_t messageId) override { m_messageId = messageId; }
    bool AssignNetworkStation(bool hmiStation, std::optional<uint32_t> channel) override;
    std::string GetQualifiedSignalName() const override;
    void SetNetworkAssignment(uint8_t messageId, uint8_t bitPosition, uint8_t critical) override;

    // False for the receivers; the remote operators send adjustments back to their source.
    virtual bool IsNetworkSender() const { return false; }
    // Stores the HMI mode and sets the listing line count for it.
    virtual void SetHMIMode(bool hmi);
    bool IsHMIMode() const { return m_hmiMode; }

    void Serialize(CArchive& ar) override;
    int GetMemorySize() const override { return kReceiverMemory; }
    int CheckConnections() const override { return 0; }
    bool CanRotatePins() const override { return false; }
    bool HasFlippedPicture() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;
    const IOperatorProperties& Properties() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;

    const std::string& GetSchemaQualifier() const { return m_qualifier; }
    float GetMap0() const { return m_map0; }
    float GetMap100() const { return m_map100; }
    uint8_t GetMessageId() const { return m_messageId; }
    uint8_t GetBitPosition() const { return m_bitPosition; }
    uint8_t IsCritical() const { return m_critical; }
    uint32_t GetDeadTime() const { return m_deadTime; }
    uint8_t GetSimulationMode() const { return m_simulationMode; }
    void SetSignalName(const std::string& typed) { SplitSignalName(typed, m_qualifier, m_name); }
    void SetCommMedium(uint8_t medium) { m_medium = medium; }
    void SetMappings(float map0, float map100)
    {
        m_map0 = map0;
        m_map100 = map100;
    }

    // Where the signal-name row finds the names it offers: the workspace's broadcast signals of
    // the medium and kind on the networks of the document's node (none outside a workspace).
    using SignalNameSource =
        std::vector<std::string> (*)(const CSchemaDoc* document, uint8_t medium, uint8_t kind);
    static void SetSignalNameSource(SignalNameSource source);
    std::vector<std::string> OfferedSignalNames() const;

    Fields CurrentFields() const;
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    static constexpr int kReceiverMemory = 20;

    CDisplayNetReceiver(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs& args,
                        NetSignalKind kind, float map100);

    // The network fields every block of the family carries.
    void FillNetworkBlock(CExecNetworkBlock& block) const;
    // The fields after the operator's own; the remote operators add theirs after it.
    void SerializeReceiverPart(CArchive& ar);
    // Listing lines without and with the HMI mode's "Simulation mode" line.
    virtual int ListingLines(bool hmi) const;
    // Stores the checks shared by every receiver (name, medium, dead time, simulation mode);
    // false when the dead time was refused.
    bool CommitReceiverPart(const std::string& signalName, uint8_t medium, double deadTime,
                            uint8_t simulationMode, PropertyApplyResult& result);

    std::string m_qualifier;
    uint8_t m_medium = kMediumRS485;
    float m_map0 = 0.0f;
    float m_map100 = 100.0f;
    uint8_t m_messageId = 0;
    uint32_t m_deadTime = kDefaultDeadTime;
    uint8_t m_signalKind = 1;
    uint8_t m_critical = 0;
    uint8_t m_bitPosition = 0;
    uint8_t m_simulationMode = 0;
    bool m_hmiMode = false;

private:
    Fields m_typed;
};

class CDisplayAnalogReceiver final : public CDisplayNetReceiver
{
public:
    static constexpr int kTypeCode = 8338;
    explicit CDisplayAnalogReceiver(const DisplayObjectCreateArgs& args);
};

class CDisplayDigitalReceiver final : public CDisplayNetReceiver
{
public:
    static constexpr int kTypeCode = 8339;
    explicit CDisplayDigitalReceiver(const DisplayObjectCreateArgs& args);
};

class CDisplayMixedReceiver final : public CDisplayNetReceiver
{
public:
    static constexpr int kTypeCode = 8344;
    explicit CDisplayMixedReceiver(const DisplayObjectCreateArgs& args);
};

// What a remote A/M button and a remote constant add to a receiver: they send adjustments back
// to the station that owns the signal and wait at most the deviation time for its echo, and their
// faceplate adjustment may be disabled. Their stored forms come only from files with three-pin
// receivers.
class CDisplayRemoteOperator : public CDisplayNetReceiver
{
public:
    using CDisplayNetReceiver::CopyFrom;
    CDisplayNetReceiver& CopyFrom(const CDisplayNetReceiver& other) override;

    bool IsNetworkSender() const override { return true; }
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override
    {
        return CDisplayOperation::ReadPins(ar, table);
    }
    int FixUpAfterLoad(uint32_t fileVersion) override { return CDisplayOperation::FixUpAfterLoad(fileVersion); }

    uint32_t GetDeviationTime() const { return m_deviationTime; }
    bool IsFaceplateDisabled() const { return m_disableFaceplate; }

protected:
    using CDisplayNetReceiver::CDisplayNetReceiver;
    // The deviation and dead times into the remote block CreateSimObject made.
    template <class Block> void FillRemoteTimes(Block& block) const
    {
        block.SetDeviationTimeMs(static_cast<int32_t>(m_deviationTime));
        block.SetDeadTimeMs(static_cast<int32_t>(m_deadTime));
    }
    // Refuses the stored form of a file from before the three-pin receivers (what names the
    // operator), then reads or writes the receiver's part.
    void SerializeRemotePart(CArchive& ar, const char* what);

    uint32_t m_deviationTime = 2500;
    bool m_disableFaceplate = false;
};

// Follows an A/M button of another station and adjusts it. Initial output 0 is the value,
// initial output 1 the state.
class CDisplayRemoteAMButton final : public CDisplayRemoteOperator, public CAMStationPart
{
public:
    static constexpr int kTypeCode = 8340;

    struct Fields
    {
        std::string signalName;
        float initialState = 0.0f;
        float initialValue = 0.0f;
        float minimum = 0.0f;
        float maximum = 100.0f;
        float increment = 0.1f;
        bool bumpless = true;
        uint8_t profile = 1;
        float rate = 60.0f;
        bool alphanumerics = true;
        int32_t digits = 2;
        bool lock = false;
        uint8_t medium = kMediumRS485;
        double deadTime = 1000.0;
        bool stateShown = true;
        bool manualShown = true;
        float threshold = 0.1f;
        double activationTime = 500.0;
        double deviationTime = 2500.0;
        bool disableFaceplate = false;
        uint8_t simulationMode = 0;
    };

    explicit CDisplayRemoteAMButton(const DisplayObjectCreateArgs& args);

    using CDisplayRemoteOperator::CopyFrom;
    CDisplayNetReceiver& CopyFrom(const CDisplayNetReceiver& other) override;

    void Serialize(CArchive& ar) override;
    int GetMemorySize() const override { return kReceiverMemory; }
    int CheckConnections() const override;
    bool IsAMMenuCandidate() const override { return !m_disableFaceplate; }
    int LayOutInputPins(uint16_t side) override;
    int LayOutOutputPins(uint16_t side) override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;
    const IOperatorProperties& Properties() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;

    Fields CurrentFields() const;
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    int ListingLines(bool hmi) const override { return hmi ? 21 : 20; }

private:
    Fields m_typed;
};

// Follows a constant of another station and adjusts it from this station's SET menu. The
// constant value is initial output 0; output 1 is the signal-lost flag.
class CDisplayRemoteConstant : public CDisplayRemoteOperator, public CSetMenuConstantPart
{
public:
    struct Fields
    {
        std::string signalName;
        float value = 1.0f;
        int32_t access = 0;
        float minimum = 0.0f;
        float maximum = 100.0f;
        float increment = 1.0f;
        int32_t digits = 2;
        std::string lowLabel;
        std::string highLabel;
        uint8_t medium = kMediumRS485;
        double deadTime = 1000.0;
        double deviationTime = 2500.0;
        bool disableFaceplate = false;
        uint8_t simulationMode = 0;
    };
    using CDisplayRemoteOperator::CopyFrom;
    CDisplayNetReceiver& CopyFrom(const CDisplayNetReceiver& other) override;

    void Serialize(CArchive& ar) override;
    int GetMemorySize() const override { return kRemoteConstantMemory; }
    bool IsSignalSource() const override { return true; }
    bool CanRotatePins() const override { return true; }
    bool IsSetMenuCandidate() const override { return m_access > 0 && !m_disableFaceplate; }
    void ReadBackSimValue() override;
    int LayOutOutputPins(uint16_t side) override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;
    const IOperatorProperties& Properties() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;

    bool IsDigital() const { return m_signalKind == static_cast<uint8_t>(NetSignalKind::DigitalConstant); }
    float GetValue() const;

    Fields CurrentFields() const;
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    static constexpr int kRemoteConstantMemory = 40;

    CDisplayRemoteConstant(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs& args,
                           NetSignalKind kind, float maximum, const char* lowLabel, const char* highLabel);
    int ListingLines(bool hmi) const override;

private:
    Fields m_typed;
};

class CDisplayRemoteAnalogK final : public CDisplayRemoteConstant
{
public:
    static constexpr int kTypeCode = 8341;
    explicit CDisplayRemoteAnalogK(const DisplayObjectCreateArgs& args);
};

class CDisplayRemoteDigitalK final : public CDisplayRemoteConstant
{
public:
    static constexpr int kTypeCode = 8342;
    explicit CDisplayRemoteDigitalK(const DisplayObjectCreateArgs& args);
};
