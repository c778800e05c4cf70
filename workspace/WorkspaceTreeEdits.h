#pragma once

#include "workspace/WorkspaceTree.h"

#include <optional>
#include <string>

class CFolder;
class CFolderChild;
class CWorkspace;

inline constexpr int kFolderNameInUse = 28817;
inline constexpr int kNetworkNameInUse = 28832;
inline constexpr int kNetworkNameMissing = 28833;

// How an in-place rename ended: an error to report (0 for none) and whether the editor opens
// again on the item.
struct RenameResult
{
    int m_error = 0;
    bool m_editAgain = false;
    bool m_changed = false;
};

// Which items take an in-place rename: folders and OPC servers in the file tree, networks and
// OPC servers in the network tree.
bool CanRenameInTree(const WorkspaceTreeObject& object, bool fileTree);

// Ends a rename of a file-tree item with text (nothing when the edit was cancelled). An empty or
// cancelled text keeps the item's name, and reopens the editor when that is empty as well; a
// name a sibling's label already has is refused with 28817, a server name any server has with
// 28836. A new name marks the workspace modified, so that closing asks to save it.
RenameResult RenameFileTreeItem(CWorkspace& workspace, const WorkspaceTreeObject& object,
                                const std::optional<std::string>& text);
// The same for the network tree: empty, cancelled or unchanged texts change nothing; a name
// another network has is refused with 28832, a server name any server has with 28836.
RenameResult RenameNetworkTreeItem(CWorkspace& workspace, const WorkspaceTreeObject& object,
                                   const std::optional<std::string>& text);

// What the tree windows ask of the workspace commands when the user renames or drags an item.
class IWorkspaceTreeActions
{
public:
    virtual ~IWorkspaceTreeActions() = default;
    virtual RenameResult RenameTreeItem(const WorkspaceTreeObject& object, bool fileTree,
                                        const std::optional<std::string>& text) = 0;
    virtual bool MoveTreeItem(CFolderChild& dragged, const WorkspaceTreeObject& target) = 0;
};

// Drops a file-tree item on the root (target null) or a folder. Refused (false, nothing changed)
// onto the item itself or anything inside it, onto its own parent, or onto a node.
bool MoveFileTreeItem(CWorkspace& workspace, CFolderChild& dragged, const WorkspaceTreeObject& target);
