/*
 * Connects the window's repair command to the procedure and the serial link, and runs both on one
 * worker thread. What they show or ask arrives through the private overrides, which hand the work
 * to OnUiThread; that posts it to the wx event loop and holds the worker until the answer is
 * there. m_running is raised before the worker starts and lowered as its last step, and meanwhile
 * it bars a second repair and vetoes an ordinary close.
 */
#include "bootmend/ui/BootmendController.h"

#include "bootmend/BootmendStrings.h"
#include "bootmend/FlashRepairProcedure.h"
#include "bootmend/ui/BootmendFrame.h"
#include "bootmend/ui/SelectPortDialog.h"

#include <future>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

// Must be constructed on the user-interface thread, whose id is recorded here for OnUiThread. The
// link is built on the port and the port on the COM map, so the members have to stay declared in
// that order.
CBootmendController::CBootmendController(CBootmendFrame& frame, const ISettingsStore& settings,
                                         Dialogs dialogs)
    : m_frame(frame), m_dialogs(std::move(dialogs)), m_portMap(settings, CComPortMap::ListSystemPorts()),
      m_port(m_portMap, CSerialLinkPort::FramedLinkSettings()),
      m_link(m_port, *this, CSingleThreadLinkPolicy::FlashRepair()), m_uiThread(std::this_thread::get_id())
{
    m_link.SetPortNumber(CFlashRepairProcedure::kFirstPort);
    m_frame.SetRepairHandler([this] { OnRepairFlash(); });
    m_frame.Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_running); },
        CBootmendFrame::kRepairFlashId);
    // The worker waits for the user-interface thread's answers: the window stays until it ends.
    m_frame.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (m_running && event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
}

CBootmendController::~CBootmendController()
{
    m_closing = true;
    m_link.Cancel();
    if (m_worker.joinable())
        m_worker.join();
}

CBootmendController::Dialogs CBootmendController::WxDialogs(CBootmendFrame& frame)
{
    Dialogs dialogs;
    dialogs.m_warning = [&frame](const std::string& text) {
        // From8BitData turns each byte into the character of the same value, so no byte sequence
        // is refused as bad UTF-8.
        wxMessageDialog(&frame, wxString::From8BitData(text.c_str()), "Quillstone", wxOK | wxICON_WARNING)
            .ShowModal();
    };
    dialogs.m_information = [&frame](const std::string& text) {
        wxMessageDialog(&frame, wxString::From8BitData(text.c_str()), "Quillstone", wxOK | wxICON_INFORMATION)
            .ShowModal();
    };
    dialogs.m_choosePort = [&frame](int port) -> std::optional<int> {
        CSelectPortDialog dialog(&frame, port);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.Port();
    };
    return dialogs;
}

template <class Result> Result CBootmendController::OnUiThread(std::function<Result()> work)
{
    // Waiting here for the event loop would block the very thread that runs it, so the work is
    // done directly.
    if (std::this_thread::get_id() == m_uiThread)
        return work();
    // A packaged_task can only be moved, while the functor given to CallAfter must be copyable;
    // the shared pointer allows that.
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> answer = task->get_future();
    wxTheApp->CallAfter([task] { (*task)(); });
    return answer.get();
}

void CBootmendController::OnRepairFlash()
{
    if (m_running)
        return;
    // An earlier worker has already cleared m_running as its last step, so this join is brief.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_worker = std::jthread([this] {
        CFlashRepairProcedure procedure(m_link, *this);
        procedure.Run();
        m_running = false;
    });
}

int CBootmendController::ReportErrorById(int id)
{
    if (id == 0)
        return 1;
    return OnUiThread<int>([this, id] {
        wxBell();
        if (m_dialogs.m_warning)
            m_dialogs.m_warning(BootmendStrings::Load(id));
        return 1;
    });
}

void CBootmendController::ShowOk(const std::string& text)
{
    OnUiThread<void>([this, text] {
        if (m_dialogs.m_information)
            m_dialogs.m_information(text);
    });
}

std::optional<int> CBootmendController::ChoosePort(int currentPort)
{
    return OnUiThread<std::optional<int>>([this, currentPort]() -> std::optional<int> {
        // Without a dialog function the answer is Cancel, and the procedure ends with -1.
        return m_dialogs.m_choosePort ? m_dialogs.m_choosePort(currentPort) : std::nullopt;
    });
}

void CBootmendController::BeginWait()
{
    BeginBusy();
}

void CBootmendController::EndWait()
{
    EndBusy();
}

void CBootmendController::ShowStatusText(const std::string& text)
{
    OnUiThread<void>([this, text] { m_frame.SetStatusText(wxString::From8BitData(text.c_str()), 0); });
}

void CBootmendController::BeginBusy()
{
    OnUiThread<void>([] { wxBeginBusyCursor(); });
}

void CBootmendController::EndBusy()
{
    OnUiThread<void>([] {
        // An end without a matching begin is ignored.
        if (wxIsBusy())
            wxEndBusyCursor();
    });
}

int CBootmendController::ReportError(int id)
{
    return ReportErrorById(id);
}

void CBootmendController::ShowInformation(const std::string& text)
{
    ShowOk(text);
}

// Shows the text as a warning with OK only, and the answer is always Cancel.
bool CBootmendController::AskOkCancel(int id)
{
    ReportErrorById(id);
    return false;
}

void CBootmendController::ReportPortFailureReason(const std::string& reason)
{
    ShowStatusText(reason);
}
