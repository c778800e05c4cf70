#pragma once

#include "platform/AtomicFile.h"
#include "workspace/NetworkTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CBroadcastSignal;
class CNodeItem;

// One controller network of the workspace: its stations with their ids and master ranks, the
// message ids of the signals published on it, and the version that tells a controller whether
// its configuration is current.
class CBroadcastNetwork
{
public:
    CBroadcastNetwork();
    explicit CBroadcastNetwork(const std::string& name);
    // An empty network of that id and version (the export's stand-in for a missing network).
    CBroadcastNetwork(uint16_t version, uint32_t id);
    CBroadcastNetwork(const CBroadcastNetwork&) = delete;
    CBroadcastNetwork& operator=(const CBroadcastNetwork&) = delete;
    ~CBroadcastNetwork();

    // Identity and version.
    void NewNetworkId();
    void BumpVersion();
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_name; }
    void SetDefaults();
    // Every field but the member list.
    void CopyFrom(const CBroadcastNetwork& other);

    // Members.
    // The node's index, or -1 when it is refused: a node that has not joined or is listed
    // already, or one more station than the network's kind allows (which then leaves again).
    int AddMember(CNodeItem* node);
    void RemoveMember(CNodeItem* node);
    void RemoveAllMembers();
    void Clear();
    CNodeItem* GetMember(int index) const;
    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    const std::vector<CNodeItem*>& Members() const { return m_members; }
    bool HasMember(const CNodeItem* node) const;
    uint8_t GetStationIdAt(int index) const;
    uint8_t GetStationIdOf(const CNodeItem* node) const;
    uint8_t GetStationTypeAt(int index) const;
    // Reading appends the members the file lists, without the joining rules.
    void LinkMember(CNodeItem* node) { m_members.push_back(node); }

    // Station ids and ranking.
    uint8_t NextStationId();
    void ReissueStationIds();
    void UpdateMasterRanking();
    void AssignMasterRanking(bool keep);
    bool RankMasters(bool keep);

    // Message ids and signals.
    uint32_t NewMessageId();
    bool HasMessageIdOverflow() const { return m_messageIdOverflow != 0; }
    void ReissueMessageIds();
    void SetCriticalLatency(int32_t ms);
    CBroadcastSignal* FindBroadcastSignal(const std::string& name) const;
    uint8_t GetSignalBitPosition(const std::string& name) const;
    uint8_t IsSignalCritical(const std::string& name) const;
    int CountCriticalSignals() const;
    int CountNonCriticalSignals() const;
    int CountSignals() const;
    void RefreshMembers();

    // Files for the controllers. 0 or 28761; a table in which two messages would share an id
    // is not written and error names the network and both signals.
    // Files that only go with a request to a controller need no flush to the disk (Transient).
    int WriteBroadcastTableFile(const std::string& path, bool critical, std::string* error = nullptr,
                                SaveDurability durability = SaveDurability::Durable) const;
    // Fails (error says why) rather than leave out a member the configuration cannot hold.
    int WriteNetworkConfigFile(const std::string& path, std::string* error = nullptr,
                               SaveDurability durability = SaveDurability::Durable) const;
    // The first pair of signals that would share a message id in either table, as a sentence;
    // processing and export ask before they write.
    std::optional<std::string> FindMessageIdClash() const;

    void Serialize(CArchive& ar);

    uint8_t m_expanded = 1;
    std::string m_name;
    uint8_t m_modified = 0;
    int32_t m_criticalLatency = 100;
    uint8_t m_type = static_cast<uint8_t>(NetworkType::MultiDrop);
    uint8_t m_speedIndex = '0';
    uint32_t m_networkId = 0;
    uint16_t m_version = 0;
    uint8_t m_stationIdCounter = 0;
    uint8_t m_messageIdCounter = 0;
    uint8_t m_messageIdsStarted = 0;

private:
    bool CollectTable(bool critical, class CBroadcastTable* table, std::string* clash) const;

    std::vector<CNodeItem*> m_members;
    uint8_t m_messageIdOverflow = 0;
    bool m_reissuing = false;
};
