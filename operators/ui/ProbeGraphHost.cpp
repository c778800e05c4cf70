#include "operators/ui/ProbeGraphHost.h"

#include "operators/DisplayProbe.h"
#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WxText.h"
#include "simulation/ui/GraphChild.h"

#include <wx/weakref.h>

namespace {

// The probe's handle on its window, owned by the probe. When the user closes the window the handle
// forgets the window first, then the probe drops the handle.
class CProbeGraphWindow : public IProbeGraphWindow
{
public:
    CProbeGraphWindow(wxWindow* parent, CDisplayProbe& probe, const std::string& title)
    {
        auto* window = new CGraphChild(parent, ToWxText(title), [this, &probe] {
            m_window = nullptr;
            probe.OnGraphWindowClosed();
        });
        m_window = window;
        PlaceBesideOwner(*window);
        window->Show();
    }

    // The probe goes (or drops the window): the window goes too, without telling the probe.
    ~CProbeGraphWindow() override
    {
        if (CGraphChild* window = m_window.get()) {
            m_window = nullptr;
            window->SetDataSet(nullptr);
            window->Destroy();
        }
    }

    void AttachDataSet(CGraphDataSet* data) override
    {
        if (m_window)
            m_window->SetDataSet(data);
    }
    void SetTitle(const std::string& title) override
    {
        if (m_window)
            m_window->SetTitle(ToWxText(title));
    }
    void SetXAxis(float minimum, float maximum, float step, bool scrolling) override
    {
        if (m_window)
            m_window->SetXAxis(minimum, maximum, step, scrolling);
    }
    void UpdateYAxis() override
    {
        if (m_window)
            m_window->UpdateYAxis();
    }
    void RefreshGraph() override
    {
        if (m_window)
            m_window->RefreshGraph();
    }
    void Raise() override
    {
        if (!m_window)
            return;
        if (m_window->IsIconized())
            m_window->Iconize(false);
        m_window->Raise();
    }

private:
    // Weak: the window also goes with its parent when the main frame closes first.
    wxWeakRef<CGraphChild> m_window;
};

} // namespace

CProbeGraphHost::CProbeGraphHost(std::function<wxWindow*()> parent) : m_parent(std::move(parent)) {}

std::unique_ptr<IProbeGraphWindow> CProbeGraphHost::Open(CDisplayProbe& probe, const std::string& title)
{
    wxWindow* parent = m_parent ? m_parent() : nullptr;
    return std::make_unique<CProbeGraphWindow>(parent, probe, title);
}
