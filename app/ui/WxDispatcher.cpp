/*
 * Queues tasks for the event loop; without a task or wxTheApp nothing happens.
 */
#include "app/ui/WxDispatcher.h"

#include <wx/app.h>

void CWxDispatcher::Post(std::function<void()> task)
{
    if (wxTheApp && task)
        wxTheApp->CallAfter([task = std::move(task)] { task(); });
}
