/*
 * Turns each question of the program into a dialog on the stack and its closing button into a
 * plain answer. Owner is asked afresh for every box, so a box follows the window in use at that
 * moment. Message texts pass through ToWxText and file paths through PathToWx and PathFromWx,
 * because the two are encoded differently. ShowModal runs an event loop of its own, so timers and
 * tasks queued with CallAfter can run before a method returns; callers must not count on the
 * program's state standing still meanwhile.
 */
#include "app/ui/WxUserPrompts.h"

#include "app/ui/LoopTimeWarningDialog.h"
#include "app/ui/ReportOwner.h"
#include "app/ui/SchemaImportWarningsDialog.h"

#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxText.h"
#include "workspace/ui/NetworkInitializationDialog.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
// Boxes and dialogs go over the window the user is working in, owned by it.
wxWindow* Owner()
{
    return CReportOwner::Current();
}
} // namespace

void CWxUserPrompts::Beep()
{
    wxBell();
}

int CWxUserPrompts::ShowWarning(const std::string& text)
{
    wxMessageDialog box(Owner(), ToWxText(text), "Quillstone", wxOK | wxICON_WARNING);
    box.ShowModal();
    // OK is the only button, so the result is fixed and tells nothing about the user.
    return 1;
}

bool CWxUserPrompts::AskYesNo(const std::string& text)
{
    wxMessageDialog box(Owner(), ToWxText(text), "Quillstone", wxYES_NO | wxICON_WARNING);
    // Only Yes gives true; every other way out of the box counts as No.
    return box.ShowModal() == wxID_YES;
}

SaveAnswer CWxUserPrompts::AskYesNoCancel(const std::string& text)
{
    wxMessageDialog box(Owner(), ToWxText(text), "Quillstone", wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    switch (box.ShowModal()) {
    case wxID_YES:
        return SaveAnswer::Yes;
    case wxID_NO:
        return SaveAnswer::No;
    // Escape and the close button arrive here as well, so a box dismissed without a choice is
    // never taken for a No.
    default:
        return SaveAnswer::Cancel;
    }
}

// Tells of an export that failed, whereas ShowImportFailureDialog follows one that went through
// but cannot be read back. Both texts are fixed literals and need no conversion.
void CWxUserPrompts::ShowCodeVersionDialog()
{
    wxMessageDialog box(
        Owner(),
        "Schema export failed!  The schema contains one or more operators that are not compatible "
        "with the execution code in the KTX4100 controller.  \n\nTo execute this schema file in the "
        "controller, download the updated controller code file located in the same directory as the "
        "Quillstone.exe file (choose Download Execution Code from the Controller menu).",
        "Updating Controller Code Version", wxOK);
    box.ShowModal();
}

void CWxUserPrompts::ShowImportFailureDialog()
{
    wxMessageDialog box(
        Owner(),
        "The schema was successfully exported to the controller, but you will not be able to import "
        "it back into Quillstone or Lookglass.  \n\nThe control code version executing in the "
        "controller does not support schema importing.  To allow schema importing, download the "
        "updated controller code file located in the same directory as the Quillstone.exe file "
        "(choose Download Execution Code from the Controller menu).",
        "Schema Import Failure", wxOK);
    box.ShowModal();
}

void CWxUserPrompts::ShowInformation(const std::string& text)
{
    wxMessageDialog box(Owner(), ToWxText(text), "Quillstone", wxOK | wxICON_INFORMATION);
    box.ShowModal();
}

bool CWxUserPrompts::AskOkCancel(const std::string& text)
{
    wxMessageDialog box(Owner(), ToWxText(text), "Quillstone", wxOK | wxCANCEL | wxICON_WARNING);
    // Closing the box gives wxID_CANCEL, so it counts as a refusal.
    return box.ShowModal() == wxID_OK;
}

void CWxUserPrompts::ShowNetworkInitialization(const std::string& networkName)
{
    CNetworkInitializationDialog dialog(Owner(), networkName);
    dialog.ShowModal();
}

void CWxUserPrompts::ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs)
{
    CLoopTimeWarningDialog dialog(Owner(), minimumLoopMs, requestedLoopMs);
    dialog.ShowModal();
}

std::optional<std::string> CWxUserPrompts::AskText(const std::string& prompt)
{
    CTextInputDialog dialog(Owner(), "Quillstone", ToWxText(prompt));
    // An empty optional marks a cancelled box, which keeps it apart from a text that was accepted
    // empty.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return FromWxText(dialog.GetText());
}

std::optional<std::string> CWxUserPrompts::AskPassword(const std::string& remembered)
{
    // The communication password is six characters, as the controller keeps it.
    constexpr unsigned long kCommunicationPasswordLength = 6;
    CPasswordDialog dialog(Owner(), "Enter Password:", kCommunicationPasswordLength);
    // The remembered password is filled in before the box opens, so the user can accept it with OK
    // alone. Cancelling returns nothing, not the remembered one.
    dialog.PasswordCtrl()->SetValue(ToWxText(remembered));
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return FromWxText(dialog.GetPassword());
}

void CWxUserPrompts::ShowPlain(const std::string& text)
{
    wxMessageDialog box(Owner(), ToWxText(text), "Quillstone", wxOK);
    box.ShowModal();
}

bool CWxUserPrompts::ConfirmCodeDownload()
{
    wxMessageDialog box(Owner(),
                        "Downloading new execution code deletes the schema executing in the controller, "
                        "and normal operation of the controller may be interrupted.\n\n"
                        "The transfer may take several minutes, and the controller has to be restarted "
                        "afterwards.",
                        "Controller Code Download Warnings", wxOK | wxCANCEL | wxICON_WARNING);
    // Anything but OK is a refusal, the answer that leaves the schema in the controller alone.
    return box.ShowModal() == wxID_OK;
}

std::optional<std::string> CWxUserPrompts::ChooseExecutionCodeFile(const std::string& folder)
{
    // wxFD_FILE_MUST_EXIST holds the user to a file that is there when the dialog closes; it can
    // still vanish before the caller opens it. The folder only sets where browsing starts.
    wxFileDialog dialog(Owner(), "Locate file: CtrlvXXX.$cc", PathToWx(folder), wxString(),
                        "KTX4100 Control Code (*.$cc)|*.$cc", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return PathFromWx(dialog.GetPath());
}

ImportConstantsAnswer CWxUserPrompts::AskImportConstants()
{
    CSchemaImportWarningsDialog dialog(Owner());
    // Only the button with kCurrentId selects the current constants. Every other result, a closed
    // dialog included, means Original, so this question has no cancel answer.
    return dialog.ShowModal() == CSchemaImportWarningsDialog::kCurrentId ? ImportConstantsAnswer::Current
                                                                         : ImportConstantsAnswer::Original;
}

IUserPrompts::DownloadDateAnswer CWxUserPrompts::AskRecordDownloadDate()
{
    CDownloadDateDialog dialog(Owner(), 0);
    DownloadDateAnswer answer;
    answer.m_yes = dialog.ShowModal() == wxID_OK;
    // The choice is read after either answer, so it is set even when m_yes is false.
    answer.m_choice = dialog.GetChoice();
    return answer;
}
