#pragma once

#include <vector>
#include <wx/treectrl.h>

// The first item of the tree, depth first, whose label is exactly this text (not OK when none is).
inline wxTreeItemId FindTreeItem(wxTreeCtrl& tree, const wxString& label)
{
    std::vector<wxTreeItemId> pending{tree.GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        if (tree.GetItemText(item) == label)
            return item;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
             child = tree.GetNextChild(item, cookie))
            pending.push_back(child);
    }
    return {};
}
