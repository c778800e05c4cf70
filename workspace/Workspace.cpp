/*
 * Owns a workspace's nodes, folders and broadcast networks, and keeps the plain pointers between
 * them consistent. The add methods store an item and return its index; the finders hand out
 * pointers that the workspace still owns. Networks list member nodes, nodes and their signals
 * point at networks, and folders list children, so a removal first undoes the links from the other
 * lists and frees the item last. Adding, removing and clearing mark the workspace modified, and
 * IsModified also counts changes flagged on the items themselves.
 */
#include "workspace/Workspace.h"

#include "platform/PathHelpers.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/Folder.h"
#include "workspace/ListAccess.h"
#include "workspace/NodeItem.h"

#include <algorithm>

CWorkspace::CWorkspace() = default;

CWorkspace::~CWorkspace()
{
    DeleteEverything();
}

void CWorkspace::DeleteEverything()
{
    // Networks and nodes point at each other: every link is undone before anything is freed.
    for (auto& network : m_networks)
        network->Clear();
    for (auto& node : m_nodes)
        node->LeaveAllNetworks();
    // Goes over every pair because a signal may still name a network its node has left.
    for (auto& network : m_networks)
        for (auto& node : m_nodes)
            node->ForgetNetwork(network.get());
    m_networks.clear();
    // Folders let go of their children while the nodes still exist; the nodes are freed last.
    for (auto& folder : m_folders)
        folder->Reset();
    m_folders.clear();
    m_nodes.clear();
}

bool CWorkspace::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_networks.begin(), m_networks.end(),
                       [](const auto& n) { return n->m_modified != 0; }) ||
           std::any_of(m_nodes.begin(), m_nodes.end(), [](const auto& n) { return n->m_modified != 0; }) ||
           std::any_of(m_folders.begin(), m_folders.end(), [](const auto& f) { return f->m_modified != 0; });
}

// Sets the flag on every item too, since one item left at 1 would keep IsModified true.
void CWorkspace::SetModified(bool modified)
{
    const uint8_t flag = modified ? 1 : 0;
    m_modified = flag;
    for (auto& network : m_networks)
        network->m_modified = flag;
    for (auto& node : m_nodes)
        node->m_modified = flag;
    for (auto& folder : m_folders)
        folder->m_modified = flag;
}

void CWorkspace::Clear()
{
    m_name.clear();
    DeleteEverything();
    m_folderCounter = 0;
    m_serverCounter = 0;
    // A new workspace starts with both trees open and every kind shown, whatever the last one had.
    m_fileTreeExpanded = 1;
    m_networkTreeExpanded = 1;
    m_networkViewFilters = {1, 1, 1, 1};
    // The emptied workspace counts as changed until SetModified(false) is called.
    m_modified = 1;
}

void CWorkspace::ToggleNetworkViewFilter(int filter)
{
    if (filter < 0 || filter >= static_cast<int>(m_networkViewFilters.size()))
        return;
    // XOR with 1 flips the filter: 1 becomes 0, and 0 becomes 1.
    m_networkViewFilters[static_cast<size_t>(filter)] ^= 1;
    m_modified = 1;
}

void CWorkspace::SetPathName(const std::string& path)
{
    m_path = path;
    m_name = GetFileTitle(path);
}

// Takes ownership; the returned index holds only until a node before it is removed.
int CWorkspace::AddNode(std::unique_ptr<CNodeItem> node)
{
    m_nodes.push_back(std::move(node));
    m_modified = 1;
    return static_cast<int>(m_nodes.size()) - 1;
}

CNodeItem* CWorkspace::GetNode(int index) const
{
    return listaccess::ItemAt(m_nodes, index);
}

// Frees the node, so the caller's pointer is dead afterwards; a pointer that is not in the list
// changes nothing.
void CWorkspace::RemoveNode(CNodeItem* node)
{
    const int index = IndexOfNode(node);
    if (index < 0)
        return;
    // Every network that lists the node drops it, even one its memberships do not name.
    node->LeaveAllNetworks();
    // Repeats because a network may list the same node more than once.
    for (auto& network : m_networks)
        while (network->HasMember(node))
            network->RemoveMember(node);
    if (node->m_inFolder)
        for (auto& folder : m_folders)
            folder->RemoveChild(node);
    m_modified = 1;
    m_nodes.erase(m_nodes.begin() + index);
}

int CWorkspace::IndexOfNode(const CNodeItem* node) const
{
    return listaccess::IndexOf(m_nodes, node);
}

// Full names need not be unique: the first match in list order wins, and CountNodesNamed tells
// whether there are more.
CNodeItem* CWorkspace::FindNode(const std::string& fullName) const
{
    for (const auto& node : m_nodes)
        if (node->GetFullName() == fullName)
            return node.get();
    return nullptr;
}

int CWorkspace::CountNodesNamed(const std::string& fullName) const
{
    return static_cast<int>(std::count_if(m_nodes.begin(), m_nodes.end(),
                                          [&](const auto& node) { return node->GetFullName() == fullName; }));
}

void CWorkspace::RefreshAllNodes()
{
    for (auto& node : m_nodes)
        node->RefreshBroadcastSignals();
}

int CWorkspace::AddFolder(const CFolder& folderTemplate)
{
    auto folder = std::make_unique<CFolder>();
    folder->CopyFrom(folderTemplate);
    m_folders.push_back(std::move(folder));
    m_modified = 1;
    return static_cast<int>(m_folders.size()) - 1;
}

CFolder* CWorkspace::GetFolder(int index) const
{
    return listaccess::ItemAt(m_folders, index);
}

int CWorkspace::IndexOfFolder(const CFolder* folder) const
{
    return listaccess::IndexOf(m_folders, folder);
}

// Detaches the folder from its parent, walks its subtree with a stack, then removes the nodes
// found and last the folders.
void CWorkspace::RemoveFolder(CFolder* folder)
{
    if (IndexOfFolder(folder) < 0)
        return;
    DetachFromFolders(folder);
    // The folder and everything below it, last child first, without recursion: nesting comes
    // from the file and may be deep.
    // Which children are this workspace's folders is looked up in one sorted list, and the doomed
    // folders leave the list in one pass, so that a long chain costs n log n, not n squared.
    std::vector<const CFolderChild*> folders;
    folders.reserve(m_folders.size());
    for (const auto& f : m_folders)
        folders.push_back(f.get());
    std::sort(folders.begin(), folders.end());
    const auto isFolder = [&folders](const CFolderChild* child) {
        return std::binary_search(folders.begin(), folders.end(), child);
    };
    std::vector<CFolder*> pending{folder};
    std::vector<const CFolder*> doomed;
    std::vector<CNodeItem*> doomedNodes;
    std::vector<CFolderChild*> children;
    while (!pending.empty()) {
        CFolder* current = pending.back();
        pending.pop_back();
        doomed.push_back(current);
        // Works on a copy, since RemoveChild changes the list being walked.
        children.assign(current->Children().begin(), current->Children().end());
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CFolderChild* child = *it;
            current->RemoveChild(child);
            // Only a pointer found among this workspace's folders may be cast to CFolder; a child
            // that is neither folder nor node here is just detached.
            if (isFolder(child))
                pending.push_back(static_cast<CFolder*>(child));
            else if (const int nodeIndex = listaccess::IndexOf(m_nodes, child); nodeIndex >= 0)
                doomedNodes.push_back(m_nodes[static_cast<size_t>(nodeIndex)].get());
        }
    }
    // RemoveNode also takes each node out of its networks before freeing it.
    for (CNodeItem* node : doomedNodes)
        RemoveNode(node);
    std::sort(doomed.begin(), doomed.end());
    // Frees the folders, already emptied by the walk; binary_search needs the sorting done just
    // above.
    std::erase_if(m_folders,
                  [&doomed](const auto& f) { return std::binary_search(doomed.begin(), doomed.end(), f.get()); });
    m_modified = 1;
}

void CWorkspace::DetachFromFolders(CFolderChild* child)
{
    // A child with no folder mark skips the search through every folder.
    if (!child->m_inFolder)
        return;
    for (auto& folder : m_folders)
        folder->RemoveChild(child);
}

int CWorkspace::AddNetwork(const CBroadcastNetwork& networkTemplate)
{
    auto network =
        std::make_unique<CBroadcastNetwork>(networkTemplate.m_version, networkTemplate.m_networkId);
    network->CopyFrom(networkTemplate);
    m_networks.push_back(std::move(network));
    m_modified = 1;
    return static_cast<int>(m_networks.size()) - 1;
}

CBroadcastNetwork* CWorkspace::GetNetwork(int index) const
{
    return listaccess::ItemAt(m_networks, index);
}

// With duplicate names this returns the first, whereas RemoveNetwork by name removes the last: for
// A, B, A they pick indexes 0 and 2.
CBroadcastNetwork* CWorkspace::FindNetwork(const std::string& name) const
{
    for (const auto& network : m_networks)
        if (network->m_name == name)
            return network.get();
    return nullptr;
}

int CWorkspace::IndexOfNetwork(const CBroadcastNetwork* network) const
{
    return listaccess::IndexOf(m_networks, network);
}

void CWorkspace::RemoveNetwork(const std::string& name)
{
    for (size_t i = m_networks.size(); i-- > 0;)
        if (m_networks[i]->m_name == name) {
            RemoveNetwork(m_networks[i].get());
            return;
        }
}

// Compares pointers before touching the network, so one that is not in the list is ignored.
void CWorkspace::RemoveNetwork(CBroadcastNetwork* network)
{
    for (size_t i = m_networks.size(); i-- > 0;) {
        if (m_networks[i].get() != network)
            continue;
        network->Clear();
        // Signals keep their network after their node left it; they must not keep a freed one.
        for (auto& node : m_nodes)
            node->ForgetNetwork(network);
        m_networks.erase(m_networks.begin() + static_cast<std::ptrdiff_t>(i));
        m_modified = 1;
        return;
    }
}

// Covers every node with this name; with bump set, a network shared by two such nodes has its
// version bumped once for each.
void CWorkspace::RefreshNetworksOfNode(const std::string& fullName, bool bump)
{
    for (auto& node : m_nodes) {
        if (node->GetFullName() != fullName)
            continue;
        for (int i = 0; i < node->GetMembershipCount(); ++i) {
            CBroadcastNetwork* network = node->GetNetworkAt(i);
            if (!network)
                continue;
            network->RefreshMembers();
            if (bump)
                network->BumpVersion();
        }
    }
}

// Appends to names without clearing it, so the results of several calls can be gathered; a name
// already there is not added again. The signals come from all members of the node's networks of
// that medium, not just from the node itself.
void CWorkspace::CollectSignalNames(std::vector<std::string>& names, const std::string& nodeFullName,
                                    uint8_t medium, uint8_t kind) const
{
    for (const auto& node : m_nodes) {
        if (node->GetFullName() != nodeFullName)
            continue;
        for (int i = 0; i < node->GetMembershipCount(); ++i) {
            const CBroadcastNetwork* network = node->GetNetworkAt(i);
            if (!network || network->m_type != medium)
                continue;
            for (const CNodeItem* member : network->Members())
                for (const auto& signal : member->Signals())
                    if (signal->m_medium == medium && signal->m_kind == kind &&
                        std::find(names.begin(), names.end(), signal->m_name) == names.end())
                        names.push_back(signal->m_name);
        }
    }
}
