/*
 * Runs a communication thread on a thread of its own against the simulated controller and turns
 * what it shows into plain text lines a test can compare. A test scripts the dialog answers first,
 * posts operations, waits until none is pending and then reads the log and the messages that
 * reached the controller. The test and the communication thread share the log, the answers and the
 * import result, so one mutex guards them.
 */
#pragma once

#include "comm/CommThread.h"
#include "support/ChannelOnPeer.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A user-interface side that records what the communication thread shows and answers its
// dialogs from a script (an empty answer is Cancel; no answer left waits for stop, as a dialog
// the user leaves open).
class CFakeCommHost : public ICommOperationHost
{
public:
    void OnOperationBegin(bool, bool, bool) override { Log("begin"); }
    void OnOperationEnd() override
    {
        Log("end");
        // Called after "end" is logged and with no lock held, so the callback may read the log or
        // script an answer itself.
        if (m_onEnd)
            m_onEnd();
    }
    void ShowIrdaNotAligned() override { Log("irda red"); }
    void ShowIrdaAligned() override { Log("irda green"); }
    void ShowResult(Box, const std::string& text) override { Log("box " + text); }
    void ReportError(int id) override
    {
        // These three ids leave no line, so a test that compares the whole log does not see them;
        // the variant with a reason filters nothing.
        if (id != 0 && id != 1 && id != 28772)
            Log("error " + std::to_string(id));
    }
    void ReportErrorWithReason(int id, const std::string& reason) override
    {
        Log("error " + std::to_string(id) + ": " + reason);
    }
    void ReportErrorAndWait(int id, std::stop_token) override { Log("wait " + std::to_string(id)); }
    std::optional<std::string> AskText(const std::string& prompt, std::stop_token stop) override
    {
        Log("ask " + prompt);
        return Answer(stop);
    }
    std::optional<std::string> AskPassword(const std::string& remembered, std::stop_token stop) override
    {
        Log("password [" + remembered + "]");
        return Answer(stop);
    }

    bool ResolveNetworkConflict(bool multiDrop, const SchemaExportJob&, std::stop_token) override
    {
        // Logged before the lock is taken: Log locks the same non-recursive mutex, so the other
        // order would deadlock.
        Log(multiDrop ? "conflict multi-drop" : "conflict point-to-point");
        std::lock_guard lock(m_lock);
        return m_resolveConflicts;
    }
    void ShowLoopTimeWarning(uint32_t neededMs, uint32_t requestedMs) override
    {
        Log("dialog 218 " + std::to_string(neededMs) + "/" + std::to_string(requestedMs));
    }
    void OnImportComplete(std::unique_ptr<SchemaImportResult> result) override
    {
        Log("imported");
        std::lock_guard lock(m_lock);
        m_imported = std::move(result);
    }
    void ResolveConflicts(bool yes)
    {
        std::lock_guard lock(m_lock);
        m_resolveConflicts = yes;
    }
    std::unique_ptr<SchemaImportResult> TakeImported()
    {
        std::lock_guard lock(m_lock);
        return std::move(m_imported);
    }

    void Script(std::optional<std::string> answer)
    {
        std::lock_guard lock(m_lock);
        m_answers.push_back(std::move(answer));
    }
    // Runs on the communication thread when an operation's dialog closes; set before posting.
    std::function<void()> m_onEnd;

    std::vector<std::string> Log() const
    {
        std::lock_guard lock(m_lock);
        return m_log;
    }

private:
    void Log(const std::string& line)
    {
        std::lock_guard lock(m_lock);
        m_log.push_back(line);
    }
    std::optional<std::string> Answer(std::stop_token stop)
    {
        std::unique_lock lock(m_lock);
        if (m_answers.empty()) {
            // Nothing notifies this local variable and the predicate is false, so only a stop
            // request ends the wait. The lock is released meanwhile, which lets the test read the
            // log while the dialog is open; an answer scripted now is not picked up.
            std::condition_variable_any never;
            never.wait(lock, stop, [] { return false; });
            return std::nullopt;
        }
        auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::deque<std::optional<std::string>> m_answers;
    bool m_resolveConflicts = false;
    std::unique_ptr<SchemaImportResult> m_imported;
};

// The communication thread running on its own thread against the simulated controller.
struct CommThreadRig
{
    // pacedBaud: the controller reads and answers at that line speed (0: as fast as it can).
    explicit CommThreadRig(uint32_t pacedBaud = 0) : m_peer(pacedBaud)
    {
        // Replaces the thread's pauses with nothing so tests do not wait for them; set before the
        // runner starts because Run may use it at once.
        m_thread.SetSleep([](uint32_t, std::stop_token) {});
        m_runner = std::jthread([this](std::stop_token stop) { m_thread.Run(stop); });
    }

    void Post(CommOperation operation, bool useIrda = false, std::vector<uint8_t> stream = {})
    {
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = m_peer.m_channel;
        request->m_useIrdaPort = useIrda;
        request->m_stream = std::move(stream);
        m_thread.Post(operation, std::move(request));
    }
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (m_thread.HasOperationPending()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::vector<uint8_t> MessageIds() const
    {
        std::vector<uint8_t> ids;
        for (const auto& message : m_peer.m_peer.Messages())
            ids.push_back(message.m_id);
        return ids;
    }

    // The order matters: m_thread is built from the peer and the host, and m_runner comes last so
    // that it is destroyed first. Its destructor requests stop and joins while everything Run uses
    // still exists.
    ChannelOnPeer m_peer;
    CFakeCommHost m_host;
    CCommThread m_thread{m_peer.m_manager, m_host, m_peer.m_monitor};
    std::jthread m_runner;
};
