#pragma once

#include "bootmend/FlashRepairPrompts.h"
#include "comm/SerialLinkPort.h"
#include "comm/SingleThreadLink.h"
#include "comm/SingleThreadLinkHost.h"
#include "platform/ComPortMap.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class CBootmendFrame;
class ISettingsStore;

// Runs "Repair Flash" on a worker thread: the link and the procedure wait there, while the
// user-interface thread shows every box and dialog 120 in turn and hands back the answers.
class CBootmendController : private IFlashRepairPrompts, private ISingleThreadLinkHost
{
public:
    // The boxes and the port dialog; the program's are wx dialogs, window tests answer them.
    struct Dialogs
    {
        std::function<void(const std::string& text)> m_warning;
        std::function<void(const std::string& text)> m_information;
        std::function<std::optional<int>(int currentPort)> m_choosePort;
    };

    // settings: read only, for the COM map.
    CBootmendController(CBootmendFrame& frame, const ISettingsStore& settings, Dialogs dialogs);
    ~CBootmendController() override;

    void OnRepairFlash();
    bool IsRepairRunning() const { return m_running; }
    int SelectedPort() const { return m_link.PortNumber(); }
    // Bootmend's error reporter: id 0 shows nothing; others beep and show the id's text.
    int ReportErrorById(int id);

    static Dialogs WxDialogs(CBootmendFrame& frame);

private:
    template <class Result> Result OnUiThread(std::function<Result()> work);

    // IFlashRepairPrompts
    void ShowOk(const std::string& text) override;
    std::optional<int> ChoosePort(int currentPort) override;
    void BeginWait() override;
    void EndWait() override;
    // ISingleThreadLinkHost
    void ShowStatusText(const std::string& text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void WaitHook() override {}
    int ReportError(int id) override;
    void ShowInformation(const std::string& text) override;
    bool AskOkCancel(int id) override;
    void ShowLoopTimeWarning(uint32_t, uint32_t) override {}
    void ReportPortFailureReason(const std::string& reason) override;

    CBootmendFrame& m_frame;
    Dialogs m_dialogs;
    CComPortMap m_portMap;
    CSerialLinkPort m_port;
    CSingleThreadLink m_link;
    std::thread::id m_uiThread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_closing{false};
    std::jthread m_worker;
};
