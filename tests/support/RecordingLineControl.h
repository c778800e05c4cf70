#pragma once

#include "platform/SerialLineControl.h"

#include <mutex>
#include <vector>

// Records the line calls a port makes, for settings that a pseudo-terminal would ignore. Given a
// real line control, it also passes the settings, modem lines and flushes on to it, so that the
// line carries bytes as a real port would; line errors are only ever the ones a test adds.
class CRecordingLineControl : public ISerialLineControl
{
public:
    explicit CRecordingLineControl(ISerialLineControl* forward = nullptr) : m_forward(forward) {}

    struct ModemLines
    {
        bool m_dtr;
        bool m_rts;
    };

    int ApplySettings(int fd, const CSerialPortSettings& settings) override
    {
        std::lock_guard lock(m_lock);
        m_settings.push_back(settings);
        return m_forward ? m_forward->ApplySettings(fd, settings) : 0;
    }
    int SetModemLines(int fd, bool dtr, bool rts) override
    {
        std::lock_guard lock(m_lock);
        m_modemLines.push_back({dtr, rts});
        return m_forward ? m_forward->SetModemLines(fd, dtr, rts) : 0;
    }
    int Flush(int fd, SerialFlush which) override
    {
        std::lock_guard lock(m_lock);
        m_flushes.push_back(which);
        return m_forward ? m_forward->Flush(fd, which) : 0;
    }
    int LineErrorCount(int, uint64_t& count) override
    {
        std::lock_guard lock(m_lock);
        count = m_lineErrors;
        return 0;
    }
    // Counts line errors as a driver would when a framing or overrun error arrives.
    void AddLineError()
    {
        std::lock_guard lock(m_lock);
        ++m_lineErrors;
    }

    std::vector<CSerialPortSettings> Settings() const
    {
        std::lock_guard lock(m_lock);
        return m_settings;
    }
    std::vector<ModemLines> Lines() const
    {
        std::lock_guard lock(m_lock);
        return m_modemLines;
    }
    int Flushes() const
    {
        std::lock_guard lock(m_lock);
        return static_cast<int>(m_flushes.size());
    }
    std::vector<SerialFlush> FlushCalls() const
    {
        std::lock_guard lock(m_lock);
        return m_flushes;
    }

private:
    ISerialLineControl* m_forward;
    mutable std::mutex m_lock;
    std::vector<CSerialPortSettings> m_settings;
    std::vector<ModemLines> m_modemLines;
    std::vector<SerialFlush> m_flushes;
    uint64_t m_lineErrors = 0;
};
