#pragma once

#include "comm/CommOperationHost.h"

#include <functional>

class CProgressService;
class IDispatcher;
class IUserPrompts;

// The user-interface side of the communication thread: the progress service, the error reporter
// and the user's prompts. Every box and dialog is shown by the user-interface thread through the
// dispatcher; a question blocks the asking worker until the answer comes back, and stop answers
// it Cancel, so shut-down never waits for a dialog the user left open.
class CCommOperationHost : public ICommOperationHost
{
public:
    CCommOperationHost(IUserPrompts& prompts, CProgressService& progress, IDispatcher& dispatcher);

    void OnOperationBegin(bool showCancel, bool showBar, bool useIrda) override;
    void OnOperationEnd() override;
    void ShowIrdaNotAligned() override;
    void ShowIrdaAligned() override;
    void ShowResult(Box box, const std::string& text) override;
    void ReportError(int id) override;
    void ReportErrorAndWait(int id, std::stop_token stop) override;
    std::optional<std::string> AskText(const std::string& prompt, std::stop_token stop) override;
    std::optional<std::string> AskPassword(const std::string& remembered, std::stop_token stop) override;

private:
    // Runs question on the user-interface thread; empty when stop came first.
    std::optional<std::optional<std::string>> Ask(std::function<std::optional<std::string>()> question,
                                                  std::stop_token stop);

    IUserPrompts& m_prompts;
    CProgressService& m_progress;
    IDispatcher& m_dispatcher;
};
