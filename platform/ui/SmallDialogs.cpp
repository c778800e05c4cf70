/*
 * Lays out small dialogs in code instead of loading them from resources. A constructor stacks its
 * controls in a vertical sizer, then Finish adds the standard buttons, fits the window and centres
 * it; the download date dialog does these last steps itself because its buttons carry other
 * labels. The getters read the live controls, so they must be called while the dialog object still
 * exists.
 */
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WindowIcons.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Two dialogs share the prompt and text ids, which works because an id only has to be unique
// within its own window.
constexpr int kPromptId = 400;
constexpr int kTextId = 401;
constexpr int kVersionId = 530;
constexpr int kChoiceId = 339;

// Call this last: SetSizerAndFit measures the controls as they stand and makes the result the
// window's minimum size, so one added afterwards would have no room. The dialog takes ownership of
// the sizers.
void Finish(wxDialog* dialog, wxSizer* content, long buttons)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives spare height to the content, while the button row keeps its own.
    top->Add(content, 1, wxALL | wxEXPAND, 10);
    top->Add(dialog->CreateButtonSizer(buttons), 0, wxALL | wxEXPAND, 10);
    dialog->SetSizerAndFit(top);
    dialog->CentreOnParent();
}
} // namespace

std::string CAboutDialog::VersionText()
{
    char text[32];
    std::snprintf(text, sizeof text, "Version %0.2f", 2.12);
    return text;
}

namespace {
constexpr int kAboutIconSize = 48;
} // namespace

CAboutDialog::CAboutDialog(wxWindow* parent) : wxDialog(parent, 237, "About Quillstone")
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticBitmap(this, wxID_ANY, WindowIconBitmap(window_icon::kProgram, kAboutIconSize)),
                 0, wxALIGN_CENTRE | wxBOTTOM, 8);
    content->Add(new wxStaticText(this, wxID_ANY, "Quillstone"), 0, wxALIGN_CENTRE | wxBOTTOM, 6);
    content->Add(new wxStaticText(this, kVersionId, VersionText()), 0, wxALIGN_CENTRE);
    // The controls alone make a box narrower than its caption "About Quillstone".
    content->SetMinSize(wxSize(ClientWidthForCaption(*this) - 20, -1));
    // Finish puts 10 pixels on either side of the content, hence the 20 taken off above: a caption
    // needing 300 gives content of 280 and a client width of 300. The minimum has to be set before
    // this call, which does the fitting.
    Finish(this, content, wxOK);
}

CTextInputDialog::CTextInputDialog(wxWindow* parent, const wxString& caption, const wxString& prompt,
                                   const wxString& text)
    : wxDialog(parent, 204, caption)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, kPromptId, prompt), 0, wxBOTTOM, 6);
    m_text = new wxTextCtrl(this, kTextId, text, wxDefaultPosition, wxSize(280, -1));
    content->Add(m_text, 0, wxEXPAND);
    Finish(this, content, wxOK | wxCANCEL);
}

wxString CTextInputDialog::GetText() const
{
    return m_text->GetValue();
}

CPasswordDialog::CPasswordDialog(wxWindow* parent, const wxString& prompt, unsigned long maxLength)
    : wxDialog(parent, 205, "Quillstone")
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, kPromptId, prompt), 0, wxBOTTOM, 6);
    content->Add(new wxStaticText(this, wxID_ANY, "Enter Password:"), 0, wxBOTTOM, 4);
    m_password = new wxTextCtrl(this, kTextId, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
    // The limit counts characters typed by the user; wx takes 0 as no limit.
    m_password->SetMaxLength(maxLength);
    content->Add(m_password, 0, wxEXPAND);
    Finish(this, content, wxOK | wxCANCEL);
    // The user types the password at once and Enter takes it.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skip lets wx go on with its own dialog initialisation after this handler.
        event.Skip();
        m_password->SetFocus();
    });
}

wxString CPasswordDialog::GetPassword() const
{
    return m_password->GetValue();
}

CDownloadDateDialog::CDownloadDateDialog(wxWindow* parent, int choice)
    : wxDialog(parent, 239, "Record download date?")
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        "Quillstone normally records the date of the last download in the schema file (it can be seen with "
        "the Schema Properties item of the Schema menu).  Would you like to save the schema file to disk and "
        "record the download date?");
    // Without wrapping, the text would be measured as two very long lines and stretch the dialog;
    // it must happen before the fit below.
    text->Wrap(360);
    content->Add(text, 0, wxBOTTOM, 10);
    content->Add(new wxStaticText(this, wxID_ANY, "In the future:"), 0, wxBOTTOM, 4);
    wxString choices[] = {"Continue prompting to save the schema file.",
                          "Don't display this message but save the schema file.",
                          "Don't display this message and don't save the schema file."};
    // The position in this list is the value GetChoice returns, so reordering the texts changes
    // their meaning for callers. A fourth entry would also need the count here and the range test
    // below changed.
    m_choice = new wxChoice(this, kChoiceId, wxDefaultPosition, wxDefaultSize, 3, choices);
    // A value outside 0 to 2, such as -1 or 3, selects the first entry, so the control starts with
    // a selection.
    m_choice->SetSelection(choice >= 0 && choice <= 2 ? choice : 0);
    content->Add(m_choice, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(content, 1, wxALL | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The stock ids make wxDialog close itself with wxID_OK or wxID_CANCEL, and Escape counts as
    // No.
    buttons->Add(new wxButton(this, wxID_OK, "&Yes"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&No"));
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

int CDownloadDateDialog::GetChoice() const
{
    return m_choice->GetSelection();
}

void ShowTypedNameRefusal(wxWindow* parent)
{
    wxMessageBox("The name holds a character that cannot be stored, or is longer than 255 characters.  "
                 "Please choose a different name.",
                 "Quillstone", wxOK | wxICON_WARNING, parent);
}
