/*
 * Manages a node's broadcast signals and its memberships, where its settings on a network are
 * kept. JoinNetwork sets up the node's side; LeaveNetwork removes that side before telling the
 * network, and the destructor goes the same way. Getters find the membership by network pointer
 * and answer with a fixed default when there is none; setters go through ChangeMembership, which
 * then does nothing. Signals are shared pointers, so one can belong to two nodes, and a change
 * made through one node shows in the other.
 */
#include "workspace/NodeItem.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/ListAccess.h"
#include "workspace/NodeNetworkInfo.h"
#include "workspace/WorkspaceServices.h"

#include <algorithm>

CNodeItem::CNodeItem() = default;

CNodeItem::~CNodeItem()
{
    // The networks refer to their members: a node going away leaves them all first.
    LeaveAllNetworks();
}

void CNodeItem::LeaveAllNetworks()
{
    // Ends because each call removes at least the last membership, even one whose network is null.
    while (!m_memberships.empty())
        LeaveNetwork(m_memberships.back()->m_network);
}

// The one-sided counterpart of LeaveNetwork: the network is not called back and the node is not
// marked modified. Signals lose their pointer to the network but keep their message ids.
void CNodeItem::ForgetNetwork(const CBroadcastNetwork* network)
{
    std::erase_if(m_memberships, [network](const auto& info) { return info->m_network == network; });
    if (m_primaryNetwork == network)
        m_primaryNetwork = m_memberships.empty() ? nullptr : m_memberships.front()->m_network;
    for (const SignalPtr& signal : m_signals)
        if (signal->m_network == network)
            signal->m_network = nullptr;
}

// Takes over the other node's signals as shared objects, behind any it already has, and replaces
// its own memberships. The other node must be a different one, since the first loop would
// otherwise append to the list it walks.
void CNodeItem::CopyFrom(CNodeItem& other)
{
    m_name = other.m_name;
    m_inFolder = other.m_inFolder;
    for (const SignalPtr& signal : other.m_signals)
        m_signals.push_back(signal);
    LeaveAllNetworks();
    for (const auto& info : other.m_memberships) {
        m_memberships.push_back(std::make_unique<CNodeNetworkInfo>(*info));
        if (info->m_network)
            info->m_network->AddMember(this);
    }
    m_primaryNetwork = other.m_primaryNetwork;
    m_modified = other.m_modified;
}

int CNodeItem::AddBroadcastSignal(const SignalPtr& signal)
{
    if (signal->m_network)
        signal->AssignMessageId(*this);
    m_signals.push_back(signal);
    m_modified = 1;
    return static_cast<int>(m_signals.size()) - 1;
}

CBroadcastSignal* CNodeItem::GetBroadcastSignal(int index) const
{
    return listaccess::ItemAt(m_signals, index);
}

void CNodeItem::RemoveBroadcastSignal(const CBroadcastSignal* signal)
{
    // Walking backwards keeps the remaining indexes valid after an erase, so a signal listed twice
    // is removed twice.
    for (size_t i = m_signals.size(); i-- > 0;) {
        if (m_signals[i].get() != signal)
            continue;
        // Keeps the signal alive past the erase, which may drop the last other reference while
        // m_network is still to be read.
        SignalPtr held = std::move(m_signals[i]);
        m_signals.erase(m_signals.begin() + static_cast<std::ptrdiff_t>(i));
        if (held->m_network)
            held->m_network->BumpVersion();
    }
    m_modified = 1;
}

void CNodeItem::RemoveAllBroadcastSignals()
{
    // No network version is raised here, unlike in RemoveBroadcastSignal.
    m_signals.clear();
    m_modified = 1;
}

CBroadcastSignal* CNodeItem::FindBroadcastSignal(const std::string& name) const
{
    for (const SignalPtr& signal : m_signals)
        if (signal->m_name == name)
            return signal.get();
    return nullptr;
}

// True means that the name was found, even if its id is kNoMessage; when it is not found, id is
// left untouched.
bool CNodeItem::FindSignalMessageId(const std::string& name, uint8_t& id) const
{
    const CBroadcastSignal* signal = FindBroadcastSignal(name);
    if (signal)
        id = signal->m_messageId;
    return signal != nullptr;
}

bool CNodeItem::FindSignalBitPosition(const std::string& name, uint8_t& bit) const
{
    const CBroadcastSignal* signal = FindBroadcastSignal(name);
    if (signal)
        bit = signal->m_bitPosition;
    return signal != nullptr;
}

bool CNodeItem::FindSignalCritical(const std::string& name, uint8_t& critical) const
{
    const CBroadcastSignal* signal = FindBroadcastSignal(name);
    if (signal)
        critical = signal->m_critical;
    return signal != nullptr;
}

int CNodeItem::CountSignalsOnNetwork(const CBroadcastNetwork* network) const
{
    return static_cast<int>(std::count_if(m_signals.begin(), m_signals.end(),
                                          [network](const SignalPtr& s) { return s->m_network == network; }));
}

void CNodeItem::CopyBroadcastSignalsFrom(const CNodeItem& other)
{
    // Makes separate signals that the two nodes can change independently; they start with the
    // network pointer and message id of the originals.
    for (const SignalPtr& signal : other.m_signals)
        m_signals.push_back(std::make_shared<CBroadcastSignal>(*signal));
}

void CNodeItem::ReplaceBroadcastSignals(const std::vector<SignalPtr>& signals)
{
    // The list passed in must not be this node's own, which is emptied before the copying starts.
    RemoveAllBroadcastSignals();
    for (const SignalPtr& signal : signals)
        m_signals.push_back(std::make_shared<CBroadcastSignal>(*signal));
}

// Sets up this node's membership; adding the node to the network's member list is not done here.
// Refuses a null network, one the node is already on, and a full one: 2 stations on a
// point-to-point network, 32 otherwise.
bool CNodeItem::JoinNetwork(CBroadcastNetwork* network)
{
    if (!network || IsOnNetwork(network) ||
        network->GetMemberCount() >= MaxStationsOfNetworkType(network->m_type))
        return false;
    auto info = std::make_unique<CNodeNetworkInfo>();
    info->m_network = network;
    info->m_channelType = network->m_type;
    bool reinitialise = false;
    uint8_t id = network->NextStationId();
    if (network->m_type == static_cast<uint8_t>(NetworkType::PointToPoint)) {
        if (id == netconst::kPointToPointMaster) {
            info->m_stationType = static_cast<uint8_t>(StationType::Master);
            info->m_masterRank = 1;
        } else if (TakesPointToPointMaster()) {
            id = netconst::kPointToPointMaster;
            info->m_stationType = static_cast<uint8_t>(StationType::Master);
            info->m_masterRank = 1;
            // The limit of two leaves at most one member here, so member 0 is the station that
            // gives up the master's place and moves to 127.
            if (CNodeItem* first = network->GetMember(0)) {
                first->SetStationId(network, netconst::kPointToPointSlave);
                first->SetStationType(network, static_cast<uint8_t>(StationType::Slave));
                first->SetMasterRank(network, netconst::kNoCandidate);
            }
            reinitialise = true;
        } else {
            info->m_stationType = static_cast<uint8_t>(StationType::Slave);
            info->m_masterRank = netconst::kNoCandidate;
        }
    } else {
        // An id of 0 is not used for a station: the network reissues its station ids and is asked
        // again.
        if (id == 0) {
            network->ReissueStationIds();
            id = network->NextStationId();
            reinitialise = true;
        }
        info->m_stationType = static_cast<uint8_t>(StationType::Slave);
        // Rank 0 leaves the place in the master order open until RankMasters fills it.
        info->m_masterRank = 0;
    }
    info->m_stationId = id;
    if (m_memberships.empty())
        m_primaryNetwork = network;
    m_modified = 1;
    m_memberships.push_back(std::move(info));
    if (reinitialise)
        WorkspaceHost().ShowNetworkInitialization(network->m_name);
    return true;
}

void CNodeItem::LeaveNetwork(CBroadcastNetwork* network)
{
    // This side first: the network's RemoveMember calls back here and must find nothing to do.
    std::vector<std::unique_ptr<CNodeNetworkInfo>> leaving;
    for (size_t i = m_memberships.size(); i-- > 0;) {
        if (m_memberships[i]->m_network != network)
            continue;
        // Moved out rather than destroyed, so that the membership lives until the function
        // returns, after RemoveMember.
        leaving.push_back(std::move(m_memberships[i]));
        m_memberships.erase(m_memberships.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Ends the callback from RemoveMember, as the first call has already taken the membership out.
    if (leaving.empty())
        return;
    if (m_primaryNetwork == network)
        m_primaryNetwork = m_memberships.empty() ? nullptr : m_memberships.front()->m_network;
    m_modified = 1;
    // The signals keep their network pointer and message id; only the bit position is cleared.
    for (const SignalPtr& signal : m_signals)
        if (signal->m_network == network)
            signal->m_bitPosition = 0;
    if (network)
        network->RemoveMember(this);
}

void CNodeItem::SetPrimaryNetwork(CBroadcastNetwork* network)
{
    if (!IsOnNetwork(network))
        return;
    m_primaryNetwork = network;
    m_modified = 1;
}

CBroadcastNetwork* CNodeItem::GetNetworkAt(int index) const
{
    const CNodeNetworkInfo* info = GetMembership(index);
    return info ? info->m_network : nullptr;
}

CNodeNetworkInfo* CNodeItem::GetMembership(int index) const
{
    return listaccess::ItemAt(m_memberships, index);
}

// Goes by the membership's channel type, which has its own setter, and not by the type of the
// network itself.
CBroadcastNetwork* CNodeItem::GetPointToPointNetwork() const
{
    for (const auto& info : m_memberships)
        if (info->m_channelType == static_cast<uint8_t>(NetworkType::PointToPoint))
            return info->m_network;
    return nullptr;
}

CBroadcastNetwork* CNodeItem::GetRS485Network() const
{
    for (const auto& info : m_memberships)
        if (info->m_channelType == static_cast<uint8_t>(NetworkType::MultiDrop))
            return info->m_network;
    return nullptr;
}

CNodeNetworkInfo* CNodeItem::FindMembership(const CBroadcastNetwork* network) const
{
    // A null argument finds the first membership that is not linked to a network.
    for (const auto& info : m_memberships)
        if (info->m_network == network)
            return info.get();
    return nullptr;
}

// Changes a membership's value and marks the node; a network the node is not on changes nothing.
template <typename Change> void CNodeItem::ChangeMembership(const CBroadcastNetwork* network, Change change)
{
    if (CNodeNetworkInfo* info = FindMembership(network)) {
        change(*info);
        m_modified = 1;
    }
}

// The answer for a non-member, 127, is also the id of a point-to-point slave, so it alone does not
// tell whether the node is on the network.
uint8_t CNodeItem::GetStationId(const CBroadcastNetwork* network) const
{
    const CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->m_stationId : netconst::kNoStation;
}

uint8_t CNodeItem::GetStationType(const CBroadcastNetwork* network) const
{
    const CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->m_stationType : static_cast<uint8_t>(StationType::None);
}

// 0 stands both for a non-member and for a member not ranked yet.
int32_t CNodeItem::GetMasterRank(const CBroadcastNetwork* network) const
{
    const CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->m_masterRank : 0;
}

uint8_t CNodeItem::GetPort(const CBroadcastNetwork* network) const
{
    const CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->m_port : netconst::kDefaultPort;
}

uint8_t CNodeItem::GetHardwareMode(const CBroadcastNetwork* network) const
{
    const CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->m_hardwareMode : static_cast<uint8_t>(HardwareMode::RS485);
}

std::optional<ChannelHandle> CNodeItem::GetNetworkChannel(const CBroadcastNetwork* network)
{
    // A network the node is not on has no channel (a handle of 0 would name a real one).
    CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->GetChannel() : std::nullopt;
}

std::optional<ChannelHandle> CNodeItem::FindNetworkChannel(const CBroadcastNetwork* network)
{
    CNodeNetworkInfo* info = FindMembership(network);
    // The membership is asked only when its port is the default one or it already holds a channel;
    // otherwise the answer is none and no open is attempted.
    if (!info || (info->m_port != netconst::kDefaultPort && !info->HoldsChannel()))
        return std::nullopt;
    return info->GetChannel();
}

// AssignMessageId calls this before GetDigitalBitPosition, with the same network for both. The 0
// for a non-member is an ordinary id, not kNoMessage.
uint8_t CNodeItem::NextDigitalMessageId(const CBroadcastNetwork* network)
{
    CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->NextDigitalMessageId() : 0;
}

uint8_t CNodeItem::GetDigitalBitPosition(const CBroadcastNetwork* network) const
{
    const CNodeNetworkInfo* info = FindMembership(network);
    return info ? info->m_digitalBitCounter : 0;
}

void CNodeItem::SetStationId(const CBroadcastNetwork* network, uint8_t id)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.m_stationId = id; });
}

void CNodeItem::SetStationType(const CBroadcastNetwork* network, uint8_t type)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.m_stationType = type; });
}

void CNodeItem::SetMasterRank(const CBroadcastNetwork* network, int32_t rank)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.m_masterRank = rank; });
}

void CNodeItem::SetPort(const CBroadcastNetwork* network, uint8_t port)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.SetPort(port); });
}

void CNodeItem::SetChannelType(const CBroadcastNetwork* network, uint8_t type)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.SetChannelType(type); });
}

void CNodeItem::SetHardwareMode(const CBroadcastNetwork* network, uint8_t mode)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.SetHardwareMode(mode); });
}

// After this, GetDigitalBitPosition gives 15, the last bit position.
void CNodeItem::ResetDigitalPacking(const CBroadcastNetwork* network)
{
    ChangeMembership(network,
                     [&](CNodeNetworkInfo& info) { info.m_digitalBitCounter = netconst::kLastDigitalBit; });
}

void CNodeItem::CloseNetworkChannel(const CBroadcastNetwork* network)
{
    ChangeMembership(network, [&](CNodeNetworkInfo& info) { info.CloseChannel(); });
}

void CNodeItem::CopyNetworkInfoFrom(const CNodeItem& other)
{
    // Appends without checking for duplicates or telling the networks; the primary network and the
    // modified flag are left as they were.
    for (const auto& info : other.m_memberships)
        m_memberships.push_back(std::make_unique<CNodeNetworkInfo>(*info));
}

void CNodeItem::LinkMembership(int index, CBroadcastNetwork* network)
{
    // Replaces the network pointer alone; a bad index is ignored.
    if (CNodeNetworkInfo* info = GetMembership(index))
        info->m_network = network;
}
