#pragma once

#include "app/AppErrorReporter.h"
#include "app/ui/ReportOwner.h"
#include "app/ui/WxDispatcher.h"
#include "operators/ui/ProbeGraphHost.h"
#include "schema/ui/PropertyDialog.h"

#include <functional>

class IMessageSink;
class IUserPrompts;
class wxWindow;

// The process-wide services, wired in one place at start-up (the program and the window tests
// share it) and taken down before anything they reach goes: the dispatcher to the user-interface
// thread, the error reporter (with the tracker of the window its boxes go over) and message sink,
// the property-dialog and probe-graph hosts, the hook that redraws a document's views after a
// property change, and the box for warnings that arise on simulation threads.
class CAppServices
{
public:
    // mainWindow names the parent of the graph windows (null: top-level windows).
    CAppServices(IUserPrompts& prompts, IMessageSink& messages, std::function<wxWindow*()> mainWindow);
    ~CAppServices();
    CAppServices(const CAppServices&) = delete;
    CAppServices& operator=(const CAppServices&) = delete;

    CAppErrorReporter& Reporter() { return m_reporter; }

private:
    CWxDispatcher m_dispatcher;
    CReportOwner m_reportOwner;
    CAppErrorReporter m_reporter;
    CPropertyDialogHost m_propertyDialogs;
    CProbeGraphHost m_graphWindows;
};
