/*
 * Shows a WorkspaceTree in a wxTreeCtrl and turns the user's actions into model edits and frame
 * commands. Fill rebuilds the items from the flat list and attaches to each the model object it
 * stands for; ObjectOf and ItemOf then translate between items and objects. Opening and closing is
 * passed on at once, while renames and drops wait in CallAfter until the control has finished its
 * own event. Because the tree may be refilled around those delayed steps, they carry objects
 * instead of item ids.
 */
#include "workspace/ui/WorkspaceTreeView.h"

#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "res/CommandIds.h"
#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/WorkspaceTreeEdits.h"

#include <wx/toplevel.h>

namespace {
// The tree control owns this data and deletes it with its item. ObjectOf casts to this type
// without a check, so no item may carry data of another type.
class ObjectData : public wxTreeItemData
{
public:
    explicit ObjectData(const WorkspaceTreeObject& object) : m_object(object) {}
    WorkspaceTreeObject m_object;
};

CFolderChild* FolderChildOf(const WorkspaceTreeObject& object)
{
    if (auto* folder = std::get_if<CFolder*>(&object))
        return *folder;
    if (auto* node = std::get_if<CNodeItem*>(&object))
        return *node;
    return nullptr;
}
} // namespace

CWorkspaceTreeView::CWorkspaceTreeView(wxWindow* parent, bool fileTree, const wxString& name,
                                       bool interactive)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE |
                     (interactive ? wxTR_EDIT_LABELS | wxBORDER_NONE : wxBORDER_SUNKEN),
                 wxDefaultValidator, name),
      m_fileTree(fileTree)
{
    if (!interactive)
        return;
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) { OnExpanding(e, true); });
    Bind(wxEVT_TREE_ITEM_COLLAPSING, [this](wxTreeEvent& e) { OnExpanding(e, false); });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CWorkspaceTreeView::OnActivated, this);
    Bind(wxEVT_RIGHT_DOWN, &CWorkspaceTreeView::OnRightDown, this);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CWorkspaceTreeView::OnBeginLabelEdit, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CWorkspaceTreeView::OnEndLabelEdit, this);
    // Only the file tree arranges its items by dragging.
    if (m_fileTree) {
        Bind(wxEVT_TREE_BEGIN_DRAG, &CWorkspaceTreeView::OnBeginDrag, this);
        Bind(wxEVT_TREE_END_DRAG, &CWorkspaceTreeView::OnEndDrag, this);
    }
}

CWorkspaceTreeView::~CWorkspaceTreeView() = default;

void CWorkspaceTreeView::Fill(const WorkspaceTree& tree)
{
    // Expand and Collapse below can raise the same events as a user's click; while this flag is
    // set OnExpanding ignores them, so a refill does not write back to the model.
    m_filling = true;
    Freeze();
    DeleteAllItems();
    // The old ids are invalid now, so a remembered drag source must go too.
    m_dragged = wxTreeItemId();
    if (!tree.m_items.empty()) {
        std::vector<wxTreeItemId> ids(tree.m_items.size());
        const WorkspaceTreeItem& rootItem = tree.m_items.front();
        ids[0] = AddRoot(ToWxText(rootItem.m_label), rootItem.m_icon, rootItem.m_selectedIcon,
                         new ObjectData(rootItem.m_object));
        // Parents come before their children in the list, but siblings must go in label order.
        std::vector<int> pending{0};
        // Each parent taken off the stack gets its children in the order of m_children: for {2,
        // 1}, entry 2 is appended first although 1 comes earlier in the list. A child's id is
        // stored before the child is pushed, so its own children find a valid parent.
        while (!pending.empty()) {
            const int parent = pending.back();
            pending.pop_back();
            for (int child : tree.m_items[static_cast<size_t>(parent)].m_children) {
                const WorkspaceTreeItem& item = tree.m_items[static_cast<size_t>(child)];
                ids[static_cast<size_t>(child)] =
                    AppendItem(ids[static_cast<size_t>(parent)], ToWxText(item.m_label), item.m_icon,
                               item.m_selectedIcon, new ObjectData(item.m_object));
                if (!item.m_children.empty())
                    pending.push_back(child);
            }
        }
        // Expansion waits until the items exist, as an item without children cannot open. Under a
        // closed root the states of the lower items are not applied.
        if (rootItem.m_expanded) {
            for (size_t i = 0; i < tree.m_items.size(); ++i)
                if (!tree.m_items[i].m_children.empty()) {
                    if (tree.m_items[i].m_expanded)
                        Expand(ids[i]);
                    else
                        Collapse(ids[i]);
                }
        } else {
            Collapse(ids[0]);
        }
    }
    Thaw();
    m_filling = false;
}

// An invalid id or an item without data gives a default-constructed object, so callers need no
// check of their own.
WorkspaceTreeObject CWorkspaceTreeView::ObjectOf(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return {};
    const auto* data = static_cast<const ObjectData*>(GetItemData(item));
    return data ? data->m_object : WorkspaceTreeObject{};
}

// Searches depth first and returns the topmost match. Pointers are compared, not followed, so the
// delayed steps can ask whether an object still has an item.
wxTreeItemId CWorkspaceTreeView::ItemOf(const WorkspaceTreeObject& object) const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return {};
    std::vector<wxTreeItemId> pending{root};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        if (ObjectOf(item) == object)
            return item;
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk();
             child = GetNextChild(item, cookie))
            children.push_back(child);
        // Pushed in reverse so that the first child is taken off next: children A, B go on as B,
        // A.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return {};
}

WorkspaceTreeObject CWorkspaceTreeView::SelectedObject() const
{
    return ObjectOf(GetSelection());
}

// True means the item was found and the editor was requested; OnBeginLabelEdit can still veto it.
bool CWorkspaceTreeView::EditObjectLabel(const WorkspaceTreeObject& object)
{
    const wxTreeItemId item = ItemOf(object);
    if (!item.IsOk())
        return false;
    SelectItem(item);
    EnsureVisible(item);
    SetFocus();
    EditLabel(item);
    return true;
}

void CWorkspaceTreeView::EditSelectedLabel()
{
    const wxTreeItemId item = GetSelection();
    if (item.IsOk() && CanRenameInTree(ObjectOf(item), m_fileTree))
        EditLabel(item);
}

void CWorkspaceTreeView::OnExpanding(wxTreeEvent& event, bool expanded)
{
    event.Skip();
    if (m_filling)
        return;
    const WorkspaceTreeObject object = ObjectOf(event.GetItem());
    // A signal in the network tree has nothing to open.
    if (!m_fileTree && std::holds_alternative<CBroadcastSignal*>(object) && expanded) {
        event.Veto();
        return;
    }
    SetTreeExpanded(object, m_fileTree, expanded);
}

// ProcessEvent runs the frame's handler before it returns. The command names no item, so the one
// it is meant for must already be selected.
void CWorkspaceTreeView::SendCommand(int systemId)
{
    wxCommandEvent command(wxEVT_MENU, WxId(systemId));
    command.SetEventObject(this);
    if (wxWindow* frame = wxGetTopLevelParent(this))
        frame->GetEventHandler()->ProcessEvent(command);
}

void CWorkspaceTreeView::OnActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    SelectItem(item);
    const WorkspaceTreeObject object = ObjectOf(item);
    if (auto* node = std::get_if<CNodeItem*>(&object)) {
        SendCommand((*node)->GetKind() == NodeKind::OPCServer ? cmd::ConfigureOPCServer : cmd::OpenNodeFile);
        return;
    }
    if (!m_fileTree && std::holds_alternative<CBroadcastNetwork*>(object)) {
        SendCommand(cmd::NetworkProperties);
        return;
    }
    event.Skip(); // the root and folders open and close
}

// Selects the item under the pointer before the context menu opens, because the menu is chosen
// from the selected item; a click on blank space keeps the selection. Skip lets the control carry
// on with its own handling of the click.
void CWorkspaceTreeView::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk())
        SelectItem(item);
    event.Skip();
}

void CWorkspaceTreeView::OnBeginLabelEdit(wxTreeEvent& event)
{
    if (!CanRenameInTree(ObjectOf(event.GetItem()), m_fileTree))
        event.Veto();
}

void CWorkspaceTreeView::OnEndLabelEdit(wxTreeEvent& event)
{
    // The label shows the model's name: the rename happens after the editor has gone, and the
    // trees are rebuilt from the model when it changed.
    event.Veto();
    const WorkspaceTreeObject object = ObjectOf(event.GetItem());
    const bool cancelled = event.IsEditCancelled();
    const wxString typed = event.GetLabel();
    CallAfter([this, object, cancelled, typed] {
        const wxTreeItemId item = ItemOf(object);
        if (!item.IsOk() || !m_actions)
            return;
        // Stays empty when the edit was cancelled; RenameTreeItem is called even then, so it
        // learns of the cancellation.
        std::optional<std::string> text;
        if (!cancelled) {
            // Text that TypedName turns down never reaches RenameTreeItem: the user sees the
            // refusal and the editor opens again.
            text = TypedName(typed);
            if (!text) {
                ShowTypedNameRefusal(this);
                EditLabel(item);
                return;
            }
        }
        const RenameResult result = m_actions->RenameTreeItem(object, m_fileTree, text);
        if (result.m_editAgain) {
            // The rename may have refilled the tree, which makes the earlier id stale, so the item
            // is looked up afresh.
            const wxTreeItemId again = ItemOf(object);
            if (again.IsOk())
                EditLabel(again);
        }
    });
}

void CWorkspaceTreeView::OnBeginDrag(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || !FolderChildOf(ObjectOf(item)))
        return; // the root and the placeholder stay where they are
    // The end event reports the drop target, so the source has to be kept here. Without Allow the
    // control starts no drag.
    m_dragged = item;
    event.Allow();
}

void CWorkspaceTreeView::OnEndDrag(wxTreeEvent& event)
{
    const wxTreeItemId target = event.GetItem();
    const wxTreeItemId dragged = m_dragged;
    // Cleared before the checks, so a drop on blank space leaves no source behind.
    m_dragged = wxTreeItemId();
    if (!target.IsOk() || !dragged.IsOk())
        return;
    const WorkspaceTreeObject draggedObject = ObjectOf(dragged);
    const WorkspaceTreeObject targetObject = ObjectOf(target);
    // The drop rebuilds the trees: not while the control is still ending its drag.
    CallAfter([this, draggedObject, targetObject] {
        CFolderChild* child = FolderChildOf(draggedObject);
        if (child && m_actions && ItemOf(draggedObject).IsOk())
            m_actions->MoveTreeItem(*child, targetObject);
    });
}
