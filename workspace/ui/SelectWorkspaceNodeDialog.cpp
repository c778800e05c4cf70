/*
 * Lets the user pick one node when the same file stands at several places in the workspace. The
 * constructor fills a tree with the workspace's items and selects the first node that
 * IsSelectableNode accepts for the file name. The same test then vetoes selection changes to other
 * items and filters the result of GetChosenNode.
 */
#include "workspace/ui/SelectWorkspaceNodeDialog.h"

#include "platform/ui/WxText.h"
#include "workspace/WorkspaceDialogChecks.h"
#include "workspace/ui/WorkspaceTreeIcons.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// Gives null when the object is a folder, a network or anything else that is not a node.
CNodeItem* NodeOf(const WorkspaceTreeObject& object)
{
    auto* node = std::get_if<CNodeItem*>(&object);
    return node ? *node : nullptr;
}
} // namespace

CSelectWorkspaceNodeDialog::CSelectWorkspaceNodeDialog(wxWindow* parent, CWorkspace& workspace,
                                                       const std::string& fullName)
    : wxDialog(parent, wxID_ANY, "Select Workspace Node", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_fullName(fullName)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(
        this, 444,
        ToWxText(fullName) + " appears multiple times in the workspace panel. Please select the workspace "
                             "node you would like to perform the selected operation on.");
    text->Wrap(360);
    sizer->Add(text, 0, wxALL, 10);
    // The file tree's items and item data, shown only: no editing, dragging or expansion flags.
    auto* tree = new CWorkspaceTreeView(this, true, "ChoiceTree", false);
    tree->SetId(443);
    tree->AssignImageList(CreateFileTreeImages());
    const WorkspaceTree items = BuildNodeChoiceTree(workspace);
    tree->Fill(items);
    tree->ExpandAll();
    m_tree = tree;
    sizer->Add(m_tree, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizer(sizer);
    SetSize(FromDIP(wxSize(400, 360)));

    // The first node of the file, in the order the tree shows.
    std::vector<wxTreeItemId> pending{m_tree->GetRootItem()};
    // Walks the tree depth first with a stack instead of recursion and stops at the first match.
    // When nothing matches, the loop selects nothing.
    while (!pending.empty()) {
        const wxTreeItemId current = pending.back();
        pending.pop_back();
        if (IsSelectableNode(NodeOf(tree->ObjectOf(current)), m_fullName)) {
            m_tree->SelectItem(current);
            m_tree->EnsureVisible(current);
            break;
        }
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree->GetFirstChild(current, cookie); child.IsOk();
             child = m_tree->GetNextChild(current, cookie))
            children.push_back(child);
        // The last element is popped first, so children go in reversed: for A and B the stack gets
        // B, A, and A with everything below it is visited before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // Bound after the search, so filling the tree and making the first selection do not pass
    // through the veto.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGING, &CSelectWorkspaceNodeDialog::OnSelChanging, this);
    CentreOnParent();
}

void CSelectWorkspaceNodeDialog::OnSelChanging(wxTreeEvent& event)
{
    // Only a node of the file may take the selection; anything else leaves it where it was.
    auto* tree = static_cast<CWorkspaceTreeView*>(m_tree);
    if (!IsSelectableNode(NodeOf(tree->ObjectOf(event.GetItem())), m_fullName))
        event.Veto();
}

CNodeItem* CSelectWorkspaceNodeDialog::GetChosenNode() const
{
    auto* tree = static_cast<CWorkspaceTreeView*>(m_tree);
    CNodeItem* node = NodeOf(tree->ObjectOf(tree->GetSelection()));
    // The selection is tested once more, so the caller gets null and never a node that fails the
    // test.
    return IsSelectableNode(node, m_fullName) ? node : nullptr;
}
