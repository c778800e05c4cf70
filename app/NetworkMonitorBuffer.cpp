/*
 * Keeps the latest lines in a ring of fixed capacity under one lock and reports changes to a
 * listener through the dispatcher. Methods that change the lines release that lock before they
 * call NotifyChanged.
 */
#include "app/NetworkMonitorBuffer.h"

#include "platform/AtomicFile.h"
#include "platform/Dispatcher.h"

CNetworkMonitorBuffer::CNetworkMonitorBuffer(std::function<void()> onChanged)
    : m_notifier(std::make_shared<Notifier>())
{
    m_notifier->m_onChanged = std::move(onChanged);
    m_lines.reserve(kCapacity);
}

CNetworkMonitorBuffer::~CNetworkMonitorBuffer()
{
    // A posted notice shares ownership of the notifier and may run after the buffer is gone; it
    // then finds no function to call.
    std::lock_guard lock(m_notifier->m_lock);
    m_notifier->m_onChanged = nullptr;
}

// The caller must hold m_lock.
void CNetworkMonitorBuffer::AddLocked(const std::string& text)
{
    if (!m_enabled)
        return;
    if (m_count < kCapacity) {
        m_lines.push_back(text);
        ++m_count;
        return;
    }
    // With a capacity of 4, the fifth line overwrites slot 0 and the ninth wraps back to it.
    if (m_oldest >= kCapacity)
        m_oldest = 0;
    m_lines[m_oldest] = text;
    ++m_oldest;
}

void CNetworkMonitorBuffer::AddLine(const std::string& text)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_enabled)
            return;
        AddLocked(text);
    }
    NotifyChanged();
}

void CNetworkMonitorBuffer::Enable()
{
    {
        std::lock_guard lock(m_lock);
        // Set before adding, since AddLocked drops lines while disabled; Disable works in the
        // reverse order.
        m_enabled = true;
        AddLocked("Network Monitor (Active)");
    }
    NotifyChanged();
}

void CNetworkMonitorBuffer::Disable()
{
    {
        std::lock_guard lock(m_lock);
        AddLocked("Network Monitor (Inactive)");
        m_enabled = false;
    }
    NotifyChanged();
}

bool CNetworkMonitorBuffer::IsEnabled() const
{
    std::lock_guard lock(m_lock);
    return m_enabled;
}

void CNetworkMonitorBuffer::Clear()
{
    {
        std::lock_guard lock(m_lock);
        m_lines.clear();
        m_count = 0;
        m_oldest = 0;
    }
    NotifyChanged();
}

std::vector<std::string> CNetworkMonitorBuffer::Snapshot() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(m_count));
    // The divisor 1 avoids a division by zero when empty. Until the ring is full m_oldest is 0, so
    // lines come out as added.
    int start = m_oldest % (m_count ? m_count : 1);
    for (int i = 0; i < m_count; ++i)
        result.push_back(m_lines[static_cast<size_t>((start + i) % m_count)]);
    return result;
}

int CNetworkMonitorBuffer::Count() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

std::string CNetworkMonitorBuffer::SaveText() const
{
    std::string text;
    for (const std::string& line : Snapshot()) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool CNetworkMonitorBuffer::SaveToFile(const std::string& path, std::string* error) const
{
    std::string text = SaveText();
    return WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

void CNetworkMonitorBuffer::NotifyChanged()
{
    {
        std::lock_guard lock(m_notifier->m_lock);
        if (!m_notifier->m_onChanged)
            return;
    }
    // While a notice is waiting, further changes share it.
    if (m_notifier->m_posted.exchange(true))
        return;
    Dispatcher().Post([notifier = m_notifier] {
        // Cleared before the callback runs, so a change made meanwhile posts a new notice.
        notifier->m_posted.store(false);
        std::function<void()> callback;
        {
            std::lock_guard lock(notifier->m_lock);
            callback = notifier->m_onChanged;
        }
        if (callback)
            callback();
    });
}
