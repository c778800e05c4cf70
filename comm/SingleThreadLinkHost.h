#pragma once

#include <cstdint>
#include <string>

// What the single-thread link needs from the program that runs it: the status-bar text, the busy
// cursor, a hook called while it waits, and the boxes. The link may run on any thread; an
// implementation hands window work to the user-interface thread.
class ISingleThreadLinkHost
{
public:
    virtual ~ISingleThreadLinkHost() = default;
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // Called again and again while a wait lasts.
    virtual void WaitHook() = 0;
    // A warning box by string-table id; returns the box's answer (ids 0, 1 and 28772 show nothing).
    virtual int ReportError(int id) = 0;
    virtual void ShowInformation(const std::string& text) = 0;
    // An OK/Cancel question by string-table id: true for OK.
    virtual bool AskOkCancel(int id) = 0;
    // The controller cannot keep the schema's loop time.
    virtual void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) = 0;
    // Why a port would not open, beside the 28747 box: for the status bar and the monitor.
    virtual void ReportPortFailureReason(const std::string& reason) = 0;
    // A warning box with the id's text first and the detail under it (a port that would not
    // open: the port, its device and the system's reason). Without a box of that kind, the id's.
    virtual int ReportErrorWithReason(int id, const std::string& /*detail*/) { return ReportError(id); }
};
