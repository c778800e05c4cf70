/*
 * Collects monitor output from a working thread so that a test can check it or block until a given
 * line appears. Adding a line stores it under the mutex and then wakes the waiters, which search
 * the whole list again. Progress calls overwrite the previous values and wake nobody.
 */
#pragma once

#include "platform/Reporting.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// A network monitor that keeps every line and the last progress values; tests wait for lines.
class CRecordingMonitor : public INetworkMonitor
{
public:
    void AddMonitorLine(const std::string& text) override
    {
        {
            std::lock_guard lock(m_lock);
            m_lines.push_back(text);
        }
        // Notifying after the lock is released lets a woken waiter take the mutex without blocking
        // on this thread.
        m_changed.notify_all();
    }
    void SetProgressText(int line, const std::string& text) override
    {
        std::lock_guard lock(m_lock);
        m_progressLine = line;
        m_progressText = text;
    }
    void SetProgressPercent(int percent) override
    {
        std::lock_guard lock(m_lock);
        m_percent = percent;
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    bool Has(const std::string& line) const
    {
        std::lock_guard lock(m_lock);
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    bool WaitFor(const std::string& line,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        std::unique_lock lock(m_lock);
        // The predicate is tested before sleeping, so a line that arrived earlier returns true at
        // once; it also covers spurious wake-ups. The result is false if the line is still absent
        // at the timeout.
        return m_changed.wait_for(
            lock, timeout, [&] { return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end(); });
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        // Progress values stay; clearing lets a later wait demand a fresh copy of a line seen
        // before.
        m_lines.clear();
    }
    std::string ProgressText() const
    {
        std::lock_guard lock(m_lock);
        return m_progressText;
    }
    int Percent() const
    {
        std::lock_guard lock(m_lock);
        return m_percent;
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    int m_progressLine = 0;
    std::string m_progressText;
    int m_percent = 0;
};
