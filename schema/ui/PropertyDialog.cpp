/*
 * Runs a modeless window that edits an operator's properties in a scrolling grid. The properties,
 * their controls, the control kinds and the layout rows share one index. LayOutControls recomputes
 * the layout and moves the controls whenever the size, scroll position or label width changes, and
 * painting draws frames and labels from that same layout. OK copies the controls into the
 * properties, has them applied and closes through the operator. The handle returned by Open ends
 * the window when it is destroyed.
 */
#include "schema/ui/PropertyDialog.h"

#include "platform/HelpGuide.h"
#include "platform/StringTable.h"
#include "platform/ui/WxText.h"
#include "res/ArtworkTable.h"
#include "schema/DisplayOperation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int kHelpId = 9;
// Room an edit needs around its text, and the narrowest edit.
constexpr int kEditTextPadding = 24;
constexpr int kMinimumEditWidth = 80;
// Caption and borders the window manager adds around the client area.
constexpr int kWindowDecoration = 64;

// Ties the window's life to the handle. The weak reference becomes null if the window is destroyed
// first, as PressCancel does once detached, so both methods test it before use.
class CPropertyDialogHandle : public IPropertyDialog
{
public:
    explicit CPropertyDialogHandle(CPropertyDialog* dialog) : m_dialog(dialog) {}
    ~CPropertyDialogHandle() override
    {
        if (CPropertyDialog* dialog = m_dialog.get()) {
            // Detaching comes first because the window outlives this destructor for a while, and a
            // late paint or key must not reach the operator through m_owner.
            dialog->DetachOwner();
            // Deferred until the event in hand is handled, so OK may close its own dialog.
            dialog->Hide();
            dialog->Destroy();
        }
    }
    void Raise() override
    {
        if (CPropertyDialog* dialog = m_dialog.get()) {
            // A minimized window has to be restored first, or raising it would not bring its
            // contents back.
            dialog->Iconize(false);
            dialog->Show();
            dialog->Raise();
        }
    }

private:
    wxWeakRef<CPropertyDialog> m_dialog;
};

// Negative sizes become 0. This matters for SetSize, where wxWidgets reads a width or height of -1
// as a default and not as a size.
wxRect ToWx(const CRect& r)
{
    return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}
} // namespace

CPropertyDialog::CPropertyDialog(CDisplayOperation& owner, PropertyList properties)
    : wxDialog(nullptr, wxID_ANY, "Operation Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_owner(&owner), m_properties(std::move(properties)), m_typeCode(owner.GetTypeId())
{
    // The font is set before the controls exist because child windows inherit it on creation. Text
    // measuring and the dialog units in OpeningClientSize depend on it too.
    SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    // With this style wxWidgets does not erase the background, so OnPaint has to clear the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateControls();
    // This must follow CreateControls, since the opening size is measured from the controls and
    // from the row height found there.
    SetClientSize(OpeningClientSize());
    const CPoint minimum = PropertyDialogLayout::MinimumClientSize(PictureSize());
    SetMinClientSize(wxSize(minimum.x, minimum.y));
    Bind(wxEVT_PAINT, &CPropertyDialog::OnPaint, this);
    Bind(wxEVT_SIZE, &CPropertyDialog::OnSize, this);
    // The wheel scrolls the grid wherever the pointer is in the dialog (a value under it never
    // changes by accident).
    Bind(wxEVT_MOUSEWHEEL, &CPropertyDialog::OnMouseWheel, this);
    for (wxWindow* control : m_controls)
        control->Bind(wxEVT_MOUSEWHEEL, &CPropertyDialog::OnMouseWheel, this);
    Bind(wxEVT_SCROLL_LINEUP, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_TOP, &CPropertyDialog::OnScroll, this);
    Bind(wxEVT_SCROLL_BOTTOM, &CPropertyDialog::OnScroll, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CPropertyDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CPropertyDialog::OnCharHook, this);
    // OnSize was bound after the size was set, so the first layout is requested here. The label
    // width is still 0 at this point; the first paint measures it and lays out again.
    LayOutControls();
}

CPoint CPropertyDialog::PictureSize() const
{
    const ArtworkEntry* art = FindArtwork(m_typeCode);
    // A type code without artwork counts as a picture of 0 by 0, so callers need no special case.
    return art ? CPoint{art->propertyWidth, art->propertyHeight} : CPoint{0, 0};
}

// Opens showing every row up to the screen's height, with room for the longest label and value;
// the desktop's controls are taller and wider than the original's, which left three rows and
// cut-off texts at the original fixed size of 200 by 140 dialog units.
wxSize CPropertyDialog::OpeningClientSize()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int widestLabel = 0;
    for (const auto& p : m_properties)
        widestLabel = std::max(widestLabel, dc.GetTextExtent(ToWxText(p->GetLabel())).x);
    int widestValue = 0;
    for (wxWindow* control : m_controls) {
        int width = control->GetBestSize().x;
        // An edit's best size does not follow its text; the value itself must fit.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
            width = std::max(kMinimumEditWidth, dc.GetTextExtent(edit->GetValue()).x + kEditTextPadding);
        widestValue = std::max(widestValue, width);
    }
    const wxSize original = ConvertDialogToPixels(wxSize(200, 140));
    // The client area of the display the dialog is on leaves out task bars and the like. The
    // decoration is taken off below because the result is a client size: a usable height of 1080
    // leaves 1016.
    const wxRect screen = wxDisplay(this).GetClientArea();
    const CPoint size = PropertyDialogLayout::OpeningClientSize(
        PictureSize(), static_cast<int>(m_properties.size()), m_rowHeight, widestLabel, widestValue,
        CPoint{original.x, original.y},
        CPoint{screen.width - kWindowDecoration, screen.height - kWindowDecoration});
    return wxSize(size.x, size.y);
}

// Makes exactly one control per property, in list order, with kFirstPropertyId + i as its id.
// ControlOfId undoes that sum, and ExchangeFromControls casts each control by repeating these type
// tests in the same order, so a new kind of property has to be added in both places.
void CPropertyDialog::CreateControls()
{
    int tallest = 0;
    for (size_t i = 0; i < m_properties.size(); ++i) {
        CObjectProperty* p = m_properties[i].get();
        const int id = PropertyDialogLayout::kFirstPropertyId + static_cast<int>(i);
        wxWindow* control = nullptr;
        PropertyDialogLayout::ControlKind kind = PropertyDialogLayout::ControlKind::edit;
        if (auto* text = p->ToObjPropEditStr()) {
            control = new wxTextCtrl(this, id, ToWxText(text->GetText()));
        } else if (auto* number = p->ToObjPropEditNum()) {
            control = new wxTextCtrl(this, id, ToWxText(number->GetText()));
        } else if (auto* check = p->ToObjPropBool()) {
            auto* box = new wxCheckBox(this, id, wxString());
            box->SetValue(check->GetValue() != 0);
            control = box;
            kind = PropertyDialogLayout::ControlKind::label;
        } else if (auto* combo = p->ToObjPropCombo()) {
            wxArrayString choices;
            for (const std::string& c : combo->GetChoices())
                choices.Add(ToWxText(c));
            if (combo->IsDropList()) {
                auto* list = new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, choices);
                // An index outside the choices leaves the list without a selection; on OK,
                // GetSelection then reports wxNOT_FOUND, which is -1.
                if (combo->GetSelected() >= 0 && combo->GetSelected() < static_cast<int>(choices.size()))
                    list->SetSelection(combo->GetSelected());
                control = list;
            } else {
                control = new wxComboBox(this, id, ToWxText(combo->GetText()), wxDefaultPosition,
                                         wxDefaultSize, choices);
            }
            kind = PropertyDialogLayout::ControlKind::combo;
        } else if (auto* label = p->ToObjPropStatic()) {
            control = new wxStaticText(this, id, ToWxText(label->GetText()));
            kind = PropertyDialogLayout::ControlKind::label;
        }
        // A property of no known kind still gets an empty text, which keeps m_controls and m_kinds
        // as long as m_properties.
        if (!control)
            control = new wxStaticText(this, id, wxString());
        // Controls stay hidden until LayOutControls has a place for them, so none appears at the
        // default position.
        control->Hide();
        tallest = std::max(tallest, control->GetBestSize().y);
        m_controls.push_back(control);
        m_kinds.push_back(kind);
    }
    // The tallest control sets the height of every row, so the grid can scroll by whole rows.
    m_rowHeight = PropertyDialogLayout::RowHeightFor(tallest);
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_help = new wxButton(this, kHelpId, "Help");
    m_help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressHelp(); });
    m_ok->SetDefault();
    m_scrollBar = new wxScrollBar(this, PropertyDialogLayout::kScrollBarId, wxDefaultPosition, wxDefaultSize,
                                  wxSB_VERTICAL);
    // The bar counts rows, not pixels. With a thumb of 1, five properties give positions 0 to 4,
    // so the last row can be scrolled to the top. An empty list still gets a range of 1.
    m_scrollBar->SetScrollbar(0, 1, std::max<int>(1, static_cast<int>(m_properties.size())), 1);
    m_description =
        new wxTextCtrl(this, PropertyDialogLayout::kDescriptionId, ToWxText(LoadStringById(m_typeCode)),
                       wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
}

void CPropertyDialog::PressHelp()
{
    // The page follows from the operator's type code alone.
    CHelpBrowser::Show(OperatorHelpPage(m_typeCode));
}

// Places everything from the current client size and members. A caller changes m_scrollPos or
// m_labelWidth first and then calls this, otherwise controls, scroll bar and painted labels
// disagree.
void CPropertyDialog::LayOutControls()
{
    const wxSize client = GetClientSize();
    m_layout = PropertyDialogLayout::Compute(CPoint{client.x, client.y}, PictureSize(), m_kinds, m_scrollPos,
                                             m_labelWidth, m_rowHeight);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const PropertyDialogLayout::Row& row = m_layout.rows[i];
        if (!row.visible) {
            m_controls[i]->Hide();
            continue;
        }
        CRect c = row.control;
        // The control's rectangle is cut to a single row: a top of 40 with a row height of 22
        // gives a bottom of 61.
        if (m_kinds[i] == PropertyDialogLayout::ControlKind::combo)
            c.bottom = c.top + m_layout.rowHeight - 1; // the list drops by itself
        m_controls[i]->SetSize(ToWx(c));
        m_controls[i]->Show();
    }
    m_ok->SetSize(ToWx(m_layout.okButton));
    m_cancel->SetSize(ToWx(m_layout.cancelButton));
    m_help->SetSize(ToWx(m_layout.helpButton));
    m_scrollBar->SetSize(ToWx(m_layout.scrollBar));
    m_scrollBar->SetThumbPosition(m_scrollPos);
    // Only a grid with hidden rows has something to scroll.
    m_scrollBar->Show(AllRowsShown() ? m_scrollPos > 0 : true);
    m_description->SetSize(ToWx(m_layout.description));
    // Labels and grid lines are painted on the dialog itself, so moving the controls alone would
    // leave the old ones behind.
    Refresh();
}

void CPropertyDialog::OnSize(wxSizeEvent& event)
{
    LayOutControls();
    event.Skip();
}

void CPropertyDialog::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    const int w = client.x;
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    // A width of 0 means not yet measured. The longest label and the client width give the first
    // value, which later resizes keep. Laying out at once lets the rest of this paint use the new
    // positions.
    if (m_labelWidth == 0) {
        int widest = 0;
        for (const auto& p : m_properties)
            widest = std::max(widest, dc.GetTextExtent(ToWxText(p->GetLabel())).x);
        m_labelWidth = PropertyDialogLayout::FirstLabelWidth(widest, w);
        LayOutControls();
    }
    const PropertyDialogLayout& l = m_layout;
    DrawPicture(dc);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(ToWx(l.descriptionFrame));
    dc.DrawLine(l.descriptionFrame.right, l.descriptionFrame.top, l.descriptionFrame.right,
                l.descriptionFrame.bottom);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ToWx(l.gridFrame));
    // A second rectangle one pixel further out doubles the grid's frame.
    const CRect outer{l.gridFrame.left - 1, l.gridFrame.top - 1, l.gridFrame.right + 1,
                      l.gridFrame.bottom + 1};
    dc.DrawRectangle(ToWx(outer));
    // Counting starts at 1 because the frame already draws the top edge: three rows from 100 with
    // a height of 22 get lines at 122 and 144.
    for (int r = 1; r < l.visibleRows; ++r) {
        const int y = l.gridFrame.top + r * l.rowHeight;
        dc.DrawLine(11, y, w - 28, y);
    }
    dc.DrawLine(l.columnEdge, l.gridFrame.top, l.columnEdge, l.gridFrame.bottom);
    dc.DrawLine(w - 29, l.gridFrame.top, w - 29, l.gridFrame.bottom);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBrush(*wxWHITE_BRUSH);
    for (size_t i = 0; i < l.rows.size(); ++i) {
        const PropertyDialogLayout::Row& row = l.rows[i];
        if (!row.visible)
            continue;
        dc.DrawLabel(ToWxText(m_properties[i]->GetLabel()), ToWx(row.label),
                     wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        // The white cell is only the backdrop; the property's control is a child window that draws
        // itself.
        dc.DrawRectangle(ToWx(row.cell));
    }
}

void CPropertyDialog::DrawPicture(wxDC& dc)
{
    const CRect box = m_layout.pictureBox;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(ToWx(box));
    // Once detached, the window may still be painted before it is destroyed; the box then stays
    // empty.
    if (!m_owner)
        return;
    // The operator draws itself: its kind's picture with its pins as they stand on the schema.
    const CRect inside{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    {
        // The inner block ends the surface before the font, pen and text colour are reset, so the
        // resets come after everything it does to the device, its destructor included. The cache
        // is a member and lasts from one paint to the next.
        WxDrawContext surface(dc, inside, &m_cache);
        m_owner->DrawPropertyPicture(surface, inside);
    }
    // The picture's own texts leave their font and colours on the device; the grid's labels are
    // drawn in the dialog's font.
    dc.SetFont(GetFont());
    dc.SetPen(*wxBLACK_PEN);
    dc.SetTextForeground(*wxBLACK);
}

void CPropertyDialog::ScrollGrid(PropertyScrollCode code, int position)
{
    // Keys, wheel and scroll bar all come through here, so the stored position, the rows and the
    // thumb change together. Keeping the position in range is left to ScrollPropertyGrid.
    m_scrollPos = ScrollPropertyGrid(code, position, m_scrollPos, static_cast<int>(m_properties.size()));
    LayOutControls();
}

bool CPropertyDialog::AllRowsShown() const
{
    // An empty grid counts as fully shown, so at position 0 the bar is hidden and the wheel does
    // nothing.
    for (const PropertyDialogLayout::Row& row : m_layout.rows)
        if (!row.visible)
            return false;
    return true;
}

void CPropertyDialog::OnMouseWheel(wxMouseEvent& event)
{
    // Returning without Skip still consumes the event, so a combo under the pointer does not take
    // the wheel even when there is nothing to scroll.
    if (AllRowsShown() && m_scrollPos == 0)
        return;
    const int rotation = event.GetWheelRotation();
    // Only the sign of the rotation counts: 120 and 240 both move the grid by one row.
    if (rotation != 0 && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
        ScrollGrid(rotation > 0 ? PropertyScrollCode::lineUp : PropertyScrollCode::lineDown, 0);
}

void CPropertyDialog::OnScroll(wxScrollEvent& event)
{
    const wxEventType t = event.GetEventType();
    PropertyScrollCode code = PropertyScrollCode::other;
    if (t == wxEVT_SCROLL_LINEUP)
        code = PropertyScrollCode::lineUp;
    else if (t == wxEVT_SCROLL_LINEDOWN)
        code = PropertyScrollCode::lineDown;
    else if (t == wxEVT_SCROLL_PAGEUP)
        code = PropertyScrollCode::pageUp;
    else if (t == wxEVT_SCROLL_PAGEDOWN)
        code = PropertyScrollCode::pageDown;
    else if (t == wxEVT_SCROLL_THUMBTRACK)
        code = PropertyScrollCode::thumbTrack;
    else if (t == wxEVT_SCROLL_THUMBRELEASE)
        code = PropertyScrollCode::thumbPosition;
    else if (t == wxEVT_SCROLL_TOP)
        code = PropertyScrollCode::top;
    else if (t == wxEVT_SCROLL_BOTTOM)
        code = PropertyScrollCode::bottom;
    ScrollGrid(code, event.GetPosition());
}

wxWindow* CPropertyDialog::PropertyControl(size_t index) const
{
    return index < m_controls.size() ? m_controls[index] : nullptr;
}

// Turns an id from the focus order into a window. OK and Cancel have their own standard ids, so
// the two focus stops stand for them here. An id below kFirstPropertyId gives a negative
// difference, which becomes a huge index and so a null result from PropertyControl.
wxWindow* CPropertyDialog::ControlOfId(int id) const
{
    if (id == PropertyDialogLayout::kDescriptionId)
        return m_description;
    if (id == PropertyDialogLayout::kFocusStopA)
        return m_ok;
    if (id == PropertyDialogLayout::kFocusStopB)
        return m_cancel;
    return PropertyControl(static_cast<size_t>(id - PropertyDialogLayout::kFirstPropertyId));
}

// The reverse of ControlOfId for the window that has the focus. No focused window gives wxID_ANY,
// and MoveFocus passes that on as its starting point.
int CPropertyDialog::IdOfControl(const wxWindow* window) const
{
    if (window == m_ok)
        return PropertyDialogLayout::kFocusStopA;
    if (window == m_cancel)
        return PropertyDialogLayout::kFocusStopB;
    return window ? window->GetId() : wxID_ANY;
}

void CPropertyDialog::MoveFocus(bool forwards)
{
    const int count = static_cast<int>(m_properties.size());
    const int current = IdOfControl(FindFocus());
    const int target =
        forwards ? NextPropertyFocusId(current, count) : PreviousPropertyFocusId(current, count);
    wxWindow* control = ControlOfId(target);
    if (!control)
        return;
    // The row is scrolled into view and laid out before SetFocus, because rows out of view are
    // hidden and a hidden window cannot take the focus.
    const int pos = ScrollToShowProperty(target, count, m_scrollPos, m_layout.visibleRows);
    if (pos != m_scrollPos) {
        m_scrollPos = pos;
        LayOutControls();
    }
    control->SetFocus();
    // Selecting the whole text lets the next typed character replace the old value.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        edit->SelectAll();
}

// Works down the list and stops at the first number that cannot be read. Properties before it have
// already taken their new values, but ApplyPropertyDialog is not reached.
bool CPropertyDialog::ExchangeFromControls()
{
    for (size_t i = 0; i < m_properties.size(); ++i) {
        CObjectProperty* p = m_properties[i].get();
        wxWindow* control = m_controls[i];
        if (auto* text = p->ToObjPropEditStr()) {
            text->SetText(FromWxText(static_cast<wxTextCtrl*>(control)->GetValue()));
        } else if (auto* number = p->ToObjPropEditNum()) {
            if (!number->SetFromText(FromWxText(static_cast<wxTextCtrl*>(control)->GetValue()))) {
                wxMessageBox("Please enter a number.", "Quillstone", wxOK | wxICON_EXCLAMATION, this);
                // The faulty field may be scrolled out of sight, so its row is shown before it
                // gets the focus.
                const int pos = ScrollToShowProperty(
                    PropertyDialogLayout::kFirstPropertyId + static_cast<int>(i),
                    static_cast<int>(m_properties.size()), m_scrollPos, m_layout.visibleRows);
                if (pos != m_scrollPos) {
                    m_scrollPos = pos;
                    LayOutControls();
                }
                control->SetFocus();
                return false;
            }
        } else if (auto* check = p->ToObjPropBool()) {
            check->SetValue(static_cast<wxCheckBox*>(control)->GetValue() ? 1 : 0);
        } else if (auto* combo = p->ToObjPropCombo()) {
            if (combo->IsDropList())
                combo->SetSelected(static_cast<wxChoice*>(control)->GetSelection());
            else
                combo->SetText(FromWxText(static_cast<wxComboBox*>(control)->GetValue()));
        }
    }
    return true;
}

bool CPropertyDialog::PressOk()
{
    if (!m_owner)
        return false;
    if (!ExchangeFromControls())
        return false;
    // The properties are already filled at this point; a stayOpen outcome leaves the window and
    // its entries as they are for another try.
    if (ApplyPropertyDialog(*m_owner, m_properties) == PropertyOkOutcome::stayOpen)
        return false;
    // Closing goes through the operator, which lets go of this window; the window itself is
    // destroyed once this handler has returned.
    m_owner->ClosePropertyDialog();
    // Destroying the handle clears m_owner, so nothing after the close may use it.
    return true;
}

void CPropertyDialog::PressCancel()
{
    // The operator closes its dialog by its own route, so that it does not keep a handle to a dead
    // window. A detached window has no operator to do this and destroys itself.
    if (m_owner)
        m_owner->ClosePropertyDialog();
    else
        Destroy();
}

// The dialog's own keys: Enter is OK, Tab and Shift+Tab walk the grid (scrolling it), Up and
// Down scroll it by a row.
void CPropertyDialog::OnCharHook(wxKeyEvent& event)
{
    // The char hook comes before the focused control sees the key, and a case that returns without
    // Skip withholds it: Up and Down scroll the grid even when a drop list has the focus. Skipped
    // keys go on as usual, so Escape reaches wxDialog, which presses Cancel.
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter cancels only when Cancel itself has the focus; on any other control, Help
        // included, it means OK. With no button focused the cast gives null, which never equals
        // m_cancel.
        if (dynamic_cast<wxButton*>(FindFocus()) == m_cancel) {
            PressCancel();
            return;
        }
        PressOk();
        return;
    case WXK_TAB:
        MoveFocus(!event.ShiftDown());
        return;
    case WXK_UP:
        ScrollGrid(PropertyScrollCode::lineUp);
        return;
    case WXK_DOWN:
        ScrollGrid(PropertyScrollCode::lineDown);
        return;
    default:
        event.Skip();
    }
}

void CPropertyDialog::OnClose(wxCloseEvent&)
{
    // The close box takes the same route as Cancel, so the operator learns of it.
    PressCancel();
}

std::unique_ptr<IPropertyDialog> CPropertyDialogHost::Open(CDisplayOperation& owner, PropertyList properties)
{
    // wxWidgets deletes a top-level window some time after Destroy, so the window is held by a
    // plain pointer and the handle refers to it only weakly.
    auto* dialog = new CPropertyDialog(owner, std::move(properties));
    dialog->Show();
    return std::make_unique<CPropertyDialogHandle>(dialog);
}
