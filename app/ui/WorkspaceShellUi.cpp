#include "app/ui/WorkspaceShellUi.h"

#include "app/ui/QuillstoneApp.h"
#include "platform/ui/WxText.h"
#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {
constexpr const char* kWorkspaceFilter = "Workspace Files (*.qsw)|*.qsw";
}

CWorkspaceShellUi::CWorkspaceShellUi(wxDocManager& docManager, const CWorkspace& workspace,
                                     std::function<wxFrame*()> mainFrame,
                                     std::function<wxTreeCtrl*()> fileTree)
    : m_docManager(docManager), m_workspace(workspace), m_mainFrame(std::move(mainFrame)),
      m_fileTree(std::move(fileTree))
{
}

bool CWorkspaceShellUi::SaveModifiedDocuments()
{
    for (wxDocument* document : m_docManager.GetDocumentsVector())
        if (document->IsModified() && !document->OnSaveModified())
            return false;
    return true;
}

void CWorkspaceShellUi::CloseAllDocumentsAndChildren()
{
    m_docManager.CloseDocuments(true);
    // A child that refused to close is destroyed once, from a snapshot: no waiting on it.
    if (wxFrame* frame = m_mainFrame()) {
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
    for (wxDocument* document : m_docManager.GetDocumentsVector())
        paths.push_back(PathFromWx(document->GetFilename()));
    return paths;
}

void CWorkspaceShellUi::OpenDocument(const std::string& path)
{
    if (!CQuillstoneApp::Get().OpenDocumentFile(path))
        CQuillstoneApp::Get().ReportError(61697);
}

void CWorkspaceShellUi::RebuildTrees()
{
    // The file tree in its simplest form until the workspace bar gets its own trees: the root and
    // every folder and node under the folder that holds it.
    wxTreeCtrl* tree = m_fileTree();
    if (!tree)
        return;
    tree->DeleteAllItems();
    if (m_workspace.GetPathName().empty())
        return;
    const wxTreeItemId root = tree->AddRoot(ToWxText("Workspace: " + m_workspace.GetName()));
    std::vector<std::pair<const CFolder*, wxTreeItemId>> pending;
    for (int i = 0; i < m_workspace.GetFolderCount(); ++i) {
        const CFolder* folder = m_workspace.GetFolder(i);
        if (!folder->m_inFolder)
            pending.emplace_back(folder, tree->AppendItem(root, ToWxText(folder->m_name)));
    }
    while (!pending.empty()) {
        auto [folder, item] = pending.back();
        pending.pop_back();
        for (const CFolderChild* child : folder->Children()) {
            for (int f = 0; f < m_workspace.GetFolderCount(); ++f)
                if (m_workspace.GetFolder(f) == child)
                    pending.emplace_back(m_workspace.GetFolder(f),
                                         tree->AppendItem(item, ToWxText(m_workspace.GetFolder(f)->m_name)));
            for (int n = 0; n < m_workspace.GetNodeCount(); ++n)
                if (m_workspace.GetNode(n) == child)
                    tree->AppendItem(item, ToWxText(m_workspace.GetNode(n)->GetTitle()));
        }
        tree->Expand(item);
    }
    for (int n = 0; n < m_workspace.GetNodeCount(); ++n)
        if (!m_workspace.GetNode(n)->m_inFolder)
            tree->AppendItem(root, ToWxText(m_workspace.GetNode(n)->GetTitle()));
    if (!tree->HasFlag(wxTR_HIDE_ROOT))
        tree->Expand(root);
}

std::optional<std::string> CWorkspaceShellUi::ChooseNewWorkspace(const std::string&)
{
    return std::nullopt; // the New Workspace dialog comes with the workspace bar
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
    dialog.GetPaths(chosen);
    for (const wxString& path : chosen)
        paths.push_back(PathFromWx(path));
    return paths;
}
