/*
 * Carries out the window side of the workspace commands: saving, closing and opening documents,
 * running the choosers and refreshing the workspace bar. The main frame and the bar are fetched
 * through functions at the moment of use; the steps that call into them are skipped when there is
 * none. SaveModifiedDocuments belongs before CloseAllDocumentsAndChildren, since it can still
 * report a refusal while everything is open, whereas the closing is forced. A cancelled chooser
 * gives an empty optional or an empty list.
 */
#include "app/ui/WorkspaceShellUi.h"

#include "app/ui/QuillstoneApp.h"
#include "platform/ui/WxText.h"
#include "workspace/Workspace.h"
#include "workspace/ui/NewWorkspaceDialog.h"
#include "workspace/ui/WorkspaceBar.h"

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

namespace {
constexpr const char* kWorkspaceFilter = "Workspace Files (*.qsw)|*.qsw";
}

CWorkspaceShellUi::CWorkspaceShellUi(wxDocManager& docManager, CWorkspace& workspace,
                                     std::function<wxFrame*()> mainFrame, std::function<CWorkspaceBar*()> bar)
    : m_docManager(docManager), m_workspace(workspace), m_mainFrame(std::move(mainFrame)), m_bar(std::move(bar))
{
}

bool CWorkspaceShellUi::SaveModifiedDocuments()
{
    // Stops at the first refusal: with three modified documents and a cancel at the second, the
    // first has been dealt with, the third is not asked about, and the result is false.
    for (wxDocument* document : m_docManager.GetDocumentsVector())
        if (document->IsModified() && !document->OnSaveModified())
            return false;
    return true;
}

void CWorkspaceShellUi::CloseAllDocumentsAndChildren()
{
    // With true the manager goes on past a document that refuses to close.
    m_docManager.CloseDocuments(true);
    // A child that refused to close is destroyed once, from a snapshot: no waiting on it.
    if (wxFrame* frame = m_mainFrame()) {
        // Destroying a child can change the frame's own list, which must not happen while that
        // list is being walked.
        std::vector<wxWindow*> children;
        for (wxWindow* child : frame->GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxAuiMDIChildFrame)))
                children.push_back(child);
        for (wxWindow* child : children)
            child->Destroy();
    }
}

std::vector<std::string> CWorkspaceShellUi::OpenDocumentPaths() const
{
    std::vector<std::string> paths;
    // Nothing is filtered out, so documents whose window is out of sight are listed too.
    for (wxDocument* document : m_docManager.GetDocumentsVector())
        paths.push_back(PathFromWx(document->GetFilename()));
    return paths;
}

void CWorkspaceShellUi::OpenDocument(const std::string& path)
{
    // The caller gets no result; a failed open shows only as the reported error.
    if (!CQuillstoneApp::Get().OpenDocumentFile(path))
        CQuillstoneApp::Get().ReportError(61697);
}

void CWorkspaceShellUi::RebuildTrees()
{
    // An open workspace always has its path; an empty one is the closed workspace.
    if (CWorkspaceBar* bar = m_bar())
        bar->RebuildTrees(m_workspace.GetPathName().empty() ? nullptr : &m_workspace);
}

void CWorkspaceShellUi::EditItemLabel(const void* item)
{
    if (CWorkspaceBar* bar = m_bar())
        bar->EditItemLabel(item);
}

std::optional<std::string> CWorkspaceShellUi::ChooseNewWorkspace(const std::string& folder)
{
    CNewWorkspaceDialog dialog(m_mainFrame(), folder);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

std::optional<std::string> CWorkspaceShellUi::ChooseWorkspaceToOpen(const std::string& folder)
{
    wxFileDialog dialog(m_mainFrame(), "Open workspace file:", PathToWx(folder), wxString(), kWorkspaceFilter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return PathFromWx(dialog.GetPath());
}

std::optional<std::string> CWorkspaceShellUi::ChooseCopyTarget(const std::string& folder,
                                                               const std::string& name)
{
    wxFileDialog dialog(m_mainFrame(), "Copy workspace as:", PathToWx(folder), PathToWx(name),
                        kWorkspaceFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string path = PathFromWx(dialog.GetPath());
    // Completes a name typed without the extension: "plant" becomes "plant.qsw" and "plant.qsw"
    // stays as it is. The length test keeps size() - 4 from wrapping around on a name shorter than
    // four characters.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".qsw") != 0)
        path += ".qsw";
    return path;
}

std::vector<std::string> CWorkspaceShellUi::ChooseFilesToAdd(bool hmi, const std::string& folder)
{
    wxFileDialog dialog(m_mainFrame(), hmi ? "Add HMI File to Folder" : "Add Schema to Folder",
                        PathToWx(folder), wxString(),
                        hmi ? "HMI Files (*.hmi)|*.hmi" : "Schema Files (*.scm)|*.scm",
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    std::vector<std::string> paths;
    if (dialog.ShowModal() != wxID_OK)
        return paths;
    wxArrayString chosen;
    // A dialog with wxFD_MULTIPLE hands out its selection through GetPaths, as full paths, not
    // through GetPath.
    dialog.GetPaths(chosen);
    for (const wxString& path : chosen)
        paths.push_back(PathFromWx(path));
    return paths;
}
