#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Headless reporting interfaces. The application puts windows behind them; tests install
// recording sinks. Both may be called from any thread; implementations serialise.

// Failure reporting by string-table id (ids 0, 1 and 28772 are silent by contract of the sink).
class IErrorReporter
{
public:
    virtual ~IErrorReporter() = default;
    virtual void ReportErrorById(int id) = 0;
    // The id's text first, as it is, then the detail that says what failed and why (a port
    // that would not open names itself, its device and the system's reason).
    virtual void ReportErrorWithDetail(int id, const std::string& /*detail*/) { ReportErrorById(id); }
};

// One message-window line: the document it concerns, its string-table id, its text and the
// (object index, type code) pairs of the objects it names, so a double-click can select them.
struct CMessageRecord
{
    std::string m_documentPath;
    int m_stringId = 0;
    std::string m_text;
    std::vector<std::pair<int, int>> m_objects;
};

class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    virtual void AddMessageText(const std::string& text) = 0;
    virtual void AddMessageRecord(const CMessageRecord& record) = 0;
    virtual void ClearMessageWindow() = 0;
};

// The network monitor and the communication progress display, as the channel threads see them:
// lines for the monitor window, and the progress dialog's text lines and percentage.
class INetworkMonitor
{
public:
    virtual ~INetworkMonitor() = default;
    virtual void AddMonitorLine(const std::string& text) = 0;
    virtual void SetProgressText(int line, const std::string& text) = 0;
    virtual void SetProgressPercent(int percent) = 0;
};

// Installs the process's reporter and message sink (null restores the silent defaults).
void SetErrorReporter(IErrorReporter* reporter);
IErrorReporter& ErrorReporter();
void SetMessageSink(IMessageSink* sink);
IMessageSink& MessageSink();
// Installs the process's network monitor (null restores the silent default).
void SetNetworkMonitor(INetworkMonitor* monitor);
INetworkMonitor& NetworkMonitor();

// Hands a string-table id to the installed error reporter.
void ReportErrorById(int id);
// The same with a detail shown after the id's text (none: as ReportErrorById).
void ReportErrorWithDetail(int id, const std::string& detail);
// The simulated controller's forwarder of an id to the error reporter.
void ShowMessageById(int id);
