#pragma once

#include "platform/ui/WxDrawContext.h"
#include "schema/ObjectPropertyLayout.h"
#include "schema/ObjectPropertySet.h"

#include <vector>
#include <wx/dialog.h>
#include <wx/weakref.h>

class CDisplayOperation;
class wxScrollBar;
class wxTextCtrl;
class wxButton;

// The generic modeless, parentless property dialog: the operator's picture and description
// above a scrolling two-column grid of labels and controls, and OK, Cancel and Help. OK
// exchanges the controls into the properties and lets the operator apply them.
class CPropertyDialog : public wxDialog
{
public:
    CPropertyDialog(CDisplayOperation& owner, PropertyList properties);

    // The operator has closed its dialog (or is gone): nothing reaches it any more.
    void DetachOwner() { m_owner = nullptr; }
    // OK as the button does it; false when the dialog stays open.
    bool PressOk();
    void PressCancel();
    // Opens the operator's page of the user guide.
    void PressHelp();
    // The control of property i (null for an index outside the list).
    wxWindow* PropertyControl(size_t index) const;
    PropertyList& Properties() { return m_properties; }
    int GridScrollPos() const { return m_scrollPos; }
    void ScrollGrid(PropertyScrollCode code, int position = 0);
    // Focus moves of the Tab and Shift+Tab commands.
    void MoveFocus(bool forwards);
    const PropertyDialogLayout& GridLayout() const { return m_layout; }
    // The picture box and the operator's picture in it (painting draws it first).
    void DrawPicture(wxDC& dc);

private:
    void CreateControls();
    wxSize OpeningClientSize();
    void LayOutControls();
    bool ExchangeFromControls();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    bool AllRowsShown() const;
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    wxWindow* ControlOfId(int id) const;
    int IdOfControl(const wxWindow* window) const;
    CPoint PictureSize() const;

    CDisplayOperation* m_owner;
    PropertyList m_properties;
    std::vector<wxWindow*> m_controls;
    std::vector<PropertyDialogLayout::ControlKind> m_kinds;
    wxScrollBar* m_scrollBar = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    wxButton* m_help = nullptr;
    int m_typeCode = 0;
    int m_scrollPos = 0;
    int m_labelWidth = 0;
    int m_rowHeight = PropertyDialogLayout::kRowHeight;
    PropertyDialogLayout m_layout;
    CDrawCache m_cache;
};

// Opens CPropertyDialog windows for the operators.
class CPropertyDialogHost : public IPropertyDialogHost
{
public:
    std::unique_ptr<IPropertyDialog> Open(CDisplayOperation& owner, PropertyList properties) override;
};
