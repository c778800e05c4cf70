#pragma once

#include "workspace/WorkspaceTree.h"

#include <wx/treectrl.h>

class IWorkspaceTreeActions;

// One of the bar's two trees. Each item carries the model object it shows; the items are thrown
// away and built again from the model after every change, so no item outlives its object.
class CWorkspaceTreeView : public wxTreeCtrl
{
public:
    // A tree that only shows (interactive false) keeps the model's flags and takes no edits.
    CWorkspaceTreeView(wxWindow* parent, bool fileTree, const wxString& name, bool interactive = true);
    ~CWorkspaceTreeView() override;

    bool IsFileTree() const { return m_fileTree; }
    void SetActions(IWorkspaceTreeActions* actions) { m_actions = actions; }
    // Replaces every item with the tree's, expanded as the model's flags say.
    void Fill(const WorkspaceTree& tree);
    WorkspaceTreeObject ObjectOf(const wxTreeItemId& item) const;
    // The item showing object, depth first from the root; invalid when none does.
    wxTreeItemId ItemOf(const WorkspaceTreeObject& object) const;
    WorkspaceTreeObject SelectedObject() const;
    // Selects the item of object, focuses the tree and opens the label editor.
    bool EditObjectLabel(const WorkspaceTreeObject& object);
    void EditSelectedLabel();

private:
    void OnExpanding(wxTreeEvent& event, bool expanded);
    void OnActivated(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void SendCommand(int systemId);

    bool m_fileTree;
    bool m_filling = false;
    IWorkspaceTreeActions* m_actions = nullptr;
    wxTreeItemId m_dragged;
};

// The file tree: folders, schema, HMI and OPC-server files; drag and drop into folders.
class CTreeViewFile : public CWorkspaceTreeView
{
public:
    explicit CTreeViewFile(wxWindow* parent) : CWorkspaceTreeView(parent, true, "FileView") {}
};

// The network tree: networks, their stations and the signals they publish.
class CTreeViewNetwork : public CWorkspaceTreeView
{
public:
    explicit CTreeViewNetwork(wxWindow* parent) : CWorkspaceTreeView(parent, false, "NetworkView") {}
};
