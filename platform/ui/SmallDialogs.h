#pragma once

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;
class wxChoice;

// A typed name that cannot be stored as it is: a character without a Windows-1252 byte, or more
// than 255 bytes.
void ShowTypedNameRefusal(wxWindow* parent);

// Dialog 237: the product, "Version 2.12" and OK.
class CAboutDialog : public wxDialog
{
public:
    explicit CAboutDialog(wxWindow* parent);
    static std::string VersionText();
};

// Dialog 204: a one-line text input.
class CTextInputDialog : public wxDialog
{
public:
    explicit CTextInputDialog(wxWindow* parent, const wxString& caption = "Quillstone",
                              const wxString& prompt = {}, const wxString& text = {});
    wxString GetText() const;

private:
    wxTextCtrl* m_text;
};

// Dialog 205: password entry with a length limit set by the caller (6 for the communications
// password, 12 for a schema password).
class CPasswordDialog : public wxDialog
{
public:
    CPasswordDialog(wxWindow* parent, const wxString& prompt, unsigned long maxLength);
    wxString GetPassword() const;
    wxTextCtrl* PasswordCtrl() const { return m_password; }

private:
    wxTextCtrl* m_password;
};

// Dialog 239 "Record download date?": Yes (wxID_OK) or No (wxID_CANCEL) and the future choice.
class CDownloadDateDialog : public wxDialog
{
public:
    explicit CDownloadDateDialog(wxWindow* parent, int choice = 0);
    int GetChoice() const;

private:
    wxChoice* m_choice;
};
