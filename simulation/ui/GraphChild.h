#pragma once

#include "simulation/GraphAxis.h"
#include "simulation/GraphPainter.h"

#include <functional>
#include <wx/frame.h>

class CGraphDataSet;

// The trend graph of a probe: plots its data set with autoscaled or scrolling axes. The window
// outlives simulations; each new simulation hands it the data set of the probe's new block.
class CGraphChild : public wxFrame
{
public:
    static constexpr int kGridCommand = 620;

    // onClosed runs when the window closes (the probe forgets it).
    CGraphChild(wxWindow* parent, const wxString& title, std::function<void()> onClosed = {});

    // Null detaches the window from a data set that is about to go.
    void SetDataSet(const CGraphDataSet* data);
    const CGraphDataSet* GetDataSet() const { return m_data; }
    void SetXAxis(float minimum, float maximum, float step, bool scrolling);
    void UpdateXAxis();
    void UpdateYAxis();
    // Both axes follow the data, then a repaint (every 100 ms during a simulation).
    void RefreshGraph();
    void ToggleGrid();

    const CGraphAxis& XAxis() const { return m_xAxis; }
    const CGraphAxis& YAxis() const { return m_yAxis; }
    const GraphViewState& View() const { return m_view; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnClose(wxCloseEvent& event);

    std::function<void()> m_onClosed;
    const CGraphDataSet* m_data = nullptr;
    CGraphAxis m_xAxis;
    CGraphAxis m_yAxis;
    GraphViewState m_view;
};
