#pragma once

#include "workspace/WorkspaceServices.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class IUserPrompts;
class wxDocManager;
class wxDocument;

// The application's side of the workspace model: node documents opened through the document
// manager (hidden when they were not open), the locate loop for moved files, and the questions.
class CWorkspaceHostUi : public IWorkspaceHost
{
public:
    CWorkspaceHostUi(wxDocManager& docManager, IUserPrompts& prompts);
    ~CWorkspaceHostUi() override;

    void ShowNetworkInitialization(const std::string& networkName) override;
    bool AskYesNo(const std::string& text) override;
    INodeDocument* OpenNodeDocument(std::string& path, bool& wasOpen) override;
    void CloseHiddenDocument(const std::string& path) override;
    // Opens the document of path (hidden: out of sight when it was not open), asking for a moved
    // file's new place, which path then holds. Null when the user cancelled the search.
    wxDocument* OpenWorkspaceDocument(std::string& path, bool hidden, bool& wasOpen);

private:
    class Adapter;
    wxDocManager& m_docManager;
    IUserPrompts& m_prompts;
    std::map<std::string, std::unique_ptr<Adapter>> m_adapters;
    // Files of the documents opened out of sight and not shown since. A tab of the MDI frame
    // cannot be hidden, so its window's visibility cannot tell.
    std::set<std::string> m_openedHidden;
};
