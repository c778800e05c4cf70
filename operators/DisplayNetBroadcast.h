#pragma once

#include "operators/NetworkOperatorStations.h"
#include "schema/DisplayOperation.h"
#include "schema/NetworkOperator.h"
#include "schema/NetworkSignalTypes.h"

#include <cstdint>
#include <string>

class CArchive;
class CExecNetworkBlock;
struct DisplayObjectCreateArgs;

// An operator that publishes one signal of its schema on a controller network under its
// qualified name (schema qualifier, ".", name). The three broadcast kinds take the value on input
// 0, a mixed word's digital part on input 1 and an enable on input 2; the constants and the A/M
// button publish their own value when their network access is enabled.
class CDisplayNetBroadcast : public CDisplayOperation, public INetworkOperator
{
public:
    // What the property dialog typed, checked together by CommitTypedFields.
    struct Fields
    {
        std::string name;
        float initialValue = 0.0f;
        uint8_t medium = kMediumRS485;
        uint8_t priority = 0;
        float map0 = 0.0f;
        float map100 = 100.0f;
        bool enableShown = true;
    };
    // Stored text this long or longer is a damaged file.
    static constexpr uint32_t kMaxStoredText = 1024;

    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    // The copy takes a fresh unique id, never the source's.
    virtual CDisplayNetBroadcast& CopyFrom(const CDisplayNetBroadcast& other);

    INetworkOperator* GetNetworkOperator() override { return this; }
    Role GetNetworkRole() const override { return Role::broadcaster; }
    bool IsNetworkEnabled() const override { return true; }
    uint8_t GetCommMedium() const override { return m_medium; }
    uint8_t GetSignalKind() const override { return m_signalKind; }
    void SetMessageId(uint8_t messageId) override { m_messageId = messageId; }
    bool AssignNetworkStation(bool hmiStation, std::optional<uint32_t> channel) override;
    std::string GetQualifiedSignalName() const override;
    void SetNetworkAssignment(uint8_t messageId, uint8_t bitPosition, uint8_t critical) override;
    // The text before the first "."; the whole text when it has none or begins with one.
    void SetSchemaQualifier(const std::string& text) override;
    void SetBroadcastLatency(int32_t ms) override { m_latency = ms; }
    uint32_t GetUniqueId() const override { return m_uniqueId; }
    NetworkBroadcastValues GetBroadcastValues() const override;
    void RenewUniqueId();

    // The broadcast kinds' own behaviour; the constants and the A/M button override it.
    void Serialize(CArchive& ar) override;
    int GetMemorySize() const override { return kBroadcasterMemory; }
    int CheckConnections() const override;
    bool CanRotatePins() const override { return false; }
    bool HasFlippedPicture() const override { return false; }
    int LayOutInputPins(uint16_t side) override;
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;
    const IOperatorProperties& Properties() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;

    const std::string& GetSchemaQualifier() const { return m_qualifier; }
    float GetMap0() const { return m_map0; }
    float GetMap100() const { return m_map100; }
    float GetInitialBroadcastValue() const { return m_initialBroadcast; }
    uint8_t GetPriority() const { return m_priority; }
    uint8_t GetBitPosition() const { return m_bitPosition; }
    uint8_t GetMessageId() const { return m_messageId; }
    int32_t GetBroadcastLatency() const { return m_latency; }
    void SetCommMedium(uint8_t medium) { m_medium = medium; }
    void SetPriority(uint8_t priority) { m_priority = priority; }
    void SetMappings(float map0, float map100)
    {
        m_map0 = map0;
        m_map100 = map100;
    }
    void SetInitialBroadcastValue(float value) { m_initialBroadcast = value; }

    Fields CurrentFields() const;
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    static constexpr int kBroadcasterMemory = 40;

    CDisplayNetBroadcast(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs& args,
                         NetSignalKind kind, float map0, float map100);

    // The fields after the operator's own: written always; a file before 205 has no qualifier and
    // one before 197 four obsolete bytes after the medium.
    void SerializeBroadcastPart(CArchive& ar);
    // What every class of the family does after its reader: a pasted copy is a new broadcaster.
    void RenewIdIfPasted();
    // The network fields every block of the family carries.
    void FillNetworkBlock(CExecNetworkBlock& block) const;

    std::string m_qualifier;
    uint8_t m_medium = kMediumRS485;
    float m_map0 = 0.0f;
    float m_map100 = 100.0f;
    float m_initialBroadcast = 0.0f;
    uint8_t m_messageId = 0;
    uint32_t m_uniqueId = 0;
    int32_t m_latency = 500;
    uint8_t m_signalKind = 1;
    uint8_t m_priority = 0;
    uint8_t m_bitPosition = 0;

private:
    Fields m_typed;
    bool m_renewIdWhenRead = false;
};

class CDisplayAnalogBroadcast final : public CDisplayNetBroadcast
{
public:
    static constexpr int kTypeCode = 8336;
    explicit CDisplayAnalogBroadcast(const DisplayObjectCreateArgs& args);
};

class CDisplayDigitalBroadcast final : public CDisplayNetBroadcast
{
public:
    static constexpr int kTypeCode = 8337;
    explicit CDisplayDigitalBroadcast(const DisplayObjectCreateArgs& args);
};

class CDisplayMixedBroadcast final : public CDisplayNetBroadcast
{
public:
    static constexpr int kTypeCode = 8343;
    explicit CDisplayMixedBroadcast(const DisplayObjectCreateArgs& args);
};

// An adjustable value on one output: the SET menu lists it when it has front-panel access. The
// broadcaster's mappings are its minimum and maximum; its value is initial output 0.
class CDisplayConstant : public CDisplayNetBroadcast, public CSetMenuConstantPart
{
public:
    struct Fields
    {
        std::string name;
        float value = 1.0f;
        int32_t access = 0;
        float minimum = 0.0f;
        float maximum = 100.0f;
        float increment = 1.0f;
        int32_t digits = 2;
        bool network = false;
        uint8_t medium = kMediumRS485;
        uint8_t priority = 0;
        std::string lowLabel;
        std::string highLabel;
    };
    using CDisplayNetBroadcast::CopyFrom;
    CDisplayNetBroadcast& CopyFrom(const CDisplayNetBroadcast& other) override;

    bool IsNetworkEnabled() const override { return m_networkAccess; }
    void Serialize(CArchive& ar) override;
    int GetMemorySize() const override;
    int CheckConnections() const override { return 0; }
    bool IsSignalSource() const override { return true; }
    bool CanRotatePins() const override { return true; }
    bool IsSetMenuCandidate() const override { return m_access > 0; }
    void ReadBackSimValue() override;
    int LayOutInputPins(uint16_t side) override { return CDisplayOperation::LayOutInputPins(side); }
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override
    {
        return CDisplayOperation::ReadPins(ar, table);
    }
    int FixUpAfterLoad(uint32_t fileVersion) override { return CDisplayOperation::FixUpAfterLoad(fileVersion); }
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;
    const IOperatorProperties& Properties() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;

    bool IsDigital() const { return m_signalKind == static_cast<uint8_t>(NetSignalKind::DigitalConstant); }
    float GetValue() const;
    void SetValue(float value);
    void SetNetworkAccess(bool on) { m_networkAccess = on; }

    Fields CurrentFields() const;
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    CDisplayConstant(const OperatorDescriptor& descriptor, const DisplayObjectCreateArgs& args, NetSignalKind kind,
                     float maximum, float initialBroadcast, const char* lowLabel, const char* highLabel);

    bool m_networkAccess = false;

private:
    Fields m_typed;
};

class CDisplayAnalogK final : public CDisplayConstant
{
public:
    static constexpr int kTypeCode = 8196;
    explicit CDisplayAnalogK(const DisplayObjectCreateArgs& args);
};

class CDisplayDigitalK final : public CDisplayConstant
{
public:
    static constexpr int kTypeCode = 8197;
    explicit CDisplayDigitalK(const DisplayObjectCreateArgs& args);
};

// The auto/manual station: input 0 passes to the value output in auto; in manual the A/M menu
// adjusts it. Output 0 tells the mode. Initial output 0 is the initial state, 1 the value.
class CDisplayAM final : public CDisplayNetBroadcast, public CAMStationPart
{
public:
    static constexpr int kTypeCode = 8214;
    static constexpr uint32_t kMaxTimeMs = 28'800'000;

    struct Fields
    {
        std::string name;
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
        bool network = false;
        uint8_t medium = kMediumRS485;
        uint8_t priority = 0;
        bool stateShown = true;
        bool manualShown = true;
        float threshold = 0.1f;
        double activationTime = 500.0;
    };

    explicit CDisplayAM(const DisplayObjectCreateArgs& args);

    using CDisplayNetBroadcast::CopyFrom;
    CDisplayNetBroadcast& CopyFrom(const CDisplayNetBroadcast& other) override;

    bool IsNetworkEnabled() const override { return m_networkAccess; }
    void Serialize(CArchive& ar) override;
    int GetMemorySize() const override;
    int CheckConnections() const override;
    bool IsAMMenuCandidate() const override { return true; }
    int LayOutInputPins(uint16_t side) override;
    int LayOutOutputPins(uint16_t side) override;
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    void DrawExtras(DrawContext&, CPoint) override {}
    const IOperatorProperties& Properties() const override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;

    void SetNetworkAccess(bool on) { m_networkAccess = on; }

    Fields CurrentFields() const;
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    // The station lays its pins out its own way: only their reach sizes a loaded body.
    bool FitsBodyByBaseLayout() const override { return false; }

private:
    // Places every pin by the station's own layout; the visible flags stay as they are.
    void ArrangePins();

    bool m_networkAccess = false;
    Fields m_typed;
};

// Splits a typed signal name at its first "." into the qualifier and the name; without a "." or
// with one at the start the qualifier is empty and the name the whole text.
void SplitSignalName(const std::string& text, std::string& qualifier, std::string& name);
// The qualifier, "." and the name; the name alone without a qualifier.
std::string JoinSignalName(const std::string& qualifier, const std::string& name);
