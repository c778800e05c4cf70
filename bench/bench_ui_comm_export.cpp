// The user-interface thread during a schema export (needs a display: run under Xvfb). The export
// command runs as a menu command would, on a wx user-interface thread: the checks and the
// preparation of the 1,000-operator schema, then the posted operation through the communication
// thread to the simulated controller at 115,200 baud, its progress shown in the real progress
// dialog through the progress service and the dispatcher. A 10-ms timer ticks throughout;
// "gap_ms" is the longest gap between its ticks from the post to the dialog's close (goal: at
// most 50 ms), "command_gap_ms" the longest including the command itself (checks, processing,
// files), "command_ms" the command alone, "ticks" the ticks seen during the operation.
// "task_max_ms", "open_ms" and "refresh_max_ms" are the longest task the dispatcher ran, the dialog's opening and its longest
// refresh: a gap longer than them all is the machine's, which BM_UiTicksAtRest shows alone.
#include "bench_ui_wx_start.h"
#include "BenchExportRig.h"
#include "app/CommOperationHost.h"
#include "app/ControllerCommands.h"
#include "app/ProgressService.h"
#include "app/WorkerThreads.h"
#include "app/ui/CommProgressDialog.h"
#include "app/ui/WxDispatcher.h"
#include "platform/Dispatcher.h"
#include "tests/app/FakeUserPrompts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace {

using namespace benchexport;
using Clock = std::chrono::steady_clock;

bool StartWx()
{
    return StartBenchWx("bench_ui_comm_export");
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The progress dialog as the application keeps it: made on open, refreshed from the shared
// state, destroyed on close.
class CDialogView : public IProgressView
{
public:
    CDialogView(wxWindow* parent, CProgressService& progress) : m_parent(parent), m_progress(progress) {}
    void OpenProgress() override
    {
        const auto start = Clock::now();
        if (!m_dialog)
            m_dialog = new CCommProgressDialog(m_parent, [this] { m_progress.Cancel(); });
        RefreshProgress();
        m_dialog->Show();
        m_dialog->Raise();
        m_opened = true;
        m_longestOpen = std::max(m_longestOpen, Clock::now() - start);
    }
    void RefreshProgress() override
    {
        const auto start = Clock::now();
        if (m_dialog)
            m_dialog->ShowState(m_progress.State());
        m_longestRefresh = std::max(m_longestRefresh, Clock::now() - start);
        ++m_refreshes;
    }
    void CloseProgress() override
    {
        if (m_dialog) {
            m_dialog->Destroy();
            m_dialog = nullptr;
        }
        m_closed = true;
    }
    bool m_opened = false;
    bool m_closed = false;
    Clock::duration m_longestOpen{};
    Clock::duration m_longestRefresh{};
    int m_refreshes = 0;

private:
    wxWindow* m_parent;
    CProgressService& m_progress;
    CCommProgressDialog* m_dialog = nullptr;
};

// The application's dispatcher, timing each task it runs on the user-interface thread.
class CTimingDispatcher : public IDispatcher
{
public:
    void Post(std::function<void()> task) override
    {
        m_wx.Post([this, task = std::move(task)] {
            const auto start = Clock::now();
            task();
            m_longestTask = std::max(m_longestTask, Clock::now() - start);
        });
    }
    CWxDispatcher m_wx;
    Clock::duration m_longestTask{};
};

// The application's network monitor as the channels and the thread see it: the progress lines
// and percentage go to the progress service.
class CProgressMonitor : public INetworkMonitor
{
public:
    explicit CProgressMonitor(CProgressService& progress) : m_progress(progress) {}
    void AddMonitorLine(const std::string&) override {}
    void SetProgressText(int line, const std::string& text) override { m_progress.SetProgressText(line, text); }
    void SetProgressPercent(int percent) override { m_progress.SetProgressPercent(percent); }

private:
    CProgressService& m_progress;
};

// The 10-ms ticks of the user-interface thread and the longest gap between them.
class CTickWatch : public wxTimer
{
public:
    void Notify() override
    {
        const auto now = Clock::now();
        if (m_last && now - *m_last > m_longest) {
            m_longest = now - *m_last;
            m_longestAt = now;
        }
        m_last = now;
        ++m_ticks;
        if (m_onTick)
            m_onTick();
    }
    void Restart()
    {
        m_last = Clock::now();
        m_longest = {};
        m_ticks = 0;
    }
    std::optional<Clock::time_point> m_last;
    Clock::duration m_longest{};
    Clock::time_point m_longestAt{};
    int m_ticks = 0;
    std::function<void()> m_onTick;
};

void BM_UiTicksDuringExport(benchmark::State& state)
{
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    CTimingDispatcher dispatcher;
    SetDispatcher(&dispatcher);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(640, 480));
    frame->Show();
    CProgressService progress;
    CDialogView view(frame, progress);
    progress.SetView(&view);
    CProgressMonitor monitor(progress);
    FakeUserPrompts prompts;
    {
        ExportSetup setup(monitor);
        ControllerOnWire& controller = setup.m_controller;
        if (!setup.m_opened) {
            state.SkipWithError("channel");
            return;
        }
        CCommOperationHost host(prompts, progress, dispatcher);
        CCommThread thread(controller.m_manager, host, monitor);
        progress.SetCancelHandler([&thread] { thread.RequestUserAbort(); });
        CWorkerThreads workers;
        bool started = false;

        CControllerCommands::Wiring wiring;
        wiring.m_singleThreadMode = [] { return false; };
        wiring.m_defaultChannel = [&]() -> std::optional<ChannelHandle> { return controller.m_channel; };
        wiring.m_useIrdaPort = [] { return false; };
        wiring.m_defaultCommPort = [] { return 1; };
        wiring.m_defaultChannelIsSerial = [] { return true; };
        wiring.m_commThread = [&]() -> CCommThread& {
            if (!started) {
                started = true;
                workers.Start([&thread](std::stop_token stop) { thread.Run(stop); });
            }
            return thread;
        };
        wiring.m_calibrationRunning = [] { return false; };
        wiring.m_reportError = [](int id) { ReportErrorById(id); };
        CControllerCommands commands(std::move(wiring));

        CControllerCommands::ExportSource source;
        source.m_isSimulating = [] { return false; };
        source.m_unlock = [] { return true; };
        source.m_hasGenerators = [&] { return setup.m_doc.HasGenerators(); };
        source.m_chooseStation = [&](CNodeItem*& node) {
            node = &setup.m_networks.m_station;
            return true;
        };
        source.m_clearMessages = [] { MessageSink().ClearMessageWindow(); };
        source.m_refreshNetworks = [](CNodeItem&) {};
        source.m_prepare = [&](CNodeItem* node, SchemaExportJob& job) { return setup.Prepare(node, job); };

        CTickWatch ticks;
        double gapMs = 0, commandGapMs = 0, commandMs = 0, seconds = 0, gapAt = 0;
        int operationTicks = 0;
        for (auto _ : state) {
            view.m_opened = view.m_closed = false;
            wxGUIEventLoop loop;
            Clock::time_point start;
            Clock::duration commandGap{};
            bool posted = false;
            ticks.m_onTick = [&] {
                if (!posted) {
                    // The command runs as the menu runs it, between two ticks.
                    posted = true;
                    ticks.Restart();
                    commands.ExportSchema(true, source);
                    start = Clock::now();
                    commandGap = start - *ticks.m_last;
                    ticks.Restart();
                    return;
                }
                if (view.m_closed && !thread.HasOperationPending())
                    loop.Exit();
            };
            ticks.m_last.reset();
            ticks.Start(10);
            loop.Run();
            ticks.Stop();
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            gapMs = Ms(ticks.m_longest);
            gapAt = std::chrono::duration<double>(ticks.m_longestAt - start).count();
            commandMs = Ms(commandGap);
            commandGapMs = std::max(commandMs, gapMs);
            operationTicks = ticks.m_ticks;
            if (setup.LastReported() != 0 || !view.m_opened || MessageIds(controller.m_peer) != ExpectedMessages())
                state.SkipWithError("export failed");
        }
        workers.StopAndJoinAll();
        // What the thread posted last (the result box) runs before its host goes.
        wxTheApp->ProcessPendingEvents();
        progress.SetView(nullptr);
        state.counters["gap_ms"] = gapMs;
        state.counters["command_gap_ms"] = commandGapMs;
        state.counters["command_ms"] = commandMs;
        state.counters["ticks"] = operationTicks;
        state.counters["open_ms"] = Ms(view.m_longestOpen);
        state.counters["task_max_ms"] = Ms(dispatcher.m_longestTask);
        state.counters["gap_at_s"] = gapAt;
        state.counters["refresh_max_ms"] = Ms(view.m_longestRefresh);
        state.counters["refreshes"] = view.m_refreshes;
        state.counters["seconds"] = seconds;
        state.counters["least_s"] = controller.LeastSeconds();
    }
    frame->Destroy();
    wxYield();
    SetDispatcher(nullptr);
}

// The same ticks with nothing running, as long as an export takes: how much of the gap the
// machine itself makes.
void BM_UiTicksAtRest(benchmark::State& state)
{
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    CTickWatch ticks;
    for (auto _ : state) {
        wxGUIEventLoop loop;
        const auto end = Clock::now() + std::chrono::seconds(state.range(0));
        ticks.m_onTick = [&] {
            if (Clock::now() >= end)
                loop.Exit();
        };
        ticks.Restart();
        ticks.Start(10);
        loop.Run();
        ticks.Stop();
    }
    state.counters["gap_ms"] = Ms(ticks.m_longest);
    state.counters["ticks"] = ticks.m_ticks;
}

} // namespace

BENCHMARK(BM_UiTicksAtRest)->Arg(34)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_UiTicksDuringExport)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
