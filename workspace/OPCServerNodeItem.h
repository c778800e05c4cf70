#pragma once

#include "workspace/HeldChannel.h"
#include "workspace/NodeItem.h"

#include <memory>
#include <vector>

class CReceiverSignal;
struct OPCNetworkRecord;

// An OPC-server configuration: the signals it receives and the channel to the server. Neither
// is stored in the workspace file.
class COPCServerNodeItem : public CNodeItem
{
public:
    using ReceiverPtr = std::shared_ptr<CReceiverSignal>;
    static constexpr uint8_t kServerStationId = 126;

    COPCServerNodeItem() = default;
    ~COPCServerNodeItem() override;

    NodeKind GetKind() const override { return NodeKind::OPCServer; }
    COPCServerNodeItem* AsOPCServer() override { return this; }
    // The configuration checks, reported to the message window; always true.
    bool Process(int& errors, int& warnings) override;
    // The record of the membership at the index; an index outside the memberships leaves the
    // record as it was.
    void BuildNetworkRecord(int membershipIndex, OPCNetworkRecord& record) const;
    // One record per membership, in membership order.
    std::vector<OPCNetworkRecord> BuildNetworkRecords() const;
    bool RefreshBroadcastSignals(bool) override { return true; }
    void UpdateMemorySize() override { m_memorySize = -1; }
    bool TakesPointToPointMaster() const override { return true; }
    uint8_t NetworkConfigAttributes(const CBroadcastNetwork* network) const override;
    void ForgetNetwork(const CBroadcastNetwork* network) override;

    int AddReceiver(const ReceiverPtr& receiver);
    CReceiverSignal* GetReceiver(int index) const;
    void RemoveReceiver(const CReceiverSignal* receiver);
    void RemoveAllReceivers();
    bool HasReceiver(const CReceiverSignal* receiver) const;
    void CopyReceiversFrom(const COPCServerNodeItem& other);
    const std::vector<ReceiverPtr>& Receivers() const { return m_receivers; }

    using CNodeItem::SetChannelType;
    using CNodeItem::SetHardwareMode;
    using CNodeItem::SetPort;
    void SetPort(uint8_t port);
    void SetHardwareMode(uint8_t mode);
    void SetChannelType(uint8_t type);
    std::optional<ChannelHandle> GetServerChannel();
    bool HoldsServerChannel() const { return m_serverChannel.IsOpen(); }

    uint8_t m_port = 1;
    uint8_t m_hardwareMode = static_cast<uint8_t>(HardwareMode::MemoryPipe);
    uint8_t m_channelType = static_cast<uint8_t>(NetworkType::PointToPoint);

private:
    std::vector<ReceiverPtr> m_receivers;
    CHeldChannel m_serverChannel;
};
