/*
 * Stands in for the link's user interface by turning each notification into a tagged string in one
 * list. Questions get a preset answer and waiting runs an optional test hook, so a test can steer
 * the link as well as observe it. One mutex guards the events and details, and readers receive
 * copies, so the lists can be inspected while another thread still reports.
 */
#pragma once

#include "comm/SingleThreadLinkHost.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records what the link shows, in order: "status:<text>", "error:<id>", "info:<text>",
// "ask:<id>", "loop:<minimum>/<requested>", "busy", "idle", "port:<reason>".
class CRecordingLinkHost : public ISingleThreadLinkHost
{
public:
    void ShowStatusText(const std::string& text) override { Add("status:" + text); }
    void BeginBusy() override { Add("busy"); }
    void EndBusy() override { Add("idle"); }
    void WaitHook() override
    {
        // An empty std::function would throw when called. The hook runs without the lock, so it
        // may itself read the events.
        if (m_onWait)
            m_onWait();
    }
    int ReportError(int id) override
    {
        // These three ids leave no event, yet the caller gets the same result of 1 as for the
        // others.
        if (id != 0 && id != 1 && id != 28772)
            Add("error:" + std::to_string(id));
        return 1;
    }
    void ShowInformation(const std::string& text) override { Add("info:" + text); }
    bool AskOkCancel(int id) override
    {
        Add("ask:" + std::to_string(id));
        return m_answerOk;
    }
    void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) override
    {
        Add("loop:" + std::to_string(minimumLoopMs) + "/" + std::to_string(requestedLoopMs));
    }
    void ReportPortFailureReason(const std::string& reason) override { Add("port:" + reason); }
    // Recorded as ReportError; the detail goes to Details().
    int ReportErrorWithReason(int id, const std::string& detail) override
    {
        {
            // The inner scope releases the lock before ReportError, which takes the same
            // non-recursive mutex in Add and would otherwise deadlock. The detail is kept even
            // when the id leaves no event.
            std::lock_guard lock(m_lock);
            m_details.push_back(detail);
        }
        return ReportError(id);
    }
    std::vector<std::string> Details() const
    {
        std::lock_guard lock(m_lock);
        return m_details;
    }

    std::vector<std::string> Events() const
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    // The events other than status texts and the busy state: the boxes.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        // Walks a copy, so the lock is not held while filtering. rfind with position 0 matches
        // only at the start of the text; port reasons are left out too.
        for (const std::string& e : Events())
            if (e.rfind("status:", 0) != 0 && e != "busy" && e != "idle" && e.rfind("port:", 0) != 0)
                boxes.push_back(e);
        return boxes;
    }
    bool Has(const std::string& event) const
    {
        for (const std::string& e : Events())
            if (e == event)
                return true;
        return false;
    }

    // Neither this answer nor the hook below is guarded by the lock, so set both before another
    // thread uses the host.
    bool m_answerOk = true;
    std::function<void()> m_onWait;

private:
    void Add(std::string event)
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::move(event));
    }
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::vector<std::string> m_details;
};
