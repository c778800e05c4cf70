/*
 * Shows a probe's data set as a graph in a frame that floats on its parent. The data set is
 * borrowed by pointer, so the owner must pass null to SetDataSet before destroying it. SetDataSet
 * and RefreshGraph first fit both axes to the data's ranges and then ask for a repaint; OnPaint
 * draws from a snapshot and those stored axes. Everything runs from window events or direct calls
 * and shares m_data, the axes and m_view.
 */
#include "simulation/ui/GraphChild.h"

#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WindowIcons.h"
#include "platform/ui/WxDrawContext.h"
#include "simulation/GraphSeries.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>

CGraphChild::CGraphChild(wxWindow* parent, const wxString& title, std::function<void()> onClosed)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(400, 250),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_onClosed(std::move(onClosed))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* view = new wxMenu;
    view->AppendCheckItem(kGridCommand, "&Grid", "Turn grid on/off");
    auto* bar = new wxMenuBar;
    bar->Append(view, "&View");
    SetMenuBar(bar);
    SetMinClientSize(wxSize(45, 25));
    Bind(wxEVT_PAINT, &CGraphChild::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CGraphChild::OnClose, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ToggleGrid(); }, kGridCommand);
    // The check mark is read back from the view state, so it stays right when ToggleGrid is called
    // from code instead of the menu.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(m_view.horizontalGrid); }, kGridCommand);
    // The plot is scaled to the client area, so a resize invalidates all of it; Skip leaves the
    // frame's own size handling in place.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh(false);
        e.Skip();
    });
    SetIcons(WindowIconBundle(window_icon::kGraph));
    RealizeBeforeFirstShow(*this);
}

void CGraphChild::SetDataSet(const CGraphDataSet* data)
{
    m_data = data;
    if (m_data != nullptr) {
        UpdateXAxis();
        UpdateYAxis();
    }
    Refresh(false);
}

void CGraphChild::SetXAxis(float minimum, float maximum, float step, bool scrolling)
{
    m_xAxis.Set(minimum, maximum, step, scrolling);
}

void CGraphChild::UpdateXAxis()
{
    if (m_data == nullptr)
        return;
    float minimum, maximum;
    m_data->GetXRange(minimum, maximum);
    m_xAxis.Update(minimum, maximum);
}

void CGraphChild::UpdateYAxis()
{
    if (m_data == nullptr)
        return;
    float minimum, maximum;
    m_data->GetYRange(minimum, maximum);
    m_yAxis.Update(minimum, maximum);
}

void CGraphChild::RefreshGraph()
{
    if (m_data != nullptr) {
        UpdateXAxis();
        UpdateYAxis();
    }
    Refresh(false);
}

void CGraphChild::ToggleGrid()
{
    // Both flags take the inverse of the horizontal one, so they agree afterwards even if they
    // differed before.
    const bool on = !m_view.horizontalGrid;
    m_view.horizontalGrid = on;
    m_view.verticalGrid = on;
    Refresh(false);
}

void CGraphChild::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxDrawContext adapter(dc);
    const wxSize size = GetClientSize();
    if (m_data != nullptr) {
        const GraphSnapshot snapshot = m_data->Snapshot();
        PaintGraph(adapter, CRect{0, 0, size.x, size.y}, &snapshot, m_xAxis, m_yAxis, m_view);
    } else {
        PaintGraph(adapter, CRect{0, 0, size.x, size.y}, nullptr, m_xAxis, m_yAxis, m_view);
    }
}

void CGraphChild::OnClose(wxCloseEvent&)
{
    // The callback runs while m_data is still set. Destroy deletes a frame later, so clearing the
    // pointer keeps any paint in between off the data set.
    if (m_onClosed)
        m_onClosed();
    m_data = nullptr;
    Destroy();
}
