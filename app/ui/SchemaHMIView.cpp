/*
 * Passes the start, pause, resume and stop of the view's simulation on to a channel object. That
 * object exists from OnCreate onwards, and before then the hooks do nothing.
 */
#include "app/ui/SchemaHMIView.h"

#include "app/ui/QuillstoneApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CSchemaHMIView, CSchemaView);

CSchemaHMIView::~CSchemaHMIView()
{
    // A view destroyed while it simulates gives its station's channels back before the schema
    // view's destruction ends the thread.
    if (m_channels && IsSimulating())
        m_channels->OnViewClosing();
}

bool CSchemaHMIView::OnCreate(wxDocument* document, long flags)
{
    // Made before the base call, which shows and activates the frame.
    m_channels.emplace(CQuillstoneApp::Get().HmiChannels());
    return CSchemaView::OnCreate(document, flags);
}

void CSchemaHMIView::OnRunStarting(CNodeItem* station)
{
    if (!m_channels)
        return;
    std::optional<CHmiStationRelease> release;
    // Without a station the optional stays empty, and the channels are still told of the start.
    if (station)
        release.emplace(CQuillstoneApp::Get().Workspace(), *station);
    m_channels->OnStarted(std::move(release));
}

void CSchemaHMIView::OnRunResumed()
{
    if (m_channels)
        m_channels->OnResumed();
}

void CSchemaHMIView::OnRunPaused()
{
    if (m_channels)
        m_channels->OnPaused();
}

void CSchemaHMIView::OnRunStopped(bool wasPaused)
{
    if (m_channels)
        m_channels->OnStopped(wasPaused);
}
