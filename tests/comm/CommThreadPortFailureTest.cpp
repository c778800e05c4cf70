// A port that cannot be opened: the port says why, once, naming the COM port, the device it is
// mapped to and the system's reason; the operation adds nothing. The same in both communication
// modes and for the calibration bench's instruments.
#include "comm/ChannelManager.h"
#include "comm/SchemaExportJob.h"
#include "comm/SerialLinkPort.h"
#include "comm/SingleThreadLink.h"
#include "platform/ComPortMap.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "support/FakeLinkTables.h"
#include "support/PseudoTerminalPair.h"
#include "support/RecordingLinkHost.h"
#include "support/RecordingMonitor.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "tests/comm/CalibrationFixture.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kPointToPointInit = 28747;
constexpr int kMeterInit = 28795;
constexpr int kPortNumber = 2;

// Keeps each report with its detail; reports come from the channel threads too.
class DetailReporter : public IErrorReporter
{
public:
    DetailReporter() : m_previous(&ErrorReporter()) { SetErrorReporter(this); }
    ~DetailReporter() override { SetErrorReporter(m_previous); }
    DetailReporter(const DetailReporter&) = delete;
    DetailReporter& operator=(const DetailReporter&) = delete;

    void ReportErrorById(int id) override { ReportErrorWithReason(id, {}); }
    void ReportErrorWithReason(int id, const std::string& detail) override
    {
        std::lock_guard lock(m_lock);
        m_reports.emplace_back(id, detail);
    }
    std::vector<std::pair<int, std::string>> Reports() const
    {
        std::lock_guard lock(m_lock);
        return m_reports;
    }

private:
    IErrorReporter* m_previous;
    mutable std::mutex m_lock;
    std::vector<std::pair<int, std::string>> m_reports;
};

// One way a mapped device fails to open: how the test makes it, the system's errno and the words
// of advice the user must find beside the system's reason.
struct OpenFailure
{
    const char* m_name;
    int m_error;
    const char* m_advice;
    bool m_rootOpensIt; // root passes permission checks: the row cannot fail for root
};

const OpenFailure kFailures[] = {
    {"missing device", ENOENT, "There is no such device", false},
    {"no permission", EACCES, "dialout group", true},
    {"a folder", EISDIR, "not a serial port", false},
    {"a plain file", ENOTTY, "not a serial port", false},
    {"in use by another program", EBUSY, "Another program is using the port", false},
};

// The device path for a row, with whatever keeps it failing while it lives.
struct FailingDevice
{
    explicit FailingDevice(const OpenFailure& failure)
    {
        switch (failure.m_error) {
        case ENOENT:
            m_path = m_folder.Path("ttyUSB7");
            break;
        case EACCES:
            m_path = m_folder.Path("locked");
            TempFolder::Write(m_path, "");
            ::chmod(m_path.c_str(), 0);
            break;
        case EISDIR:
            m_path = m_folder.Root();
            break;
        case ENOTTY:
            m_path = m_folder.Path("plain");
            TempFolder::Write(m_path, "not a device");
            break;
        case EBUSY:
            m_path = m_pair.SlavePath();
            m_holder = std::make_unique<CSerialPort>();
            if (m_holder->Open(m_path, CSerialPortSettings{}) != 0)
                ADD_FAILURE() << "the holder could not open " << m_path;
            break;
        default:
            break;
        }
    }

    TempFolder m_folder;
    CPseudoTerminalPair m_pair;
    std::unique_ptr<CSerialPort> m_holder;
    std::string m_path;
};

// What the user must read: the port, its device and the system's own reason, then the advice.
void ExpectDetailNamesTheCause(const std::string& detail, const OpenFailure& failure, const std::string& path)
{
    const std::string head = "COM2 is mapped to " + path + ": " + std::strerror(failure.m_error) + ".";
    EXPECT_EQ(detail.substr(0, head.size()), head) << detail;
    EXPECT_NE(detail.find(failure.m_advice), std::string::npos) << detail;
}

bool SkippedForRoot(const OpenFailure& failure)
{
    if (!failure.m_rootOpensIt || ::geteuid() != 0)
        return false;
    std::cout << "[ SKIPPED  ] row \"" << failure.m_name << "\": root opens a file without permission\n";
    return true;
}

// Multi-thread mode: the operation's port does not open; the channel shows one box with the
// detail and prints an error block that carries the text and the detail.
TEST(CommThreadPortFailure, APortThatWillNotOpenShowsOneBoxNamingTheCause)
{
    for (const OpenFailure& failure : kFailures) {
        SCOPED_TRACE(failure.m_name);
        if (SkippedForRoot(failure))
            continue;
        FailingDevice device(failure);
        DetailReporter reporter;
        CFakeLinkTableFactory tables;
        CRecordingMonitor monitor;
        CChannelManager manager(monitor);
        CommPortOptions options;
        options.m_devicePath = [&](int port) { return port == kPortNumber ? device.m_path : std::string(); };
        options.m_tables = &tables;
        manager.SetPortOptions(options);
        ChannelHandle channel = 0;
        ASSERT_EQ(
            manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerial, 126, kPortNumber, channel),
            0);
        manager.SetChannelRole(channel, CCommPort::kRoleTransmit);
        CFakeCommHost host;
        CCommThread thread(manager, host, monitor);
        thread.SetSleep([](uint32_t, std::stop_token) {});
        std::jthread runner([&](std::stop_token stop) { thread.Run(stop); });

        const struct
        {
            const char* m_name;
            CommOperation m_operation;
        } operations[] = {{"query", CommOperation::QuerySerialNumber},
                          {"export", CommOperation::ExportSchema}};
        for (const auto& operation : operations) {
            SCOPED_TRACE(operation.m_name);
            const size_t reportsBefore = reporter.Reports().size();
            const size_t linesBefore = monitor.Lines().size();
            auto request = std::make_unique<CommThreadRequest>();
            request->m_channel = channel;
            if (operation.m_operation == CommOperation::ExportSchema) {
                request->m_export = std::make_unique<SchemaExportJob>();
                request->m_export->m_schema = std::make_unique<CExecSchema>(2, 2);
            }
            thread.Post(operation.m_operation, std::move(request));
            const auto end = std::chrono::steady_clock::now() + 10s;
            while (thread.HasOperationPending() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(5ms);
            ASSERT_FALSE(thread.HasOperationPending());

            const auto reports = reporter.Reports();
            ASSERT_EQ(reports.size(), reportsBefore + 1);
            EXPECT_EQ(reports.back().first, kPointToPointInit);
            ExpectDetailNamesTheCause(reports.back().second, failure, device.m_path);
            const auto log = host.Log();
            EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                    [](const std::string& line) { return line.starts_with("error"); }),
                      0)
                << log.back();
            EXPECT_EQ(log.back(), "end");

            const auto lines = monitor.Lines();
            const std::vector<std::string> block(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore),
                                                 lines.end());
            const std::string marker = "***  ERROR -- Channel " + std::to_string(channel & 0xFF) + "  ***";
            EXPECT_EQ(block, (std::vector<std::string>{marker, LoadStringById(kPointToPointInit),
                                                       reports.back().second, marker}));
        }
        runner.request_stop();
    }
}

// Single-thread mode: the framed link's box carries the same detail; the status bar and the
// monitor show it as well.
TEST(CommThreadPortFailure, TheSingleThreadLinkNamesTheCauseInItsBox)
{
    for (const OpenFailure& failure : kFailures) {
        SCOPED_TRACE(failure.m_name);
        if (SkippedForRoot(failure))
            continue;
        FailingDevice device(failure);
        CMemorySettingsStore settings;
        settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(kPortNumber), device.m_path);
        const CComPortMap map(settings, {});
        CSerialLinkPort port(map, CSerialLinkPort::FramedLinkSettings());
        CRecordingLinkHost host;
        CSingleThreadLink link(port, host, CSingleThreadLinkPolicy::Workbench());
        link.SetPortNumber(kPortNumber);

        EXPECT_EQ(link.QueryControlCodeVersion(), kPointToPointInit);
        EXPECT_EQ(host.Boxes(), std::vector<std::string>{"error:28747"});
        const auto details = host.Details();
        ASSERT_EQ(details.size(), 1u);
        ExpectDetailNamesTheCause(details[0], failure, device.m_path);
        EXPECT_TRUE(host.Has("port:" + details[0]));
    }
}

// Calibration: the meter's port does not open; the job's box says which port and why, and the
// monitor has the same words under the system's line.
TEST(CommThreadPortFailure, ACalibrationInstrumentPortNamesTheCause)
{
    for (const OpenFailure& failure : kFailures) {
        SCOPED_TRACE(failure.m_name);
        if (SkippedForRoot(failure))
            continue;
        FailingDevice device(failure);
        CalibrationBench bench;
        DetailReporter reporter;
        bench.m_settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(kPortNumber),
                                     device.m_path);
        EXPECT_EQ(bench.Run(3, CalibrationMode::calibrate), kMeterInit);
        const auto reports = reporter.Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, kMeterInit);
        ExpectDetailNamesTheCause(reports[0].second, failure, device.m_path);
        const auto lines = bench.m_monitor.Lines();
        const auto at = std::find(lines.begin(), lines.end(), "Error opening meter comm port");
        ASSERT_NE(at, lines.end());
        ASSERT_NE(at + 1, lines.end());
        EXPECT_EQ(*(at + 1), reports[0].second);
    }
}

// The port's own description, for the errors the tests above cannot make (a port out of the map).
TEST(CommThreadPortFailure, AnUnmappedPortSaysSo)
{
    EXPECT_EQ(CComPortMap::DescribeOpenFailure(17, "", ENODEV), "COM17 is not mapped to any device.");
}

} // namespace
