/*
 * Holds the network tree and the file tree as two pages under one tab strip and answers questions
 * about what is selected in them. RebuildTrees prepares the contents of both trees, but a control
 * is filled when its view is first asked for. Code here should therefore reach a tree through
 * FileView, NetworkView or ActiveView, because the bare members may still be empty. With no
 * workspace open, both trees are hidden.
 */
#include "workspace/ui/WorkspaceBar.h"

#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/ui/WorkspaceMenus.h"
#include "workspace/ui/WorkspaceTabStrip.h"
#include "workspace/ui/WorkspaceTreeIcons.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <algorithm>
#include <memory>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

CWorkspaceBar::CWorkspaceBar(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(200, 200), wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    m_book = new wxSimplebook(this, wxID_ANY);
    m_networkView = new CTreeViewNetwork(m_book);
    m_fileView = new CTreeViewFile(m_book);
    m_networkView->AssignImageList(CreateNetworkTreeImages());
    m_fileView->AssignImageList(CreateFileTreeImages());
    m_book->AddPage(m_networkView, "NetworkView");
    m_book->AddPage(m_fileView, "FileView");
    // The tabs are listed in the order the pages were added, so one index serves the strip and the
    // book alike.
    m_tabs = new CWorkspaceTabStrip(this, {"NetworkView", "FileView"});
    m_tabs->SetChangeHandler([this](int tab) { SetActiveTab(tab); });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_book, 1, wxEXPAND);
    sizer->Add(m_tabs, 0, wxEXPAND);
    SetSizer(sizer);
    // Wide enough for both tab labels whatever the font.
    SetMinSize(wxSize(std::max(125, m_tabs->GetBestSize().x), 125));

    for (CWorkspaceTreeView* view :
         {static_cast<CWorkspaceTreeView*>(m_networkView), static_cast<CWorkspaceTreeView*>(m_fileView)})
        view->Bind(wxEVT_CONTEXT_MENU, &CWorkspaceBar::OnContextMenu, this);
    // The frame's status bar shows the fly-by text of the context menus' commands too.
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
        // Menu highlight events do not climb to parent windows by themselves, so they are handed
        // on. The test against this bar keeps it from sending the event back to itself without
        // end.
        if (wxWindow* frame = wxGetTopLevelParent(this); frame && frame != this)
            frame->GetEventHandler()->ProcessEvent(event);
    });
    ShowActiveTree();
}

wxSize CWorkspaceBar::DoGetBestSize() const
{
    // "No network installed" stands one level below the tree's root: the root's indent and the
    // child's, its icon, the gap to the text and the text, with room for a vertical scroll bar.
    int iconWidth = 16;
    int iconHeight = 16;
    // The 16 by 16 default stands when the tree has no image list.
    if (wxImageList* images = m_networkView->GetImageList())
        images->GetSize(0, iconWidth, iconHeight);
    // With an indent of 15, an icon of 16, a text of 120 and a scroll bar of 17 this gives 30 + 16
    // + 4 + 120 + 17 + 8 = 195.
    const int placeholder = 2 * static_cast<int>(m_networkView->GetIndent()) + iconWidth + 4 +
                            m_networkView->GetTextExtent(kNoNetworkText).x +
                            wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_networkView) + 8;
    return wxSize(std::max({placeholder, m_tabs->GetBestSize().x, 125}), 200);
}

void CWorkspaceBar::SetActions(IWorkspaceTreeActions* actions)
{
    m_networkView->SetActions(actions);
    m_fileView->SetActions(actions);
}

void CWorkspaceBar::RebuildTrees(CWorkspace* workspace)
{
    // Set before ShowActiveTree runs, which shows a tree only when there is a workspace.
    m_workspace = workspace;
    const bool open = workspace != nullptr;
    m_networkView->Hide();
    m_fileView->Hide();
    // No item may outlive the objects of the old model: the tree out of sight is emptied now and
    // filled when it is wanted.
    m_fileView->Fill(WorkspaceTree{});
    m_networkView->Fill(WorkspaceTree{});
    // Both item trees are built right away from the current model; what waits is the slower step
    // of putting them into the controls. Without a workspace an empty tree is left pending.
    m_pending[kFileTab] = open ? BuildFileTree(*workspace, true) : WorkspaceTree{};
    m_pending[kNetworkTab] = open ? BuildNetworkTree(*workspace, true) : WorkspaceTree{};
    // Asks for the active view and so fills that tree at once, while the other stays pending.
    ShowActiveTree();
}

void CWorkspaceBar::FillIfPending(int tab) const
{
    std::optional<WorkspaceTree>& pending = m_pending[tab];
    if (!pending)
        return;
    // The pending tree is moved out and cleared before Fill, so a call that comes back here during
    // the filling finds nothing left to do.
    const WorkspaceTree tree = std::move(*pending);
    pending.reset();
    (tab == kFileTab ? static_cast<CWorkspaceTreeView*>(m_fileView) : m_networkView)->Fill(tree);
}

CTreeViewFile* CWorkspaceBar::FileView() const
{
    FillIfPending(kFileTab);
    return m_fileView;
}

CTreeViewNetwork* CWorkspaceBar::NetworkView() const
{
    FillIfPending(kNetworkTab);
    return m_networkView;
}

void CWorkspaceBar::ShowActiveTree()
{
    // Getting the active view fills it if needed, so the tree has its items before it is shown.
    CWorkspaceTreeView* active = ActiveView();
    for (CWorkspaceTreeView* view :
         {static_cast<CWorkspaceTreeView*>(m_networkView), static_cast<CWorkspaceTreeView*>(m_fileView)})
        view->Show(view == active && m_workspace != nullptr);
    m_book->Layout();
}

int CWorkspaceBar::GetActiveTab() const
{
    return m_book->GetSelection();
}

void CWorkspaceBar::SetActiveTab(int tab)
{
    if (tab != kNetworkTab && tab != kFileTab)
        return;
    // ChangeSelection switches the page without sending page-change events, which SetSelection
    // would send.
    m_book->ChangeSelection(static_cast<size_t>(tab));
    m_tabs->SetSelection(tab);
    ShowActiveTree();
}

CWorkspaceTreeView* CWorkspaceBar::ActiveView() const
{
    return GetActiveTab() == kFileTab ? static_cast<CWorkspaceTreeView*>(FileView())
                                      : static_cast<CWorkspaceTreeView*>(NetworkView());
}

// Looks in whichever tree is active, whereas the folder and network getters below ask their own
// tree even when its tab is hidden.
CNodeItem* CWorkspaceBar::GetSelectedNode() const
{
    const WorkspaceTreeObject object = ActiveView()->SelectedObject();
    auto* node = std::get_if<CNodeItem*>(&object);
    return node ? *node : nullptr;
}

CFolder* CWorkspaceBar::GetSelectedFolder() const
{
    // Goes through FileView, so the question itself may fill a tree that was still pending.
    const WorkspaceTreeObject object = FileView()->SelectedObject();
    auto* folder = std::get_if<CFolder*>(&object);
    return folder ? *folder : nullptr;
}

CBroadcastNetwork* CWorkspaceBar::GetSelectedNetwork() const
{
    const WorkspaceTreeObject object = NetworkView()->SelectedObject();
    auto* network = std::get_if<CBroadcastNetwork*>(&object);
    return network ? *network : nullptr;
}

// Compares the pointer by address and never follows it, so one that matches no folder or node is
// ignored.
void CWorkspaceBar::EditItemLabel(const void* object)
{
    if (!m_workspace || !object)
        return;
    // The item's object is a folder or a node: find which the pointer is.
    WorkspaceTreeObject found;
    for (int i = 0; i < m_workspace->GetFolderCount(); ++i)
        if (m_workspace->GetFolder(i) == object)
            found = m_workspace->GetFolder(i);
    for (int i = 0; i < m_workspace->GetNodeCount(); ++i)
        if (m_workspace->GetNode(i) == object)
            found = m_workspace->GetNode(i);
    if (std::holds_alternative<std::monostate>(found))
        return;
    // The label is edited inside the file tree, so that tab has to be in front before editing
    // starts.
    SetActiveTab(kFileTab);
    FileView()->EditObjectLabel(found);
}

void CWorkspaceBar::EditSelectedLabel()
{
    ActiveView()->EditSelectedLabel();
}

int CWorkspaceBar::SelectedContextMenuId() const
{
    const CWorkspaceTreeView* view = ActiveView();
    return ContextMenuIdFor(view->SelectedObject(), view->IsFileTree());
}

void CWorkspaceBar::OnContextMenu(wxContextMenuEvent& event)
{
    // Opens the menu for the selected item, placed at the mouse or, from the keyboard, near the
    // bar's corner. With no selection there is none.
    CWorkspaceTreeView* view = ActiveView();
    const wxTreeItemId selected = view->GetSelection();
    if (!selected.IsOk())
        return;
    wxPoint where;
    if (event.GetPosition() == wxDefaultPosition) {
        where = wxPoint(5, 5); // from the keyboard: just inside the bar's corner
    } else {
        // Only for the item under the mouse, which the right button has just selected.
        const wxPoint inTree = view->ScreenToClient(event.GetPosition());
        int flags = 0;
        // A click on empty space or on another item does not match the selection, and no menu
        // opens.
        if (view->HitTest(inTree, flags) != selected)
            return;
        where = ScreenToClient(event.GetPosition());
    }
    // PopupMenu does not take ownership, so the pointer frees the menu on return. A null result
    // means this item has no menu.
    std::unique_ptr<wxMenu> menu(CreateWorkspaceContextMenu(
        ContextMenuIdFor(view->ObjectOf(selected), view->IsFileTree()), m_workspace));
    if (menu)
        PopupMenu(menu.get(), where);
}
