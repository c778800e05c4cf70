#pragma once

#include "operators/DisplayProbeGraph.h"

#include <functional>

class wxWindow;

// Opens a probe's graph window as a CGraphChild owned by the parent the provider names (the
// main frame in the program). Installed once at start-up with SetProbeGraphHost.
class CProbeGraphHost : public IProbeGraphHost
{
public:
    // parent may return null: the window is then a plain top-level window.
    explicit CProbeGraphHost(std::function<wxWindow*()> parent = {});

    std::unique_ptr<IProbeGraphWindow> Open(CDisplayProbe& probe, const std::string& title) override;

private:
    std::function<wxWindow*()> m_parent;
};
