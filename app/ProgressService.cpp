/*
 * Keeps one progress state under m_lock and announces changes to it through tasks on the
 * dispatcher, each of which looks up the registered view when it runs. State is changed under the
 * lock and posted after the lock is released, so a view can call State() from its task without
 * deadlock. Percent, text and IrDA updates count only between begin and end of an operation;
 * outside it they are dropped without a post.
 */
#include "app/ProgressService.h"

#include "platform/Dispatcher.h"

CProgressService::CProgressService(IProgressView* view) : m_shared(std::make_shared<Shared>())
{
    m_shared->m_view = view;
}

CProgressService::~CProgressService()
{
    // Queued tasks own a reference to the shared block, not to this object, so they can outlive
    // it; with the view cleared they run and do nothing.
    SetView(nullptr);
}

void CProgressService::SetView(IProgressView* view)
{
    std::lock_guard lock(m_shared->m_viewLock);
    m_shared->m_view = view;
}

void CProgressService::Post(std::function<void(IProgressView&)> action, bool isRefresh)
{
    Dispatcher().Post([shared = m_shared, action = std::move(action), isRefresh] {
        // Cleared before the state is read: an update made after this point posts again.
        if (isRefresh)
            shared->m_refreshPending = false;
        IProgressView* view = nullptr;
        {
            std::lock_guard lock(shared->m_viewLock);
            // The pointer is copied and the lock released before the action runs, so a view may
            // call SetView from its own callback. SetView does not wait for an action already
            // under way.
            view = shared->m_view;
        }
        if (view)
            action(*view);
    });
}

// The exchange returns the old flag, so among threads calling together only one posts. Percentages
// 10, 20 and 30 set before the dispatcher gets a turn cause one refresh, which shows 30.
void CProgressService::PostRefresh()
{
    // A refresh still waiting reads the state when it runs, this update included.
    if (!m_shared->m_refreshPending.exchange(true))
        Post([](IProgressView& view) { view.RefreshProgress(); }, true);
}

void CProgressService::OnCommOperationBegin(bool showCancel, bool showBar, bool useIrda)
{
    {
        std::lock_guard lock(m_lock);
        m_state.m_visible = true;
        m_state.m_percent = 0;
        m_state.m_showCancel = showCancel;
        m_state.m_showBar = showBar;
        m_state.m_showIrda = useIrda;
        m_state.m_irdaState = 0;
    }
    // The opening shows the state itself; a refresh lost with an earlier dispatcher must not
    // hold back this operation's.
    m_shared->m_refreshPending = false;
    Post([](IProgressView& view) { view.OpenProgress(); });
}

void CProgressService::OnCommOperationEnd()
{
    {
        std::lock_guard lock(m_lock);
        // Hidden before the close is posted, so a late update from a worker no longer gets
        // through.
        m_state.m_visible = false;
    }
    Post([](IProgressView& view) { view.CloseProgress(); });
}

void CProgressService::SetProgressPercent(int percent)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_state.m_visible)
            return;
        m_state.m_percent = percent;
    }
    PostRefresh();
}

void CProgressService::SetProgressText(int line, const std::string& text)
{
    if (line < 0 || line > 2)
        return;
    {
        std::lock_guard lock(m_lock);
        if (!m_state.m_visible)
            return;
        m_state.m_text[line] = text;
    }
    PostRefresh();
}

void CProgressService::ShowIrdaState(int state)
{
    {
        std::lock_guard lock(m_lock);
        // An unchanged state posts nothing. Begin sets state 0, so "not aligned" right after it
        // changes nothing, while "aligned" (2) is stored and turns the indicator on even if
        // useIrda was false.
        if (!m_state.m_visible || m_state.m_irdaState == state)
            return;
        m_state.m_irdaState = state;
        m_state.m_showIrda = true;
    }
    PostRefresh();
}

void CProgressService::ShowIrdaNotAligned()
{
    ShowIrdaState(0);
}

void CProgressService::ShowIrdaAligned()
{
    ShowIrdaState(2);
}

void CProgressService::Cancel()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_lock);
        m_state.m_showCancel = false;
        m_state.m_showBar = false;
        m_state.m_percent = 0;
        for (std::string& line : m_state.m_text)
            line.clear();
        // Copied under the lock but called after it, so the handler may call back into this
        // service.
        handler = m_cancelHandler;
    }
    if (handler)
        handler();
    PostRefresh();
}

std::function<void()> CProgressService::SetCancelHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_lock);
    // After the swap the parameter holds the previous handler, which is what gets returned.
    std::swap(m_cancelHandler, handler);
    return handler;
}

CommProgressState CProgressService::State() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

bool CProgressService::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return m_state.m_visible;
}
