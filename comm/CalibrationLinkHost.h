#pragma once

#include "comm/SingleThreadLinkHost.h"

class INetworkMonitor;

// The single-thread link's host while a calibration job holds it on the calibration thread: the
// status texts go to the network monitor; no box, no busy cursor, no input blocked, since the
// job reports its result itself and the dialog must stay usable to cancel it.
class CCalibrationLinkHost : public ISingleThreadLinkHost
{
public:
    explicit CCalibrationLinkHost(INetworkMonitor& monitor) : m_monitor(monitor) {}

    void ShowStatusText(const std::string& text) override;
    void BeginBusy() override {}
    void EndBusy() override {}
    void WaitHook() override {}
    int ReportError(int) override { return 1; }
    void ShowInformation(const std::string& text) override { ShowStatusText(text); }
    bool AskOkCancel(int) override { return false; }
    void ShowLoopTimeWarning(uint32_t, uint32_t) override {}
    void ReportPortFailureReason(const std::string& reason) override { ShowStatusText(reason); }

private:
    INetworkMonitor& m_monitor;
};
