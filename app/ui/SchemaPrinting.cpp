#include "app/ui/SchemaPrinting.h"

#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaPreviewFrame.h"
#include "app/ui/SchemaPrintout.h"
#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WxText.h"

#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

bool PrintSchema(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties, bool prompt)
{
    wxPrintDialogData data(SharedPrintData());
    wxPrinter printer(&data);
    CSchemaPrintout printout(doc, title, properties);
    if (printer.Print(parent, &printout, prompt)) {
        SharedPrintData() = printer.GetPrintDialogData().GetPrintData();
        return true;
    }
    if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxMessageBox("The schema could not be printed: the printer reported an error.", "Quillstone",
                     wxOK | wxICON_EXCLAMATION, parent);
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
    auto* frame =
        new CSchemaPreviewFrame(parent, doc, title, properties, CQuillstoneApp::Get().PreviewPages() == 2);
    frame->SetPagesChangedHook([](int pages) { CQuillstoneApp::Get().SetPreviewPages(pages); });
    PlaceBesideOwner(*frame);
    frame->Show();
}
