/*
 * Runs the print jobs, page set-up and preview of a schema around one shared set of printer
 * settings. Both the interactive and the command-line print go through RunPrint, which reports how
 * the job ended and leaves telling the user to its caller. The command-line path first checks the
 * lock and the print service, and starts the job only when neither gives a reason to refuse.
 */
#include "app/ui/SchemaPrinting.h"

#include "app/CommandLinePrint.h"
#include "app/UserPrompts.h"
#include "app/ui/PrintServiceProbe.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaPreviewFrame.h"
#include "app/ui/SchemaPrintout.h"
#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WxText.h"
#include "schema/SchemaDoc.h"

#include <cstdio>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

namespace {
// Cancelling is kept apart from failure so that PrintSchema can stay silent about it.
enum class PrintOutcome
{
    Printed,
    Cancelled,
    Failed,
};

PrintOutcome RunPrint(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties, bool prompt)
{
    // The job works on a copy of the shared settings. They are replaced only after a successful
    // print, so a cancelled dialog changes nothing for the next one.
    wxPrintDialogData data(SharedPrintData());
    wxPrinter printer(&data);
    CSchemaPrintout printout(doc, title, properties);
    if (printer.Print(parent, &printout, prompt)) {
        SharedPrintData() = printer.GetPrintDialogData().GetPrintData();
        return PrintOutcome::Printed;
    }
    // Print returns false for a cancelled job as well as a failed one, and only the last error
    // tells them apart.
    return wxPrinter::GetLastError() == wxPRINTER_ERROR ? PrintOutcome::Failed : PrintOutcome::Cancelled;
}
} // namespace

bool PrintSchema(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties, bool prompt)
{
    const PrintOutcome outcome = RunPrint(parent, doc, title, properties, prompt);
    if (outcome == PrintOutcome::Failed)
        wxMessageBox("The schema could not be printed: the printer reported an error.", "Quillstone",
                     wxOK | wxICON_EXCLAMATION, parent);
    return outcome == PrintOutcome::Printed;
}

bool PrintSchemaForCommandLine(wxWindow* parent, CSchemaDoc& doc, const std::string& title, const std::string& path)
{
    std::string refusal;
    if (doc.IsLocked()) {
        refusal = CCommandLinePrint::LockedText(path);
    } else {
        // The print operation itself would wait for a printer for as long as the process lives.
        const PrintServiceAnswer answer = ProbePrintService(CCommandLinePrint::kServiceWaitMs);
        // An empty list is told apart: a service without printers, or no service at all.
        const bool serviceRunning =
            answer.m_answered && answer.m_printers == 0 && CCommandLinePrint::PrintServiceRunning();
        // An empty refusal means the job may go ahead.
        refusal = CCommandLinePrint::RefusalText(
            CCommandLinePrint::Judge(answer.m_answered, answer.m_printers, answer.m_hasDefault, serviceRunning),
            path);
        // No dialog was shown, so a cancelled outcome is reported as a failure here too.
        if (refusal.empty() && RunPrint(parent, doc, title, false, false) != PrintOutcome::Printed)
            refusal = CCommandLinePrint::FailedText(path);
    }
    if (refusal.empty())
        return true;
    std::fprintf(stderr, "QuillstonePro: %s\n", refusal.c_str());
    CQuillstoneApp::Get().Prompts().ShowWarning(refusal);
    return false;
}

void ShowPrintSetup(wxWindow* parent)
{
    wxPageSetupDialogData data(SharedPrintData());
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() == wxID_OK)
        SharedPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
}

void ShowSchemaPrintPreview(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties)
{
    // The frame is not deleted here: a wxWidgets frame destroys itself when it is closed.
    auto* frame =
        new CSchemaPreviewFrame(parent, doc, title, properties, CQuillstoneApp::Get().PreviewPages() == 2);
    frame->SetPagesChangedHook([](int pages) { CQuillstoneApp::Get().SetPreviewPages(pages); });
    // Placed before it is shown, so it does not appear in one spot and jump to another.
    PlaceBesideOwner(*frame);
    frame->Show();
}
