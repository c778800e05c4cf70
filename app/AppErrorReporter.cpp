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

int CAppErrorReporter::Report(int id)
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
    return m_prompts.ShowWarning(LoadStringById(id));
}
