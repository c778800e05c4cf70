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
    if (std::this_thread::get_id() == m_uiThread)
        Report(id);
    else
        Dispatcher().Post([this, id] { Report(id); });
}

void CAppErrorReporter::ReportErrorWithReason(int id, const std::string& reason)
{
    if (IsSilent(id))
        return;
    if (std::this_thread::get_id() == m_uiThread)
        Report(id, reason);
    else
        Dispatcher().Post([this, id, reason] { Report(id, reason); });
}

int CAppErrorReporter::Report(int id, const std::string& reason)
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
    if (reason.empty())
        return m_prompts.ShowWarning(LoadStringById(id));
    return m_prompts.ShowWarning(LoadStringById(id) + "\n\n" + reason);
}
