/*
 * Edits an OPC server's network memberships in a private list of rows, so neither the node nor the
 * networks change until ApplyToNode runs. LoadFromNode fills the rows and also remembers the
 * starting networks, which Include consults before it applies a size limit. Include and Exclude
 * then change the rows, and ApplyToNode compares them with the node's memberships, leaving,
 * joining and setting ports as needed. The rows hold plain network pointers, so the networks have
 * to outlive the page's use of them.
 */
#include "workspace/ServerConfigNetworks.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/PreferenceConverters.h"
#include "workspace/ServerConfigText.h"
#include "workspace/Workspace.h"

#include <algorithm>

namespace {
constexpr int kMaxPointToPointMembers = 2;
constexpr int kMaxMultiDropMembers = 32;
} // namespace

void CServerConfigNetworks::LoadFromNode(const CWorkspace& workspace, const COPCServerNodeItem& node)
{
    m_workspace = &workspace;
    m_rows.clear();
    m_atOpening.clear();
    for (int i = 0; i < node.GetMembershipCount(); ++i)
        if (CBroadcastNetwork* network = node.GetNetworkAt(i)) {
            m_rows.push_back({network, node.GetPort(network)});
            m_atOpening.push_back(network);
        }
}

bool CServerConfigNetworks::InList(const CBroadcastNetwork* network) const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [network](const Row& r) { return r.m_network == network; });
}

std::vector<CBroadcastNetwork*> CServerConfigNetworks::AvailableNetworks() const
{
    std::vector<CBroadcastNetwork*> available;
    if (!m_workspace)
        return available;
    for (int i = 0; i < m_workspace->GetNetworkCount(); ++i)
        if (CBroadcastNetwork* network = m_workspace->GetNetwork(i); network && !InList(network))
            available.push_back(network);
    return available;
}

int CServerConfigNetworks::Include(CBroadcastNetwork* network)
{
    if (!network || InList(network))
        return 0;
    // Joining a full network would give two stations one id; the server's own networks stay.
    if (std::find(m_atOpening.begin(), m_atOpening.end(), network) == m_atOpening.end()) {
        if (network->m_type == static_cast<uint8_t>(NetworkType::PointToPoint) &&
            network->GetMemberCount() >= kMaxPointToPointMembers)
            return kRS232NetworkFull;
        // Every type other than point-to-point falls under the limit of 32.
        if (network->m_type != static_cast<uint8_t>(NetworkType::PointToPoint) &&
            network->GetMemberCount() >= kMaxMultiDropMembers)
            return kRS485NetworkFull;
    }
    m_rows.push_back({network, 1});
    return 0;
}

// Sorts and removes duplicates, then erases from the highest index so that the lower ones stay
// right: {3, 1, 3} becomes {1, 3}, and row 3 goes before row 1. Indexes outside the list are
// skipped.
void CServerConfigNetworks::Exclude(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && static_cast<size_t>(*it) < m_rows.size())
            m_rows.erase(m_rows.begin() + *it);
}

std::string CServerConfigNetworks::PortText(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return {};
    const uint8_t port = m_rows[static_cast<size_t>(row)].m_port;
    return port == kNoComPort ? "DEFAULT" : "COM" + std::to_string(port);
}

void CServerConfigNetworks::SetPortText(int row, const std::string& text)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    uint8_t& port = m_rows[static_cast<size_t>(row)].m_port;
    // "COM5" drops its first three characters, reads 5 and passes list index 4 to the converter.
    if (!text.empty() && text.front() == 'D')
        port = kNoComPort;
    else
        port = ComPortFromListIndex(serverconfigtext::WholeNumber(text.size() > 3 ? text.substr(3) : "") - 1);
}

void CServerConfigNetworks::ApplyToNode(COPCServerNodeItem& node) const
{
    // Counts down so that a departure does not shift the memberships still to be looked at.
    for (int i = node.GetMembershipCount(); i-- > 0;) {
        CBroadcastNetwork* network = node.GetNetworkAt(i);
        if (!InList(network))
            node.LeaveNetwork(network);
    }
    for (const Row& row : m_rows) {
        // Membership is recorded on both sides, and the network gets its member only if the node's
        // join succeeded.
        if (!node.IsOnNetwork(row.m_network) && node.JoinNetwork(row.m_network))
            row.m_network->AddMember(&node);
        node.SetPort(row.m_network, row.m_port);
    }
}
