/*
 * Carries out renames and drag moves for the workspace's file tree and network tree. Each entry
 * point takes the tree's variant object, narrows it to a folder, node, server or network, and
 * refuses unsuitable ones before touching anything. A rename goes through its name checks first,
 * writes the name last, and hands back a RenameResult telling the caller whether to show an error,
 * reopen the editor or treat the workspace as changed. A move detaches the item from its old
 * folder and then adds it to the new one, with the root standing for "no folder".
 */
#include "workspace/WorkspaceTreeEdits.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/OPCServerNames.h"
#include "workspace/Workspace.h"

namespace {
// Returns null for folders, networks and nodes of another kind, so it serves both as a cast and as
// the test for a server.
CNodeItem* ServerOf(const WorkspaceTreeObject& object)
{
    auto* node = std::get_if<CNodeItem*>(&object);
    return node && (*node)->GetKind() == NodeKind::OPCServer ? *node : nullptr;
}

// The folder or node a file-tree item shows.
CFolderChild* FolderChildOf(const WorkspaceTreeObject& object)
{
    if (auto* folder = std::get_if<CFolder*>(&object))
        return *folder;
    if (auto* node = std::get_if<CNodeItem*>(&object))
        return *node;
    return nullptr;
}

// Compares tree labels rather than stored names, across folders and nodes alike. The item itself
// is skipped, so its present label does not count as a clash.
bool SiblingHasLabel(const CWorkspace& workspace, const CFolderChild& item, const std::string& label)
{
    auto clashes = [&item, &label](const CFolderChild* other) {
        return other != &item && other->TreeLabel() == label;
    };
    if (const CFolder* parent = ParentFolder(workspace, item)) {
        for (const CFolderChild* child : parent->Children())
            if (clashes(child))
                return true;
        return false;
    }
    // Top-level items have no parent to list them. The workspace's own lists also hold items that
    // sit in folders, so m_inFolder filters those out.
    for (int i = 0; i < workspace.GetNodeCount(); ++i)
        if (const CNodeItem* node = workspace.GetNode(i); !node->m_inFolder && clashes(node))
            return true;
    for (int i = 0; i < workspace.GetFolderCount(); ++i)
        if (const CFolder* folder = workspace.GetFolder(i); !folder->m_inFolder && clashes(folder))
            return true;
    return false;
}
} // namespace

bool CanRenameInTree(const WorkspaceTreeObject& object, bool fileTree)
{
    if (ServerOf(object))
        return true;
    return fileTree ? std::holds_alternative<CFolder*>(object)
                    : std::holds_alternative<CBroadcastNetwork*>(object);
}

RenameResult RenameFileTreeItem(CWorkspace& workspace, const WorkspaceTreeObject& object,
                                const std::optional<std::string>& text)
{
    RenameResult result;
    CFolderChild* item = FolderChildOf(object);
    if (!item || !CanRenameInTree(object, true))
        return result;
    const std::string current = item->TreeLabel();
    // A cancelled or empty edit falls back to the present label and still runs through the checks
    // below. An item whose unchanged label clashes with a sibling is therefore refused and
    // reopened.
    const std::string name = text && !text->empty() ? *text : current;
    if (name.empty()) {
        result.m_editAgain = true;
        return result;
    }
    if (SiblingHasLabel(workspace, *item, name)) {
        result.m_error = kFolderNameInUse;
        result.m_editAgain = true;
        return result;
    }
    CNodeItem* server = ServerOf(object);
    if (server && CheckOPCServerName(workspace, name, server) != 0) {
        result.m_error = kOPCServerNameInUse;
        result.m_editAgain = true;
        return result;
    }
    // Comes after the checks on purpose: keeping a name is no change, yet a clashing one must
    // still be reported.
    if (name == current)
        return result;
    if (server) {
        server->m_name = name;
        server->m_modified = 1;
    } else if (CFolder* folder = item->AsFolder()) {
        folder->m_name = name;
        folder->m_modified = 1;
    }
    result.m_changed = true;
    return result;
}

RenameResult RenameNetworkTreeItem(CWorkspace& workspace, const WorkspaceTreeObject& object,
                                   const std::optional<std::string>& text)
{
    RenameResult result;
    if (!text || text->empty() || !CanRenameInTree(object, false))
        return result;
    if (auto* network = std::get_if<CBroadcastNetwork*>(&object)) {
        // Here the unchanged name leaves before the duplicate search, since that loop does not
        // skip the network itself and would report it as its own clash.
        if ((*network)->m_name == *text)
            return result;
        for (int i = 0; i < workspace.GetNetworkCount(); ++i)
            if (workspace.GetNetwork(i)->m_name == *text) {
                result.m_error = kNetworkNameInUse;
                result.m_editAgain = true;
                return result;
            }
        (*network)->SetName(*text);
        result.m_changed = true;
        return result;
    }
    // Cannot be null: CanRenameInTree let through just networks and servers, and networks have
    // returned above.
    CNodeItem* server = ServerOf(object);
    if (server->m_name == *text)
        return result;
    if (CheckOPCServerName(workspace, *text, server) != 0) {
        result.m_error = kOPCServerNameInUse;
        result.m_editAgain = true;
        return result;
    }
    server->m_name = *text;
    server->m_modified = 1;
    result.m_changed = true;
    return result;
}

bool MoveFileTreeItem(CWorkspace& workspace, CFolderChild& dragged, const WorkspaceTreeObject& target)
{
    CFolder* targetFolder = nullptr;
    if (auto* folder = std::get_if<CFolder*>(&target))
        targetFolder = *folder;
    else if (!std::holds_alternative<CWorkspace*>(target))
        return false; // a node, a placeholder or nothing
    CFolder* parent = ParentFolder(workspace, dragged);
    if (targetFolder == parent)
        return false; // its own parent, the root for a top-level item
    if (targetFolder) {
        // A folder moved into its own subtree would form a cycle cut off from the root. With A
        // holding B, dropping A on B is refused, while dropping B on the root is fine.
        if (CFolder* draggedFolder = dragged.AsFolder();
            draggedFolder && IsInside(*targetFolder, *draggedFolder))
            return false;
    }
    // Reached once no refusal is left, so a refused drop leaves the tree untouched. For the root,
    // detaching is the whole move.
    workspace.DetachFromFolders(&dragged);
    if (targetFolder)
        targetFolder->AddChild(&dragged);
    workspace.m_modified = 1;
    return true;
}
