#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The network monitor's lines: a ring of at most 192 lines that the communication and
// calibration threads and the user-interface thread add to. One lock serialises additions,
// clearing, saving and the window's reads; the window itself is only told, through the
// dispatcher, that it should repaint.
class CNetworkMonitorBuffer
{
public:
    static constexpr int kCapacity = 192;

    // onChanged runs on the user-interface thread (posted through the dispatcher); repeated
    // additions between two runs post it once.
    explicit CNetworkMonitorBuffer(std::function<void()> onChanged = {});
    ~CNetworkMonitorBuffer();
    CNetworkMonitorBuffer(const CNetworkMonitorBuffer&) = delete;
    CNetworkMonitorBuffer& operator=(const CNetworkMonitorBuffer&) = delete;

    // Any thread. Dropped while the monitor is disabled.
    void AddLine(const std::string& text);

    void Enable();  // enables, then adds "Network Monitor (Active)"
    void Disable(); // adds "Network Monitor (Inactive)", then disables
    bool IsEnabled() const;

    void Clear();
    // Lines from the oldest to the newest.
    std::vector<std::string> Snapshot() const;
    int Count() const;
    // Every line followed by a line end, oldest first: the saved-file contents.
    std::string SaveText() const;
    // Writes SaveText to path, replacing it; false when the file cannot be written, with the
    // file and the system's reason in error (when given).
    bool SaveToFile(const std::string& path, std::string* error = nullptr) const;

private:
    void AddLocked(const std::string& text);
    void NotifyChanged();

    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_count = 0;
    int m_oldest = 0;
    bool m_enabled = true;
    // Shared with posted tasks so that a task that runs after the buffer is gone does nothing.
    struct Notifier
    {
        std::mutex m_lock;
        std::function<void()> m_onChanged;
        std::atomic<bool> m_posted{false};
    };
    std::shared_ptr<Notifier> m_notifier;
};
