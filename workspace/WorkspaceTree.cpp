/*
 * Turns the workspace model into flat lists of labelled items for three views: files, node choice
 * and networks. Each builder adds the root first, then items under parents that already exist, and
 * sorts the siblings once at the end. Items refer to each other by index and to the model by bare
 * pointer, so a tree is a snapshot that must be rebuilt when the model changes. The remaining
 * functions answer questions about folder nesting and write a branch's expanded state back to the
 * model, where the next build reads it.
 */
#include "workspace/WorkspaceTree.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <cctype>

namespace {
// Appends an item and links it to its parent, which must already be in the list; -1 makes a root.
// In an empty tree the root gets index 0, and its first child gets 1 and is entered in the root's
// m_children. Callers keep the index rather than a reference, because a later push_back may move
// the items.
int Add(WorkspaceTree& tree, int parent, std::string label, int icon, int selectedIcon,
        WorkspaceTreeObject object, bool expanded)
{
    WorkspaceTreeItem item;
    item.m_label = std::move(label);
    item.m_icon = icon;
    item.m_selectedIcon = selectedIcon;
    item.m_object = object;
    item.m_expanded = expanded;
    item.m_parent = parent;
    const int index = static_cast<int>(tree.m_items.size());
    tree.m_items.push_back(std::move(item));
    if (parent >= 0)
        tree.m_items[static_cast<size_t>(parent)].m_children.push_back(index);
    return index;
}

// Reorders only the child lists. The items stay where they are, so m_parent and all indexes remain
// valid. It must run after the last Add, since Add puts new children at the end.
void SortSiblings(WorkspaceTree& tree)
{
    for (WorkspaceTreeItem& item : tree.m_items)
        std::stable_sort(item.m_children.begin(), item.m_children.end(), [&tree](int a, int b) {
            return TreeLabelLess(tree.m_items[static_cast<size_t>(a)].m_label,
                                 tree.m_items[static_cast<size_t>(b)].m_label);
        });
}

int FileNodeIcon(const CNodeItem& node, bool topLevel)
{
    switch (node.GetKind()) {
    case NodeKind::HMI:
        return treeicon::FileHMI;
    case NodeKind::OPCServer:
        return treeicon::FileServer;
    default:
        // Inside a folder a flagged schema gets the plain icon; the network tree shows the flag at
        // any level.
        return topLevel && node.GetFlagByte() == 1 ? treeicon::FileSchemaFlagged : treeicon::FileSchema;
    }
}

int NetworkNodeIcon(const CNodeItem& node)
{
    switch (node.GetKind()) {
    case NodeKind::HMI:
        return treeicon::NetHMI;
    case NodeKind::OPCServer:
        return treeicon::NetServer;
    default:
        return node.GetFlagByte() == 1 ? treeicon::NetSchemaFlagged : treeicon::NetSchema;
    }
}

int SignalIcon(uint8_t kind)
{
    switch (static_cast<NetSignalKind>(kind)) {
    case NetSignalKind::Digital:
    case NetSignalKind::DigitalConstant:
        return treeicon::DigitalSignal;
    case NetSignalKind::Mixed:
    case NetSignalKind::AutoManualButton:
        return treeicon::MixedSignal;
    // A kind byte outside the named cases also ends up here, so every signal gets an icon.
    default:
        return treeicon::AnalogSignal;
    }
}

// The view filter that shows a node kind, or -1 for a kind no filter hides.
int FilterOfKind(NodeKind kind)
{
    // The results are indexes into the workspace's m_networkViewFilters, whose entry 3 switches
    // the signals, so these numbers must match that array.
    switch (kind) {
    case NodeKind::Schema:
        return 0;
    case NodeKind::HMI:
        return 1;
    case NodeKind::OPCServer:
        return 2;
    default:
        return -1;
    }
}

// Choice expands every folder, gives all nodes one icon and names top-level nodes in full;
// FileTree follows the model's flags and the node's kind.
enum class NodeLabels
{
    FileTree,
    Choice,
};

// A folder child's item (a folder with everything below it), without recursion.
void AddFileChild(WorkspaceTree& tree, int parent, CFolderChild& child, bool topLevel,
                  NodeLabels labels = NodeLabels::FileTree)
{
    // Folders whose item exists but whose children are still to be added, each with its item
    // index. The last one in is handled first; that order does not show, because siblings are
    // sorted later.
    std::vector<std::pair<int, CFolder*>> pending;
    const bool choice = labels == NodeLabels::Choice;
    auto add = [&tree, &pending, choice](int under, CFolderChild& item, bool top) {
        if (CFolder* folder = item.AsFolder()) {
            const int index = Add(tree, under, folder->m_name, treeicon::Folder, treeicon::FolderOpen, folder,
                                  choice || folder->m_expanded != 0);
            pending.emplace_back(index, folder);
        } else if (CNodeItem* found = item.AsNode()) {
            CNodeItem& node = *found;
            if (choice) {
                Add(tree, under, top ? node.GetFullName() : node.TreeLabel(), treeicon::FileSchema,
                    treeicon::FileSchema, &node, false);
                return;
            }
            const int icon = FileNodeIcon(node, top);
            Add(tree, under, node.TreeLabel(), icon, icon, &node, false);
        }
    };
    add(parent, child, topLevel);
    while (!pending.empty()) {
        // Copied out rather than referenced, because the entry is popped at once and add may push
        // more folders onto the same vector.
        auto [index, folder] = pending.back();
        pending.pop_back();
        for (CFolderChild* inner : folder->Children())
            add(index, *inner, false);
    }
}
} // namespace

// Compares without case, then by length, then by exact bytes, so only identical labels tie. "Pump"
// comes before "pump2" because it is shorter, and "Ab" before "ab" because only the last step
// tells them apart.
bool TreeLabelLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can
        // be.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

int WorkspaceTree::Find(const WorkspaceTreeObject& object) const
{
    // The first match wins if an object is shown more than once, as a node under two networks
    // would be. Placeholders all hold monostate, so looking for that finds nothing.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].m_object == object && !std::holds_alternative<std::monostate>(object))
            return static_cast<int>(i);
    return -1;
}

WorkspaceTree BuildFileTree(CWorkspace& workspace, bool open)
{
    WorkspaceTree tree;
    if (!open)
        return tree;
    const int root = Add(tree, -1, "Workspace: " + workspace.GetName(), treeicon::FileRoot,
                         treeicon::FileRoot, &workspace, workspace.m_fileTreeExpanded != 0);
    // Nodes and folders lying in a folder are skipped here, since AddFileChild reaches them
    // through that folder; otherwise they would appear twice.
    for (int i = 0; i < workspace.GetNodeCount(); ++i)
        if (CNodeItem* node = workspace.GetNode(i); !node->m_inFolder)
            AddFileChild(tree, root, *node, true);
    for (int i = 0; i < workspace.GetFolderCount(); ++i)
        if (CFolder* folder = workspace.GetFolder(i); !folder->m_inFolder)
            AddFileChild(tree, root, *folder, true);
    if (workspace.GetNodeCount() == 0 && workspace.GetFolderCount() == 0)
        Add(tree, root, kNoFilesText, treeicon::FilePlaceholder, treeicon::FilePlaceholder, std::monostate{},
            false);
    SortSiblings(tree);
    return tree;
}

WorkspaceTree BuildNodeChoiceTree(CWorkspace& workspace)
{
    WorkspaceTree tree;
    // An empty workspace gives the root alone, without a placeholder.
    const int root = Add(tree, -1, "Workspace: '" + workspace.GetName() + "'", treeicon::FileRoot,
                         treeicon::FileRoot, &workspace, true);
    for (int i = 0; i < workspace.GetNodeCount(); ++i)
        if (CNodeItem* node = workspace.GetNode(i); !node->m_inFolder)
            AddFileChild(tree, root, *node, true, NodeLabels::Choice);
    for (int i = 0; i < workspace.GetFolderCount(); ++i)
        if (CFolder* folder = workspace.GetFolder(i); !folder->m_inFolder)
            AddFileChild(tree, root, *folder, true, NodeLabels::Choice);
    SortSiblings(tree);
    return tree;
}

std::string SignalTreeLabel(const CBroadcastSignal& signal)
{
    std::string label = signal.GetSignalPart();
    // A broadcaster not named yet still needs an item the user can find it by.
    if (label.find_first_not_of(" \t") == std::string::npos)
        label = kUnnamedSignalText;
    return label;
}

WorkspaceTree BuildNetworkTree(CWorkspace& workspace, bool open)
{
    WorkspaceTree tree;
    if (!open)
        return tree;
    const int root = Add(tree, -1, "Networks: " + workspace.GetName(), treeicon::NetRoot, treeicon::NetRoot,
                         &workspace, workspace.m_networkTreeExpanded != 0);
    const auto& filters = workspace.m_networkViewFilters;
    const bool showSignals = filters[3] != 0;
    for (int n = 0; n < workspace.GetNetworkCount(); ++n) {
        CBroadcastNetwork* network = workspace.GetNetwork(n);
        const int networkItem = Add(tree, root, network->m_name, treeicon::Network, treeicon::Network,
                                    network, network->m_expanded != 0);
        for (CNodeItem* member : network->Members()) {
            if (!member)
                continue;
            const int filter = FilterOfKind(member->GetKind());
            const bool shown = filter < 0 || filters[static_cast<size_t>(filter)] != 0;
            // When the filter hides a member, its signals move up to the network item instead of
            // vanishing. With filters {0, 1, 1, 1} a schema node is left out and its signals stand
            // directly under the network.
            int signalParent = networkItem;
            if (shown) {
                const int icon = NetworkNodeIcon(*member);
                signalParent = Add(tree, networkItem, member->TreeLabel(), icon, icon, member,
                                   member->m_networkTreeExpanded);
            }
            if (!showSignals)
                continue;
            // A member's list can hold signals for several networks, so only those bound to this
            // one are shown here.
            for (const CNodeItem::SignalPtr& signal : member->Signals()) {
                if (signal->m_network != network)
                    continue;
                const int icon = SignalIcon(signal->m_kind);
                Add(tree, signalParent, SignalTreeLabel(*signal), icon, icon, signal.get(), false);
            }
        }
    }
    if (workspace.GetNetworkCount() == 0)
        Add(tree, root, kNoNetworkText, treeicon::NetPlaceholder, treeicon::NetPlaceholder, std::monostate{},
            false);
    SortSiblings(tree);
    return tree;
}

CFolder* ParentFolder(const CWorkspace& workspace, const CFolderChild& child)
{
    // The flag spares top-level children the search through all folders. Null can also mean that
    // the flag is set but no folder lists the child.
    if (!child.m_inFolder)
        return nullptr;
    for (int i = 0; i < workspace.GetFolderCount(); ++i)
        if (workspace.GetFolder(i)->HasChild(&child))
            return workspace.GetFolder(i);
    return nullptr;
}

bool IsInside(const CFolderChild& child, const CFolder& folder)
{
    if (&child == &folder)
        return true;
    // Walks down from the folder with an explicit stack, so deep nesting costs no call depth.
    // Visited folders are not remembered, so the folders must not form a cycle, or a search for an
    // absent child would not end.
    std::vector<const CFolder*> pending{&folder};
    while (!pending.empty()) {
        const CFolder* current = pending.back();
        pending.pop_back();
        for (CFolderChild* inner : current->Children()) {
            if (inner == &child)
                return true;
            if (const CFolder* sub = inner->AsFolder())
                pending.push_back(sub);
        }
    }
    return false;
}

// The workspace keeps a separate root flag for each tree, a folder's flag changes only from the
// file tree, and those of networks and nodes only from the network tree. Any other pairing is
// ignored.
void SetTreeExpanded(const WorkspaceTreeObject& object, bool fileTree, bool expanded)
{
    const uint8_t flag = expanded ? 1 : 0;
    if (auto* ws = std::get_if<CWorkspace*>(&object))
        (fileTree ? (*ws)->m_fileTreeExpanded : (*ws)->m_networkTreeExpanded) = flag;
    else if (auto* folder = std::get_if<CFolder*>(&object); folder && fileTree)
        (*folder)->m_expanded = flag;
    else if (auto* network = std::get_if<CBroadcastNetwork*>(&object); network && !fileTree)
        (*network)->m_expanded = flag;
    else if (auto* node = std::get_if<CNodeItem*>(&object); node && !fileTree)
        (*node)->m_networkTreeExpanded = expanded;
}
