#include "app/ui/WxLinkHost.h"

#include "app/UserPrompts.h"
#include "platform/Reporting.h"
#include "platform/StringTable.h"

#include <chrono>
#include <future>
#include <type_traits>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

CWxLinkHost::CWxLinkHost(IUserPrompts& prompts, Outlets outlets)
    : m_prompts(prompts), m_outlets(std::move(outlets)), m_uiThread(std::this_thread::get_id())
{
}

CWxLinkHost::~CWxLinkHost()
{
    Close();
}

template <class Result> Result CWxLinkHost::OnUiThread(std::function<Result()> work)
{
    if (std::this_thread::get_id() == m_uiThread || !wxTheApp)
        return work();
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> answer = task->get_future();
    // A task that comes too late (the host closed) is dropped, which gives up its answer.
    wxTheApp->CallAfter([task, life = m_life] {
        if (life->load())
            (*task)();
    });
    task.reset();
    // The user-interface thread may itself be waiting for this worker (shut-down joins it): the
    // worker stops waiting once the host is closed.
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (!m_life->load())
            break;
    if (answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
        try {
            return answer.get();
        } catch (const std::future_error&) {
        }
    }
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

void CWxLinkHost::Close()
{
    m_life->store(false);
}

void CWxLinkHost::ShowStatusText(const std::string& text)
{
    OnUiThread<void>([this, text] {
        if (m_outlets.m_statusText)
            m_outlets.m_statusText(text);
    });
}

void CWxLinkHost::BeginBusy()
{
    OnUiThread<void>([this] {
        wxBeginBusyCursor();
        // Input to every window is blocked until the command ends, so nothing re-enters.
        m_disabler = std::make_unique<wxWindowDisabler>();
    });
}

void CWxLinkHost::EndBusy()
{
    OnUiThread<void>([this] {
        m_disabler.reset();
        if (wxIsBusy())
            wxEndBusyCursor();
    });
}

void CWxLinkHost::WaitHook()
{
    // Only the user-interface thread has windows to keep painted; painting, sizing and timers
    // (auto-save) run, user input waits.
    if (std::this_thread::get_id() != m_uiThread || !wxTheApp || m_yielding)
        return;
    m_yielding = true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
    m_yielding = false;
}

int CWxLinkHost::ReportError(int id)
{
    return OnUiThread<int>([this, id] { return m_outlets.m_reportError ? m_outlets.m_reportError(id) : 1; });
}

void CWxLinkHost::ShowInformation(const std::string& text)
{
    OnUiThread<void>([this, text] { m_prompts.ShowInformation(text); });
}

bool CWxLinkHost::AskOkCancel(int id)
{
    return OnUiThread<bool>([this, id] { return m_prompts.AskOkCancel(LoadStringById(id)); });
}

void CWxLinkHost::ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs)
{
    OnUiThread<void>([=, this] { m_prompts.ShowLoopTimeWarning(minimumLoopMs, requestedLoopMs); });
}

int CWxLinkHost::ReportErrorWithReason(int id, const std::string& detail)
{
    return OnUiThread<int>([id, detail] {
        ::ReportErrorWithReason(id, detail);
        return 1;
    });
}

void CWxLinkHost::ReportPortFailureReason(const std::string& reason)
{
    OnUiThread<void>([this, reason] {
        if (m_outlets.m_statusText)
            m_outlets.m_statusText(reason);
        if (m_outlets.m_monitorLine)
            m_outlets.m_monitorLine(reason);
    });
}
