#pragma once

#include "platform/SerialLineControl.h"

#include <mutex>
#include <vector>

// Records the line calls a port makes, for settings that a pseudo-terminal would ignore.
class CRecordingLineControl : public ISerialLineControl
{
public:
    struct ModemLines
    {
        bool m_dtr;
        bool m_rts;
    };

    int ApplySettings(int, const CSerialPortSettings& settings) override
    {
        std::lock_guard lock(m_lock);
        m_settings.push_back(settings);
        return 0;
    }
    int SetModemLines(int, bool dtr, bool rts) override
    {
        std::lock_guard lock(m_lock);
        m_modemLines.push_back({dtr, rts});
        return 0;
    }
    int Flush(int) override
    {
        std::lock_guard lock(m_lock);
        ++m_flushes;
        return 0;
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
        return m_flushes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<CSerialPortSettings> m_settings;
    std::vector<ModemLines> m_modemLines;
    int m_flushes = 0;
};
