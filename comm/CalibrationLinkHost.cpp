#include "comm/CalibrationLinkHost.h"

#include "platform/Reporting.h"

void CCalibrationLinkHost::ShowStatusText(const std::string& text)
{
    // The link clears the status bar with an empty text; the monitor has no use for it.
    if (!text.empty())
        m_monitor.AddMonitorLine(text);
}
