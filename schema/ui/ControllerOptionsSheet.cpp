/*
 * Shows the controller options as a dialog of four pages and hands them to the document on OK. The
 * pages fill their controls from m_edited, and entries flow back into it through ReadNumbers and
 * CheckPasswords, both when a page is left and on OK. A refused entry puts the focus on its field
 * and keeps the page or the dialog open. Check boxes and list orders are gathered only in
 * TryApply, which then passes everything to E::Apply.
 */
#include "schema/ui/ControllerOptionsSheet.h"

#include "platform/Reporting.h"
#include "platform/ui/WxText.h"
#include "schema/ControllerOptionsEdit.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/ReorderListBox.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
using C = CControllerOptions;
using E = ControllerOptionsEdit;

// These must follow the order of the AddPage calls in the constructor, because OnPageChanging
// compares them with the book's page index.
constexpr int kGeneralPage = 0;
constexpr int kSetMenuPage = 1;
constexpr int kAMMenuPage = 2;
constexpr int kPasswordPage = 3;

// Each list serves twice: its page creates the fields in this order, and ReadNumbers checks them
// in the same order, so the topmost bad field is reported first. The arrays behind the lists live
// as long as these namespace-scope objects.
const std::initializer_list<int> kGeneralFields{C::kLoopTimeControl, C::kBroadcastLatencyControl,
                                                C::kDisplayUpdateControl, C::kTextBrightnessControl};
const std::initializer_list<int> kSetFields{C::kSetActivationControl, C::kSetTimeoutControl,
                                            C::kSetRepeatDelayControl, C::kSetRepeatTimeControl};
const std::initializer_list<int> kAMFields{C::kAMRepeatDelayControl, C::kAMRepeatTimeControl};

wxBoxSizer* Column()
{
    return new wxBoxSizer(wxVERTICAL);
}

// Wide enough that the four tab captions show side by side.
void SetPageSizer(wxPanel* page, wxSizer* sizer)
{
    // FromDIP scales the width with the display, and -1 leaves the height to the sizer.
    page->SetSizer(sizer);
    page->SetMinSize(wxSize(page->FromDIP(480), -1));
}

// Each entry carries its operator's pointer, so ListOrder recovers the order without looking up
// names, and two operators with the same name stay distinct. The operators must outlive the list's
// use of them.
void FillList(CReorderListBox* list, const std::vector<CDisplayOperation*>& operators)
{
    for (CDisplayOperation* op : operators)
        list->AppendItem(ToWxText(op->GetName()), op);
}

// The cast back from void* relies on FillList having supplied the entries.
std::vector<CDisplayOperation*> ListOrder(const CReorderListBox* list)
{
    std::vector<CDisplayOperation*> order;
    for (void* data : list->OrderedData())
        order.push_back(static_cast<CDisplayOperation*>(data));
    return order;
}

// Does nothing for a null window or one that is not a text field, since the cast then gives null.
// Selecting the whole text lets the next keystroke replace the refused entry.
void FocusAndSelect(wxWindow* window)
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
        edit->SetFocus();
        edit->SelectAll();
        edit->ShowPosition(edit->GetLastPosition());
    }
}
} // namespace

CControllerOptionsSheet::CControllerOptionsSheet(wxWindow* parent, CSchemaDoc& doc, const std::string& title)
    : m_doc(doc), m_edited(doc.GetControllerOptions())
{
    // ReadNumbers and CheckPasswords both report through this callable. It captures this, so it
    // must not be called after the sheet is gone.
    m_refuse = [this](const std::string& text) {
        wxMessageBox(ToWxText(text), "Controller Options", wxOK | wxICON_EXCLAMATION, this);
    };
    // Create makes the book control, so the buttons, GetBookCtrl and the pages have to come after
    // it.
    Create(parent, wxID_ANY, "Controller Options (" + ToWxText(title) + ")");
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    book->AddPage(MakeGeneralPage(), "General");
    book->AddPage(MakeSetMenuPage(), "SET Menu");
    book->AddPage(MakeAMMenuPage(), "A/M Menu");
    book->AddPage(MakePasswordPage(), "Passwords");
    // Bound once the pages are in, so adding them cannot run the page checks on a half-built
    // sheet.
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CControllerOptionsSheet::OnPageChanging, this);
    Bind(wxEVT_BUTTON, &CControllerOptionsSheet::OnOk, this, wxID_OK);
    LayoutDialog();
}

// The option's number doubles as the window id: ReadNumbers later finds the field by it, and E
// uses it to pick the label and the value.
void CControllerOptionsSheet::AddNumber(wxPanel* page, wxSizer* sizer, int controlId)
{
    sizer->Add(new wxStaticText(page, wxID_ANY, E::Label(controlId)), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* edit = new wxTextCtrl(page, controlId, wxString::Format("%u", E::Get(m_edited, controlId)));
    sizer->Add(edit, 0, wxALL | wxEXPAND, 6);
}

wxPanel* CControllerOptionsSheet::MakeGeneralPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 200);
    auto* s = Column();
    for (int id : kGeneralFields)
        AddNumber(page, s, id);
    SetPageSizer(page, s);
    return page;
}

wxPanel* CControllerOptionsSheet::MakeSetMenuPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 201);
    auto* s = Column();
    for (int id : kSetFields)
        AddNumber(page, s, id);
    s->Add(new wxStaticText(page, wxID_ANY, "Adjustable Constant Ordering:"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    m_setList = new CReorderListBox(page, kSetListControl, wxSize(260, 140));
    m_setList->SetToolTip("Drag an entry, or press Ctrl+Up or Ctrl+Down, to change the menu order.");
    FillList(m_setList, m_edited.m_setMenuOperators);
    // Proportion 1 gives the list the spare height of the page, while the labels and number fields
    // keep theirs.
    s->Add(m_setList, 1, wxALL | wxEXPAND, 6);
    SetPageSizer(page, s);
    return page;
}

wxPanel* CControllerOptionsSheet::MakeAMMenuPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 202);
    auto* s = Column();
    for (int id : kAMFields)
        AddNumber(page, s, id);
    auto* show = new wxCheckBox(page, kShowAMStateControl, "Show A/M state in alpha-numeric displays");
    show->SetValue(m_edited.m_showAMState);
    s->Add(show, 0, wxALL, 6);
    s->Add(new wxStaticText(page, wxID_ANY, "A/M Operator Ordering"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    m_amList = new CReorderListBox(page, kAMListControl, wxSize(260, 140));
    m_amList->SetToolTip("Drag an entry, or press Ctrl+Up or Ctrl+Down, to change the menu order.");
    FillList(m_amList, m_edited.m_amMenuOperators);
    s->Add(m_amList, 1, wxALL | wxEXPAND, 6);
    SetPageSizer(page, s);
    return page;
}

wxPanel* CControllerOptionsSheet::MakePasswordPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 203);
    auto* s = Column();
    // Both boxes of a pair start with the same password, so an untouched page yields matching
    // entries. The reference member is valid throughout the loop below: brace initialization would
    // extend even a returned temporary to the life of the array.
    const struct
    {
        int id;
        const char* label;
        const std::string& value;
    } edits[] = {
        {E::kEngineeringControl, "Enter Engineering Password", m_edited.GetEngineeringPassword()},
        {E::kEngineeringAgainControl, "Re-enter Engineering Password", m_edited.GetEngineeringPassword()},
        {E::kCommunicationsControl, "Enter Communications Password", m_edited.GetCommunicationsPassword()},
        {E::kCommunicationsAgainControl, "Re-enter Communications Password",
         m_edited.GetCommunicationsPassword()},
    };
    for (const auto& e : edits) {
        s->Add(new wxStaticText(page, wxID_ANY, e.label), 0, wxLEFT | wxRIGHT | wxTOP, 6);
        auto* edit =
            new wxTextCtrl(page, e.id, ToWxText(e.value), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
        edit->SetMaxLength(C::kPasswordLength);
        s->Add(edit, 0, wxALL | wxEXPAND, 6);
    }
    s->Add(new wxStaticText(page, wxID_ANY, "Prompt for communications password when:"), 0, wxALL, 6);
    const struct
    {
        int id;
        const char* label;
        bool value;
    } checks[] = {
        {kPromptEraseControl, "Erasing controller schema", m_edited.m_promptOnErase},
        {kPromptImportControl, "Importing controller schema", m_edited.m_promptOnImport},
        {kPromptExportControl, "Exporting new schema to controller", m_edited.m_promptOnExport},
    };
    for (const auto& c : checks) {
        auto* box = new wxCheckBox(page, c.id, c.label);
        box->SetValue(c.value);
        s->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    }
    SetPageSizer(page, s);
    return page;
}

// Values are stored one by one: if the third field is refused, the first two are already in
// m_edited. They are simply written again on the next attempt.
bool CControllerOptionsSheet::ReadNumbers(std::initializer_list<int> controlIds)
{
    for (int id : controlIds) {
        // FindWindow searches all descendants of the sheet, so fields on hidden pages are found
        // too, which TryApply needs. A field that does not exist is passed over and its option
        // keeps its value.
        auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
        if (!edit)
            continue;
        std::string refusal;
        const auto value = E::Parse(id, FromWxText(edit->GetValue()), refusal);
        if (!value) {
            m_refuse(refusal);
            FocusAndSelect(edit);
            return false;
        }
        E::Set(m_edited, id, *value);
    }
    return true;
}

// All four fields are converted before the check, and m_edited is touched only after it passes, so
// a refusal changes neither password.
bool CControllerOptionsSheet::CheckPasswords()
{
    PasswordPageEntry entry;
    // This array and ids are parallel: index i ties a control to the member that receives its
    // text, so both must be reordered together.
    std::string* fields[] = {&entry.engineering, &entry.engineeringAgain, &entry.communications,
                             &entry.communicationsAgain};
    const int ids[] = {E::kEngineeringControl, E::kEngineeringAgainControl, E::kCommunicationsControl,
                       E::kCommunicationsAgainControl};
    for (size_t i = 0; i < 4; ++i) {
        auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(ids[i]));
        const auto bytes = FromWxTextExactly(edit->GetValue());
        if (!bytes) {
            // The controller compares bytes: a character it cannot hold could never be typed there.
            m_refuse("A password may only hold letters, digits and signs of the Western character set.");
            FocusAndSelect(edit);
            return false;
        }
        *fields[i] = *bytes;
    }
    // A messageId of 0 means accepted. Otherwise the result also names the control that should get
    // the focus.
    const PasswordPageCheck check = E::CheckPasswords(entry);
    if (check.messageId != 0) {
        ReportErrorById(check.messageId);
        FocusAndSelect(FindWindow(check.focusControl));
        return false;
    }
    m_edited.SetEngineeringPassword(entry.engineering);
    m_edited.SetCommunicationsPassword(entry.communications);
    return true;
}

// Checks the page being left, not the one being opened. When no page was selected before, the old
// index matches no case and the change goes through.
void CControllerOptionsSheet::OnPageChanging(wxBookCtrlEvent& event)
{
    bool ok = true;
    switch (event.GetOldSelection()) {
    case kGeneralPage:
        ok = ReadNumbers(kGeneralFields);
        break;
    case kSetMenuPage:
        ok = ReadNumbers(kSetFields);
        break;
    case kAMMenuPage:
        ok = ReadNumbers(kAMFields);
        break;
    case kPasswordPage:
        ok = CheckPasswords();
        break;
    default:
        break;
    }
    // The veto keeps the old page showing, where the refused field already has the focus.
    if (!ok)
        event.Veto();
}

// The checks stop at the first refusal, so one message appears at a time. The pages run in tab
// order, and nothing reaches the document unless all four pass.
bool CControllerOptionsSheet::TryApply()
{
    // OK sends no page-leave event: every page is checked here, the showing one included.
    if (!ReadNumbers(kGeneralFields) || !ReadNumbers(kSetFields) || !ReadNumbers(kAMFields) ||
        !CheckPasswords())
        return false;
    // A missing box counts as unchecked.
    auto checked = [this](int id) {
        auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
        return box && box->GetValue();
    };
    m_edited.m_showAMState = checked(kShowAMStateControl);
    m_edited.m_promptOnErase = checked(kPromptEraseControl);
    m_edited.m_promptOnImport = checked(kPromptImportControl);
    m_edited.m_promptOnExport = checked(kPromptExportControl);
    // Reordering cannot produce an invalid entry, so the lists need no check on leaving their
    // pages and are read just once, here.
    m_edited.m_setMenuOperators = ListOrder(m_setList);
    m_edited.m_amMenuOperators = ListOrder(m_amList);
    // CheckPasswords has just stored both passwords in m_edited, so they are taken from there, and
    // the two repeat entries stay empty.
    const PasswordPageEntry passwords{
        m_edited.GetEngineeringPassword(), {}, m_edited.GetCommunicationsPassword(), {}};
    m_latencyChanged = E::Apply(m_doc, m_edited, passwords);
    return true;
}

// The event is not skipped, so the dialog's default OK handling does not run and a failed TryApply
// leaves the sheet open.
void CControllerOptionsSheet::OnOk(wxCommandEvent&)
{
    if (TryApply())
        EndModal(wxID_OK);
}
