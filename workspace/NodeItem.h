#pragma once

#include "comm/TransferRequest.h"
#include "schema/IWorkspaceQueries.h"
#include "workspace/FolderChild.h"
#include "workspace/NetworkTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CBroadcastNetwork;
class CBroadcastSignal;
class CNodeNetworkInfo;

// One workspace entry that can be a station of controller networks: its memberships with every
// per-network value and the broadcast signals it publishes.
class CNodeItem : public CFolderChild, public IWorkspaceQueries
{
public:
    using SignalPtr = std::shared_ptr<CBroadcastSignal>;

    CNodeItem();
    CNodeItem(const CNodeItem&) = delete;
    CNodeItem& operator=(const CNodeItem&) = delete;
    ~CNodeItem() override;

    virtual NodeKind GetKind() const = 0;
    // The OPC-server node behind this node, for the commands only such a node has; null otherwise.
    virtual class COPCServerNodeItem* AsOPCServer() { return nullptr; }
    int32_t ChildKind() const override { return static_cast<int32_t>(GetKind()); }
    virtual std::string GetFullName() const { return m_name; }
    virtual std::string GetTitle() const { return m_name; }
    std::string TreeLabel() const override { return m_name; }
    CNodeItem* AsNode() override { return this; }
    // The stored byte that has the trees draw a schema node with its second icon.
    virtual uint8_t GetFlagByte() const { return 0; }
    virtual bool Process(int& errors, int& warnings) = 0;
    // Rebuilds the signals from the node's file; dropFirst empties the list first, but only once
    // the file has opened, so a node whose file is missing keeps what it had.
    virtual bool RefreshBroadcastSignals(bool dropFirst = false) = 0;
    virtual void UpdateMemorySize() = 0;
    // Point-to-point: an HMI or OPC-server node takes the master's place from a schema.
    virtual bool TakesPointToPointMaster() const { return false; }
    // The attributes byte of this node's station in a network configuration.
    virtual uint8_t NetworkConfigAttributes(const CBroadcastNetwork*) const { return 0; }
    // The node record of the workspace file (the schema kinds append their own tail).
    virtual void Serialize(CArchive& ar);
    // The directory and file name the workspace file stores before the record; false for kinds
    // that have no file.
    virtual bool StoredFileLocation(const std::string&, std::string&, std::string&) const { return false; }
    // The document file of the schema kinds; null for kinds that have none.
    virtual const std::string* DocumentPath() const { return nullptr; }
    virtual void SetDocumentPath(const std::string&) {}
    // Reads what StoredFileLocation writes, seen from the workspace directory.
    virtual void ReadFileLocation(CArchive&, const std::string&) {}
    void CopyFrom(CNodeItem& other);

    // IWorkspaceQueries
    bool HasPointToPointNetwork() const override { return GetPointToPointNetwork() != nullptr; }
    bool HasRS485Network() const override { return GetRS485Network() != nullptr; }
    int CountBroadcastSignals() const override { return static_cast<int>(m_signals.size()); }
    int32_t BroadcastSignalOperatorId(int index) const override;
    void RemoveBroadcastSignalAt(int index) override;
    bool HasSignalForOperator(int32_t operatorId) const override;
    uint8_t PublishBroadcastSignal(const NetworkBroadcastValues& values) override;
    bool FindNetworkSignal(uint8_t medium, const std::string& name, uint8_t& messageId, uint8_t& bitPosition,
                           uint8_t& critical) const override;
    bool FindNetworkSignalKind(uint8_t medium, const std::string& name, uint8_t& kind) const override;
    bool FindOwnSignalMessageId(const std::string& name, uint8_t& messageId) const override
    {
        return FindSignalMessageId(name, messageId);
    }
    int CountMembersWithDuplicateSignal(uint8_t medium, const std::string& name) const override;
    uint8_t StationIdOnMedium(uint8_t medium) const override;
    std::optional<uint32_t> NetworkChannelOnMedium(uint8_t medium) override;
    // The node's network of a medium: point-to-point for RS-232, multi-drop for RS-485.
    CBroadcastNetwork* NetworkOfMedium(uint8_t medium) const;

    // Broadcast signals.
    int AddBroadcastSignal(const SignalPtr& signal);
    CBroadcastSignal* GetBroadcastSignal(int index) const;
    void RemoveBroadcastSignal(const CBroadcastSignal* signal);
    void RemoveAllBroadcastSignals();
    CBroadcastSignal* FindBroadcastSignal(const std::string& name) const;
    bool FindSignalMessageId(const std::string& name, uint8_t& id) const;
    bool FindSignalBitPosition(const std::string& name, uint8_t& bit) const;
    bool FindSignalCritical(const std::string& name, uint8_t& critical) const;
    int CountSignalsOnNetwork(const CBroadcastNetwork* network) const;
    void CopyBroadcastSignalsFrom(const CNodeItem& other);
    // Drops every signal and takes copies of these as they are, message ids included.
    void ReplaceBroadcastSignals(const std::vector<SignalPtr>& signals);
    const std::vector<SignalPtr>& Signals() const { return m_signals; }

    // Networks.
    // False, changing nothing, when the node is on the network already or the network holds as
    // many stations as its kind allows (the workspace file could not be read back otherwise).
    bool JoinNetwork(CBroadcastNetwork* network);
    void LeaveNetwork(CBroadcastNetwork* network);
    // Leaves every network, including memberships no network lists (a damaged file's).
    void LeaveAllNetworks();
    // Forgets a network that is going away: memberships and signal links to it.
    virtual void ForgetNetwork(const CBroadcastNetwork* network);
    void SetPrimaryNetwork(CBroadcastNetwork* network);
    CBroadcastNetwork* GetPrimaryNetwork() const { return m_primaryNetwork; }
    bool IsOnNetwork(const CBroadcastNetwork* network) const { return FindMembership(network) != nullptr; }
    CBroadcastNetwork* GetNetworkAt(int index) const;
    int GetMembershipCount() const { return static_cast<int>(m_memberships.size()); }
    CNodeNetworkInfo* GetMembership(int index) const;
    CBroadcastNetwork* GetPointToPointNetwork() const;
    CBroadcastNetwork* GetRS485Network() const;
    uint8_t GetStationId(const CBroadcastNetwork* network) const;
    uint8_t GetStationType(const CBroadcastNetwork* network) const;
    int32_t GetMasterRank(const CBroadcastNetwork* network) const;
    uint8_t GetPort(const CBroadcastNetwork* network) const;
    uint8_t GetHardwareMode(const CBroadcastNetwork* network) const;
    std::optional<ChannelHandle> GetNetworkChannel(const CBroadcastNetwork* network);
    // The channel the node uses on the network now, without opening one: the default channel for
    // the default port or the channel the membership holds; nothing otherwise.
    std::optional<ChannelHandle> FindNetworkChannel(const CBroadcastNetwork* network);
    uint8_t NextDigitalMessageId(const CBroadcastNetwork* network);
    uint8_t GetDigitalBitPosition(const CBroadcastNetwork* network) const;
    void SetStationId(const CBroadcastNetwork* network, uint8_t id);
    void SetStationType(const CBroadcastNetwork* network, uint8_t type);
    void SetMasterRank(const CBroadcastNetwork* network, int32_t rank);
    void SetPort(const CBroadcastNetwork* network, uint8_t port);
    void SetChannelType(const CBroadcastNetwork* network, uint8_t type);
    void SetHardwareMode(const CBroadcastNetwork* network, uint8_t mode);
    void ResetDigitalPacking(const CBroadcastNetwork* network);
    void CloseNetworkChannel(const CBroadcastNetwork* network);
    void CopyNetworkInfoFrom(const CNodeItem& other);
    // Reading links a membership read from the file to its network directly (no joining rules).
    void LinkMembership(int index, CBroadcastNetwork* network);

    bool m_networkTreeExpanded = true;
    std::string m_name;
    uint8_t m_modified = 0;
    int32_t m_memorySize = 0;

protected:
    CNodeNetworkInfo* FindMembership(const CBroadcastNetwork* network) const;

private:
    template <typename Change> void ChangeMembership(const CBroadcastNetwork* network, Change change);

    std::vector<std::unique_ptr<CNodeNetworkInfo>> m_memberships;
    CBroadcastNetwork* m_primaryNetwork = nullptr;
    std::vector<SignalPtr> m_signals;
};
