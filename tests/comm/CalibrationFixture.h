#pragma once

#include "comm/CalibrationLinkHost.h"
#include "comm/CalibrationThread.h"
#include "comm/ChannelCalibrationTarget.h"
#include "comm/SingleThreadCalibrationTarget.h"
#include "platform/ComPortMap.h"
#include "platform/ManualClockSource.h"
#include "support/CalibrationBench.h"
#include "support/ChannelOnPeer.h"
#include "support/LinkOnPeer.h"
#include "support/RecordingLineControl.h"
#include "support/RecordingMonitor.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <functional>
#include <memory>
#include <sstream>

// A clock whose n-th sleep of a given length on the calling thread asks the job to stop, so that
// a cancel lands in the wait a test picks (the link's own short pauses are not counted). Only the
// job's thread leaps: a channel thread's idle sleeps would otherwise run the 5-second limit of an
// instrument reply out while the instrument is still answering.
class CCancellingClock : public CManualClockSource
{
public:
    void SleepMs(uint32_t ms, std::stop_token stop) override
    {
        if (std::this_thread::get_id() != m_thread) {
            // Other threads' time moves at the real pace.
            const uint32_t slice = std::min<uint32_t>(ms, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            AdvanceMs(slice);
            return;
        }
        if (m_cancelAt > 0 && ms == m_length && std::this_thread::get_id() == m_thread && ++m_sleeps == m_cancelAt &&
            m_source)
            m_source->request_stop();
        CManualClockSource::SleepMs(ms, stop);
    }
    void CancelAt(int sleep, uint32_t length, std::stop_source& source)
    {
        m_cancelAt = sleep;
        m_length = length;
        m_sleeps = 0;
        m_source = &source;
    }
    void NoCancel() { m_cancelAt = 0; }

private:
    std::atomic<int> m_cancelAt{0};
    uint32_t m_length = 0;
    int m_sleeps = 0;
    std::stop_source* m_source = nullptr;
    std::thread::id m_thread = std::this_thread::get_id();
};

enum class TargetKind
{
    singleThread,
    channel,
};

// Names the target in failure messages, in place of a dump of the enumeration's bytes.
inline void PrintTo(TargetKind kind, std::ostream* os)
{
    *os << (kind == TargetKind::singleThread ? "SingleThread" : "Channel");
}

// The bench: a controller model behind a framed peer or a packet peer, the meter on COM2 and
// the supply on COM3, a calibration thread driving them on the manual clock.
struct CalibrationBench
{
    explicit CalibrationBench(TargetKind kind = TargetKind::singleThread) : m_map(m_settings, {})
    {
        m_settings.WriteString(CComPortMap::kSection, "COM2", m_meter.DevicePath());
        m_settings.WriteString(CComPortMap::kSection, "COM3", m_supply.DevicePath());
        m_meter.SetBeforeAnswer([this] { m_supply.Settle(); });
        if (kind == TargetKind::singleThread) {
            m_link = std::make_unique<CLinkOnPeer>();
            m_device.Serve(m_link->m_peer);
            m_target = std::make_unique<CSingleThreadCalibrationTarget>(m_link->m_link, [] { return 1; }, &m_linkHost);
        } else {
            m_channel = std::make_unique<ChannelOnPeer>();
            m_device.Serve(m_channel->m_peer);
            auto handle = m_channel->m_channel;
            m_target = std::make_unique<CChannelCalibrationTarget>(m_channel->m_manager,
                                                                   [handle] { return std::optional(handle); });
        }
        m_thread = std::make_unique<CCalibrationThread>(*m_target, m_map, m_monitor, m_lines);
    }
    // The meter's thread settles the supply before each answer: it ends before the supply goes.
    ~CalibrationBench() { m_meter.Stop(); }
    CalibrationBench(const CalibrationBench&) = delete;
    CalibrationBench& operator=(const CalibrationBench&) = delete;

    CalibrationJob Job(uint8_t ioChannel, CalibrationMode mode)
    {
        CalibrationJob job;
        job.m_ioChannel = ioChannel;
        job.m_mode = mode;
        job.m_record = m_record;
        job.m_settings.m_logFolder = m_folder.Root();
        return job;
    }
    int Run(uint8_t ioChannel, CalibrationMode mode) { return m_thread->RunJob(Job(ioChannel, mode), m_cancel.get_token()); }

    std::string Log() const
    {
        std::ifstream in(m_folder.Path("Calibration.log"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> ControllerEvents() const
    {
        std::vector<std::string> events;
        for (const std::string& e : m_device.ControllerEvents())
            if (e.rfind("21:", 0) != 0)
                events.push_back(e);
        return events;
    }
    std::vector<std::string> OutputCounts(int code) const
    {
        std::vector<std::string> counts;
        const std::string prefix = "52:" + std::to_string(code) + "=";
        for (const std::string& e : m_device.ControllerEvents())
            if (e.rfind(prefix, 0) == 0)
                counts.push_back(e.substr(prefix.size()));
        return counts;
    }

    CCancellingClock m_clock;
    CScopedClockSource m_scopedClock{m_clock};
    RecordingReporter m_reporter;
    CDeviceUnderTest m_device;
    CScpiMeter m_meter{m_device, 0};
    CScpiSupply m_supply{m_device, 0};
    CMemorySettingsStore m_settings;
    CComPortMap m_map;
    CRecordingLineControl m_lines;
    CRecordingMonitor m_monitor;
    CCalibrationLinkHost m_linkHost{m_monitor};
    TempFolder m_folder;
    std::unique_ptr<CLinkOnPeer> m_link;
    std::unique_ptr<ChannelOnPeer> m_channel;
    std::unique_ptr<ICalibrationController> m_target;
    std::unique_ptr<CCalibrationThread> m_thread;
    std::shared_ptr<CalibrationData> m_record = std::make_shared<CalibrationData>();
    std::stop_source m_cancel;
};
