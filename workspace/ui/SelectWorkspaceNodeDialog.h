#pragma once

#include <string>
#include <wx/dialog.h>

class CNodeItem;
class CWorkspace;
class wxTreeCtrl;
class wxTreeEvent;

// Dialog 225 "Select Workspace Node": a file the workspace holds at several places; only the
// nodes of that file can be chosen. The first of them, in tree order, is chosen at the start.
class CSelectWorkspaceNodeDialog : public wxDialog
{
public:
    CSelectWorkspaceNodeDialog(wxWindow* parent, CWorkspace& workspace, const std::string& fullName);

    CNodeItem* GetChosenNode() const;
    wxTreeCtrl* Tree() const { return m_tree; }

private:
    void OnSelChanging(wxTreeEvent& event);

    std::string m_fullName;
    wxTreeCtrl* m_tree;
};
