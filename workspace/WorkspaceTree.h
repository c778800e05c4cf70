#pragma once

#include <string>
#include <variant>
#include <vector>

class CBroadcastNetwork;
class CBroadcastSignal;
class CFolder;
class CFolderChild;
class CNodeItem;
class CWorkspace;

// What a tree item shows: the workspace at the root, a folder, node, network or signal, or
// nothing for a placeholder.
using WorkspaceTreeObject =
    std::variant<std::monostate, CWorkspace*, CFolder*, CNodeItem*, CBroadcastNetwork*, CBroadcastSignal*>;

// One item of a workspace tree, built from the model without a window: the tree windows only
// copy it into their controls.
struct WorkspaceTreeItem
{
    std::string m_label;
    int m_icon = 0;
    int m_selectedIcon = 0;
    WorkspaceTreeObject m_object;
    bool m_expanded = false; // the object's expanded flag (the root's: the tree's root flag)
    int m_parent = -1;
    std::vector<int> m_children; // indexes, sorted by label
};

// A whole tree as a flat list, the root first: folders nest as deep as a file says, so nothing
// that builds, walks or frees a tree recurses. Empty while no workspace is open.
struct WorkspaceTree
{
    std::vector<WorkspaceTreeItem> m_items;
    // Index of the item showing object, or -1.
    int Find(const WorkspaceTreeObject& object) const;
};

// Icon indexes of the two image lists.
namespace treeicon {
enum File : int
{
    FileRoot = 0,
    Folder = 1,
    FolderOpen = 2,
    FileSchema = 3,
    FileServer = 4,
    FilePlaceholder = 5,
    FileHMI = 6,
    FileSchemaFlagged = 7,
    FileIconCount = 8,
};
enum Network : int
{
    NetRoot = 0,
    Network = 1,
    AnalogSignal = 2,
    DigitalSignal = 3,
    NetSchema = 4,
    NetServer = 5,
    NetPlaceholder = 6,
    NetHMI = 7,
    MixedSignal = 8,
    NetSchemaFlagged = 9,
    NetIconCount = 10,
};
} // namespace treeicon

inline constexpr const char* kNoFilesText = "No files in workspace";
inline constexpr const char* kNoNetworkText = "No network installed";
// Shown in the network tree for a signal whose name is blank; never stored.
inline constexpr const char* kUnnamedSignalText = "(unnamed signal)";

// The file tree: root "Workspace: <name>", top-level nodes and folders with their contents, the
// placeholder when there is nothing; empty when no workspace is open.
WorkspaceTree BuildFileTree(CWorkspace& workspace, bool open);
// The network tree: root "Networks: <name>", networks with their members and signals as the
// four view filters say.
WorkspaceTree BuildNetworkTree(CWorkspace& workspace, bool open);
// A signal's label in the network tree: its name without the qualifier, or the placeholder when
// that is blank.
std::string SignalTreeLabel(const CBroadcastSignal& signal);
// The tree of "Select Workspace Node": every node with icon 3 (top-level ones by full name), the
// folders, everything expanded.
WorkspaceTree BuildNodeChoiceTree(CWorkspace& workspace);
// Sibling order: alphabetical, ignoring case first.
bool TreeLabelLess(const std::string& a, const std::string& b);

// The label a folder or node has in the file tree.
// The folder that holds child, or null for the top level.
CFolder* ParentFolder(const CWorkspace& workspace, const CFolderChild& child);
// Whether child is folder itself or lies somewhere below it.
bool IsInside(const CFolderChild& child, const CFolder& folder);
// The expanded flag of an item's object changes with its branch (workspace, folders, networks,
// nodes in the network tree); signals and placeholders keep none.
void SetTreeExpanded(const WorkspaceTreeObject& object, bool fileTree, bool expanded);
