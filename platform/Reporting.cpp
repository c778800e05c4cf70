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

SilentReporter g_silentReporter;
SilentSink g_silentSink;
std::atomic<IErrorReporter*> g_reporter{&g_silentReporter};
std::atomic<IMessageSink*> g_sink{&g_silentSink};
} // namespace

void SetErrorReporter(IErrorReporter* reporter)
{
    g_reporter.store(reporter ? reporter : &g_silentReporter);
}

void SetMessageSink(IMessageSink* sink)
{
    g_sink.store(sink ? sink : &g_silentSink);
}

IMessageSink& MessageSink()
{
    return *g_sink.load();
}

void ReportErrorById(int id)
{
    g_reporter.load()->ReportErrorById(id);
}

void ShowMessageById(int id)
{
    ReportErrorById(id);
}
