#pragma once

#include <optional>
#include <string>
#include <vector>

// What the workspace commands need of the windows: the framework's documents and MDI children,
// the file choosers and the workspace trees. The program puts wx behind it; tests use a fake.
class IWorkspaceShell
{
public:
    virtual ~IWorkspaceShell() = default;

    // The framework asks to save every modified document; false when the user cancelled.
    virtual bool SaveModifiedDocuments() = 0;
    // Closes every document, then destroys the child windows still there in one pass.
    virtual void CloseAllDocumentsAndChildren() = 0;
    // Paths of the open documents of every template (empty for untitled ones).
    virtual std::vector<std::string> OpenDocumentPaths() const = 0;
    // The framework's open-document path; it reports a failure itself.
    virtual void OpenDocument(const std::string& path) = 0;
    virtual void RebuildTrees() = 0;

    // Dialog 6.107 "New Workspace": the new workspace's path, or nothing on Cancel.
    virtual std::optional<std::string> ChooseNewWorkspace(const std::string& folder) = 0;
    // "Open workspace file:" in the folder; the file must exist.
    virtual std::optional<std::string> ChooseWorkspaceToOpen(const std::string& folder) = 0;
    // "Copy workspace as:" starting at the workspace's folder and name, with an overwrite prompt.
    virtual std::optional<std::string> ChooseCopyTarget(const std::string& folder,
                                                        const std::string& name) = 0;
    // "Add Schema to Folder" / "Add HMI File to Folder": any number of files.
    virtual std::vector<std::string> ChooseFilesToAdd(bool hmi, const std::string& folder) = 0;
    // Starts editing the label of a new item in the file tree.
    virtual void EditItemLabel(const void* item) = 0;
};
