#pragma once

#include "workspace/WorkspaceServices.h"

#include <map>
#include <memory>
#include <string>

class IUserPrompts;
class wxDocManager;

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

private:
    class Adapter;
    wxDocManager& m_docManager;
    IUserPrompts& m_prompts;
    std::map<std::string, std::unique_ptr<Adapter>> m_adapters;
};
