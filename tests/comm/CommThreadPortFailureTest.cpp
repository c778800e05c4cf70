// A default port that cannot be opened: the port says why, and the operation adds nothing.
#include "comm/ChannelManager.h"
#include "comm/SchemaExportJob.h"
#include "support/FakeLinkTables.h"
#include "support/RecordingMonitor.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

TEST(CommThreadPortFailure, APortThatWillNotOpenShowsOneBoxNamingTheCause)
{
    TempFolder folder;
    RecordingReporter reporter;
    CFakeLinkTableFactory tables;
    CRecordingMonitor monitor;
    CChannelManager manager(monitor);
    CommPortOptions options;
    options.m_devicePath = [&](int) { return folder.Path("no-such-device"); };
    options.m_tables = &tables;
    manager.SetPortOptions(options);
    ChannelHandle channel = 0;
    ASSERT_EQ(manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerial, 126, 1, channel), 0);
    manager.SetChannelRole(channel, CCommPort::kRoleTransmit);
    CFakeCommHost host;
    CCommThread thread(manager, host, monitor);
    thread.SetSleep([](uint32_t, std::stop_token) {});
    std::jthread runner([&](std::stop_token stop) { thread.Run(stop); });

    const struct
    {
        const char* m_name;
        CommOperation m_operation;
    } cases[] = {{"query", CommOperation::QuerySerialNumber}, {"export", CommOperation::ExportSchema}};
    for (const auto& c : cases) {
        reporter.ids.clear();
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = channel;
        if (c.m_operation == CommOperation::ExportSchema) {
            request->m_export = std::make_unique<SchemaExportJob>();
            request->m_export->m_schema = std::make_unique<CExecSchema>(2, 2);
        }
        thread.Post(c.m_operation, std::move(request));
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (thread.HasOperationPending() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        ASSERT_FALSE(thread.HasOperationPending()) << c.m_name;
        EXPECT_EQ(reporter.ids, std::vector<int>{28747}) << c.m_name;
        const auto log = host.Log();
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("error"); }),
                  0)
            << c.m_name << ": " << log.back();
        EXPECT_EQ(log.back(), "end") << c.m_name;
    }
    runner.request_stop();
}

} // namespace
