/*
 * Shows an error id as a message box on the user-interface thread. The two public entries drop the
 * silent ids, then either call Report at once or post it to the dispatcher and return without
 * waiting. They discard the box's result, so a caller that needs the answer calls Report itself.
 */
#include "app/AppErrorReporter.h"

#include "app/UserPrompts.h"
#include "platform/Dispatcher.h"
#include "platform/StringTable.h"

CAppErrorReporter::CAppErrorReporter(IUserPrompts& prompts, std::thread::id uiThread)
    : m_prompts(prompts), m_uiThread(uiThread)
{
}

void CAppErrorReporter::ReportErrorById(int id)
{
    if (IsSilent(id))
        return;
    // The posted task holds this, so the reporter must outlive whatever is still queued.
    if (std::this_thread::get_id() == m_uiThread)
        Report(id);
    else
        Dispatcher().Post([this, id] { Report(id); });
}

void CAppErrorReporter::ReportErrorWithDetail(int id, const std::string& detail)
{
    if (IsSilent(id))
        return;
    if (std::this_thread::get_id() == m_uiThread)
        Report(id, detail);
    else
        Dispatcher().Post([this, id, detail] { Report(id, detail); });
}

int CAppErrorReporter::Report(int id, const std::string& detail)
{
    if (IsSilent(id))
        return 1;
    m_prompts.Beep();
    if (id == kCodeVersionDialogId) {
        m_prompts.ShowCodeVersionDialog();
        return 1;
    }
    if (id == kImportFailureDialogId) {
        m_prompts.ShowImportFailureDialog();
        return 1;
    }
    const std::string text = LoadStringById(id);
    // An empty detail leaves the id's text alone, without a trailing blank line.
    return m_prompts.ShowWarning(detail.empty() ? text : text + "\n\n" + detail);
}
