#pragma once

#include "workspace/WorkspaceTree.h"

#include <optional>
#include <wx/panel.h>

class CBroadcastNetwork;
class CFolder;
class CNodeItem;
class CTreeViewFile;
class CTreeViewNetwork;
class CWorkspace;
class CWorkspaceTabStrip;
class CWorkspaceTreeView;
class IWorkspaceTreeActions;
class wxSimplebook;

// The docking "Workspace" bar: the network tree on the tab "NetworkView" and the file tree on the
// tab "FileView". It shows the open workspace, hands the selection to the workspace commands and
// pops up the context menu of the item under the mouse; its commands go to the frame.
class CWorkspaceBar : public wxPanel
{
public:
    static constexpr int kNetworkTab = 0;
    static constexpr int kFileTab = 1;

    CWorkspaceBar(wxWindow* parent, wxWindowID id);

    void SetActions(IWorkspaceTreeActions* actions);
    // Rebuilds both trees from the workspace (null: none is open, both trees are hidden).
    void RebuildTrees(CWorkspace* workspace);

    CNodeItem* GetSelectedNode() const;
    CFolder* GetSelectedFolder() const;
    CBroadcastNetwork* GetSelectedNetwork() const;
    // Finds the file-tree item of a folder or node, selects it and opens its label editor.
    void EditItemLabel(const void* object);
    // Rename commands: the label editor on the active tree's selected item.
    void EditSelectedLabel();

    int GetActiveTab() const;
    void SetActiveTab(int tab);
    CWorkspaceTreeView* ActiveView() const;
    // The trees, filled with the model's latest state.
    CTreeViewFile* FileView() const;
    CTreeViewNetwork* NetworkView() const;
    CWorkspaceTabStrip* Tabs() const { return m_tabs; }
    // The context menu the active tree's selected item opens (120 to 126, 129), or 0.
    int SelectedContextMenuId() const;

protected:
    // Wide enough for the network tree's placeholder line and both tab labels.
    wxSize DoGetBestSize() const override;

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void ShowActiveTree();
    // A tree out of sight is filled when it is next asked for: filling measures every label.
    void FillIfPending(int tab) const;

    wxSimplebook* m_book;
    CTreeViewNetwork* m_networkView;
    CTreeViewFile* m_fileView;
    CWorkspaceTabStrip* m_tabs;
    CWorkspace* m_workspace = nullptr;
    mutable std::optional<WorkspaceTree> m_pending[2];
};
