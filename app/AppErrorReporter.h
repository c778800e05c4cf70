#pragma once

#include "platform/Reporting.h"

#include <string>
#include <thread>

class IUserPrompts;

// The error reporter behind ReportErrorById: a string-table id becomes a warning box, except
// the silent ids and the two ids that have dialogs of their own. A report made on another
// thread is handed to the user-interface thread through the dispatcher.
class CAppErrorReporter : public IErrorReporter
{
public:
    static constexpr int kUserAbort = 28772;
    static constexpr int kCodeVersionDialogId = 28738;
    static constexpr int kImportFailureDialogId = 28739;

    explicit CAppErrorReporter(IUserPrompts& prompts, std::thread::id uiThread = std::this_thread::get_id());

    void ReportErrorById(int id) override;
    void ReportErrorWithDetail(int id, const std::string& detail) override;
    // User-interface thread: shows the report and returns its result (1 for the silent ids and
    // the two dialogs, else the box's result). A detail follows the id's text in the box.
    int Report(int id, const std::string& detail = {});

    static bool IsSilent(int id) { return id == 0 || id == 1 || id == kUserAbort; }

private:
    IUserPrompts& m_prompts;
    std::thread::id m_uiThread;
};
