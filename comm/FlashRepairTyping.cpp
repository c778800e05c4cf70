#include "comm/SingleThreadLink.h"

#include "comm/SingleThreadLinkGuard.h"
#include "comm/SingleThreadLinkResults.h"
#include "platform/MillisecondClock.h"

namespace {

constexpr char kCr[] = "\r";
constexpr char kCtrlZ[] = "\x1A";

struct TypedStep
{
    std::string m_text;
    uint32_t m_pauseMs;
};

} // namespace

int CSingleThreadLink::TypeFlashRepairCommands()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return 1;
    // At the prompt: write an empty batch file from the console, confirm twice, end it, then
    // delete it; the controller's file system settles during the pauses.
    const TypedStep steps[] = {
        {kCr, 200},
        {std::string("copy con t.bat") + kCr, 1000},
        {std::string("y") + kCr + "y" + kCtrlZ + kCr, 15000},
        {std::string("del t.bat") + kCr, 10000},
    };
    if (OpenPort(m_portNumber) != LinkResult::Ok)
        return 1;
    for (const TypedStep& step : steps) {
        if (!WriteRawText(step.m_text)) {
            // Closed here too, so that the next attempt can open the port.
            ClosePort();
            return 1;
        }
        // The pauses block this (worker) thread only; a stop ends them early.
        DelayMs(step.m_pauseMs);
    }
    ClosePort();
    return 0;
}
