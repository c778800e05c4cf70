/*
 * Holds one process-wide error reporter, message sink and network monitor, each as an atomic
 * pointer that starts at a silent object, so code can report before anything is installed. A
 * setter swaps the pointer, and the getters and forwarding functions load it afresh on each call.
 * The pointers own nothing, so an installed object must outlive its use or be replaced first.
 */
#include "platform/Reporting.h"

#include <atomic>

namespace {
class SilentReporter : public IErrorReporter
{
public:
    void ReportErrorById(int) override {}
};

class SilentSink : public IMessageSink
{
public:
    void AddMessageText(const std::string&) override {}
    void AddMessageRecord(const CMessageRecord&) override {}
    void ClearMessageWindow() override {}
};

class SilentMonitor : public INetworkMonitor
{
public:
    void AddMonitorLine(const std::string&) override {}
    void SetProgressText(int, const std::string&) override {}
    void SetProgressPercent(int) override {}
};

SilentReporter g_silentReporter;
SilentMonitor g_silentMonitor;
std::atomic<INetworkMonitor*> g_monitor{&g_silentMonitor};
SilentSink g_silentSink;
std::atomic<IErrorReporter*> g_reporter{&g_silentReporter};
std::atomic<IMessageSink*> g_sink{&g_silentSink};
} // namespace

void SetErrorReporter(IErrorReporter* reporter)
{
    // Null turns into the silent object here, so the pointer is never null and its readers
    // dereference it unchecked.
    g_reporter.store(reporter ? reporter : &g_silentReporter);
}

IErrorReporter& ErrorReporter()
{
    return *g_reporter.load();
}

void SetMessageSink(IMessageSink* sink)
{
    g_sink.store(sink ? sink : &g_silentSink);
}

void SetNetworkMonitor(INetworkMonitor* monitor)
{
    g_monitor.store(monitor ? monitor : &g_silentMonitor);
}

INetworkMonitor& NetworkMonitor()
{
    return *g_monitor.load();
}

IMessageSink& MessageSink()
{
    return *g_sink.load();
}

void ReportErrorById(int id)
{
    g_reporter.load()->ReportErrorById(id);
}

void ReportErrorWithDetail(int id, const std::string& detail)
{
    // With no detail the call takes the plain id path.
    if (detail.empty())
        ReportErrorById(id);
    else
        g_reporter.load()->ReportErrorWithDetail(id, detail);
}

void ShowMessageById(int id)
{
    ReportErrorById(id);
}
