#pragma once

#include "comm/SingleThreadLinkHost.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class IUserPrompts;
class wxWindowDisabler;

// The workbench's side of the single-thread link: status texts in the main frame's status bar,
// the busy cursor, boxes through the prompts and the error reporter, and a wait hook that keeps
// the windows painted while user input stays blocked. Calls from another thread are handed to
// the user-interface thread, which answers the boxes.
class CWxLinkHost : public ISingleThreadLinkHost
{
public:
    struct Outlets
    {
        std::function<void(const std::string&)> m_statusText;
        std::function<int(int)> m_reportError;
        std::function<void(const std::string&)> m_monitorLine;
    };

    CWxLinkHost(IUserPrompts& prompts, Outlets outlets);
    ~CWxLinkHost() override;

    void ShowStatusText(const std::string& text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void WaitHook() override;
    int ReportError(int id) override;
    void ShowInformation(const std::string& text) override;
    bool AskOkCancel(int id) override;
    void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) override;
    void ReportPortFailureReason(const std::string& reason) override;
    // Through the process's error reporter, which shows the detail under the id's text.
    int ReportErrorWithReason(int id, const std::string& detail) override;

    // Before the workers are joined: a worker waiting for the user-interface thread stops
    // waiting (a box answers Cancel), and tasks still queued do nothing.
    void Close();

private:
    template <class Result> Result OnUiThread(std::function<Result()> work);

    IUserPrompts& m_prompts;
    Outlets m_outlets;
    std::thread::id m_uiThread;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    bool m_yielding = false;
    std::shared_ptr<std::atomic<bool>> m_life = std::make_shared<std::atomic<bool>>(true);
};
