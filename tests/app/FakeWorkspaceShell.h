/*
 * Lets workspace commands run without windows. Requests are counted or stored, and questions are
 * answered from public members that the test sets before the command and reads after it.
 */
#pragma once

#include "app/WorkspaceShell.h"

#include <optional>
#include <string>
#include <vector>

// The windows as the workspace commands see them: documents by path, chooser answers, and a
// record of what was asked of them.
class FakeWorkspaceShell : public IWorkspaceShell
{
public:
    bool SaveModifiedDocuments() override
    {
        ++m_documentSaveAsks;
        return m_documentsAgree;
    }
    void CloseAllDocumentsAndChildren() override
    {
        ++m_closeAlls;
        m_openDocuments.clear();
    }
    std::vector<std::string> OpenDocumentPaths() const override { return m_openDocuments; }
    // Goes to m_opened and not to m_openDocuments. A test that needs a document to count as open
    // puts its path in m_openDocuments itself; closing all empties that list and leaves m_opened
    // alone.
    void OpenDocument(const std::string& path) override { m_opened.push_back(path); }
    void RebuildTrees() override { ++m_rebuilds; }
    // The three path choosers share m_chosenPath; unset, it stands for a cancelled chooser.
    std::optional<std::string> ChooseNewWorkspace(const std::string&) override { return m_chosenPath; }
    std::optional<std::string> ChooseWorkspaceToOpen(const std::string&) override { return m_chosenPath; }
    std::optional<std::string> ChooseCopyTarget(const std::string&, const std::string&) override
    {
        return m_chosenPath;
    }
    std::vector<std::string> ChooseFilesToAdd(bool, const std::string&) override { return m_filesToAdd; }
    void EditItemLabel(const void* item) override { m_editedLabel = item; }

    bool m_documentsAgree = true;
    int m_documentSaveAsks = 0;
    int m_closeAlls = 0;
    int m_rebuilds = 0;
    std::vector<std::string> m_openDocuments;
    std::vector<std::string> m_opened;
    std::optional<std::string> m_chosenPath;
    std::vector<std::string> m_filesToAdd;
    // Kept for comparing addresses; the item is neither owned nor read.
    const void* m_editedLabel = nullptr;
};
