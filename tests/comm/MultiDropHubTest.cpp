// Two listening channels on a shared RS-485 line made of pseudo-terminals, with the test as
// the network master on a third port: every byte reaches every port, the sender's own included.
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "platform/StringTable.h"
#include "support/FakeLinkTables.h"
#include "support/PacketBytes.h"
#include "support/RecordingMonitor.h"
#include "support/Rs485Hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Counts the reports that a channel is disabled and ignores other ids. The count is atomic so that
// reports from another thread can be added while the test reads it.
class CountingReporter : public IErrorReporter
{
public:
    void ReportErrorById(int id) override
    {
        if (id == CommError::kChannelDisabled)
            ++m_disabledBoxes;
    }
    std::atomic<int> m_disabledBoxes{0};
};

// The test's own end of the line. It owns the descriptor from construction to destruction.
struct MasterPort
{
    explicit MasterPort(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios tio{};
        tcgetattr(m_fd, &tio);
        // Raw mode keeps the terminal layer from echoing, translating or holding back bytes until
        // a line end, which would corrupt binary packets.
        cfmakeraw(&tio);
        tcsetattr(m_fd, TCSANOW, &tio);
    }
    ~MasterPort() { ::close(m_fd); }
    void Write(const Bytes& bytes)
    {
        EXPECT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Gathers up to count bytes and returns fewer when the timeout passes, so a missing answer
    // shows as a failed comparison and not as a hang. The 20 ms polls let the deadline be checked
    // on a silent line.
    Bytes Read(size_t count, std::chrono::milliseconds timeout = 3000ms)
    {
        Bytes bytes;
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (bytes.size() < count && std::chrono::steady_clock::now() < until) {
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            uint8_t buffer[256];
            // Never asks for more than is still wanted: after a 6-byte echo, the answer behind it
            // stays queued for the next Read.
            const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n > 0)
                bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }
    int m_fd;
};

TEST(MultiDropHub, ListenersRefuseUntilPingedThenAnswerAndStoreBroadcasts)
{
    CRs485Hub hub(3);
    CFakeLinkTableFactory tables;
    tables.m_entries = {{1, 3, 0, 500}, {2, 5, 0x0505, 500}};
    tables.m_nodes = {{1, 1, 0}, {3, 2, 0}, {5, 3, 0}, {7, 4, 0}};
    CRecordingMonitor monitor;
    CountingReporter reporter;
    SetErrorReporter(&reporter);
    {
        // Declared after the hub, tables, monitor and reporter it works with, so it is destroyed
        // before them.
        CChannelManager manager(monitor);
        CommPortOptions options;
        // Channels use ports 1 and 2; port 0 is left for the master.
        options.m_devicePath = [&](int number) { return hub.DevicePath(static_cast<size_t>(number)); };
        options.m_tables = &tables;
        manager.SetPortOptions(options);
        ChannelHandle five = 0, seven = 0;
        ASSERT_EQ(manager.OpenChannel(CCommPort::kMultiDrop, CCommPort::kModeSerial, 5, 1, five), 0);
        ASSERT_EQ(manager.OpenChannel(CCommPort::kMultiDrop, CCommPort::kModeSerial, 7, 2, seven), 0);
        manager.SetChannelRole(five, CCommPort::kRoleListen);
        manager.SetChannelRole(seven, CCommPort::kRoleListen);
        std::this_thread::sleep_for(100ms);
        MasterPort master(hub.DevicePath(0));

        // Broadcasts heard before the first ping: a monitor line each, one box per channel.
        for (int i = 0; i < 3; ++i) {
            master.Write(PacketBytes::Header(10, 3, 0x83, 0));
            // Takes the echo of the 6 bytes just sent, or it would be mistaken for the answer to
            // the later status request.
            master.Read(6);
        }
        std::this_thread::sleep_for(200ms);
        // Three broadcasts reach two channels, yet the count is 2, not 6.
        EXPECT_EQ(reporter.m_disabledBoxes, 2);

        // The master asks station 5 for its status: it answers and is enabled; 7 stays out.
        master.Write(PacketBytes::Header(8, 5, 1, 0));
        EXPECT_EQ(master.Read(6), PacketBytes::Header(8, 5, 1, 0)) << "the master's own echo";
        EXPECT_EQ(master.Read(10), PacketBytes::Packet(255, {1, 3, 0, 4, 3, 2, 1, 5}, false, 0));

        // Station 3's broadcast now reaches station 5's table.
        master.Write(PacketBytes::Header(10, 3, 0x83, 0));
        master.Write(PacketBytes::Packet(255, PacketBytes::StationBlock({{1, 0x4321}}), true, 4));
        bool stored = false;
        // Storing happens asynchronously, so this looks every 20 ms, for about 2 seconds at most,
        // and stops once the value is there.
        for (int i = 0; i < 100 && !stored; ++i) {
            std::this_thread::sleep_for(20ms);
            stored = tables.m_tables.at(0)->Value(1) == 0x4321;
        }
        EXPECT_TRUE(stored);
        EXPECT_EQ(tables.m_tables.at(2)->Value(1), 0) << "station 7 was not enabled";
        manager.CloseAllChannels();
    }
    // The reporter is a local object, so it is unregistered before it goes, and after the channels
    // are closed.
    SetErrorReporter(nullptr);
    EXPECT_TRUE(monitor.Has(LoadStringById(CommError::kChannelDisabled)));
}

} // namespace
