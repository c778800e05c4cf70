/*
 * Puts real windows behind the IWorkspaceShell interface, so its callers can ask for files, close
 * documents or refresh the trees without handling wxWidgets objects themselves.
 */
#pragma once

#include "app/WorkspaceShell.h"

#include <functional>

class CWorkspace;
class wxDocManager;
class wxFrame;
class CWorkspaceBar;

// The windows behind the workspace commands: the document manager's documents, the MDI
// children, the file choosers, the New Workspace dialog and the workspace bar.
class CWorkspaceShellUi : public IWorkspaceShell
{
public:
    CWorkspaceShellUi(wxDocManager& docManager, CWorkspace& workspace, std::function<wxFrame*()> mainFrame,
                      std::function<CWorkspaceBar*()> bar);

    // False as soon as one document's saving is refused; the caller should then leave the
    // documents open.
    bool SaveModifiedDocuments() override;
    void CloseAllDocumentsAndChildren() override;
    std::vector<std::string> OpenDocumentPaths() const override;
    void OpenDocument(const std::string& path) override;
    void RebuildTrees() override;
    std::optional<std::string> ChooseNewWorkspace(const std::string& folder) override;
    std::optional<std::string> ChooseWorkspaceToOpen(const std::string& folder) override;
    std::optional<std::string> ChooseCopyTarget(const std::string& folder, const std::string& name) override;
    std::vector<std::string> ChooseFilesToAdd(bool hmi, const std::string& folder) override;
    void EditItemLabel(const void* item) override;

private:
    // Neither the manager nor the workspace is owned; both must outlive this object.
    wxDocManager& m_docManager;
    CWorkspace& m_workspace;
    // Called anew at each use and not cached, so either may return null while its window does not
    // exist.
    std::function<wxFrame*()> m_mainFrame;
    std::function<CWorkspaceBar*()> m_bar;
};
