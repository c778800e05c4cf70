#pragma once

#include <memory>
#include <string>

class CDisplayProbe;
class CGraphDataSet;

// A probe's trend-graph window as the probe sees it. The window layer implements it; destroying
// the handle closes the window without telling the probe.
class IProbeGraphWindow
{
public:
    virtual ~IProbeGraphWindow() = default;
    // The data set to plot (null: none); it lives in the probe's execution block.
    virtual void AttachDataSet(CGraphDataSet* data) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetXAxis(float minimum, float maximum, float step, bool scrolling) = 0;
    virtual void UpdateYAxis() = 0;
    virtual void RefreshGraph() = 0;
    // Restores the window and brings it to the top.
    virtual void Raise() = 0;
};

// Opens graph windows; the window layer installs one at start-up. Without one (headless programs
// and tests) no window opens.
class IProbeGraphHost
{
public:
    virtual ~IProbeGraphHost() = default;
    // The window calls CDisplayProbe::OnGraphWindowClosed when the user closes it.
    virtual std::unique_ptr<IProbeGraphWindow> Open(CDisplayProbe& probe, const std::string& title) = 0;
};

void SetProbeGraphHost(IProbeGraphHost* host);
IProbeGraphHost* GetProbeGraphHost();
