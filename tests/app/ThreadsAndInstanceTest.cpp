#include "app/DdeCommand.h"
#include "app/SingleInstance.h"
#include "app/WorkerThreads.h"
#include "support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <vector>

namespace {
// Shut-down joins the workers before what they use goes away: after StopAndJoinAll no worker
// touches the shared object any more, so deleting it is safe.
TEST(WorkerThreads, StopAndJoinAllWaitsForEveryWorker)
{
    auto shared = std::make_unique<std::atomic<int>>(0);
    std::atomic<int> finished{0};
    CWorkerThreads workers;
    for (int i = 0; i < 3; ++i)
        workers.Start([&, counter = shared.get()](std::stop_token token) {
            while (!token.stop_requested()) {
                counter->fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Work after the stop request must still finish before the join returns.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            counter->fetch_add(1);
            finished.fetch_add(1);
        });
    EXPECT_EQ(workers.Count(), 3u);
    workers.StopAndJoinAll();
    EXPECT_EQ(finished.load(), 3);
    EXPECT_EQ(workers.Count(), 0u);
    shared.reset();
    workers.StopAndJoinAll();
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    std::string SocketPath() const { return m_folder.Path("run/instance.sock"); }
    std::vector<std::string> WaitForCommands(size_t count)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_commands.size() >= count; });
        return m_commands;
    }
    std::function<void(const std::string&)> Recorder()
    {
        return [this](const std::string& command) {
            std::lock_guard lock(m_lock);
            m_commands.push_back(command);
            m_changed.notify_all();
        };
    }
    TempFolder m_folder;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_commands;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsFileToTheFirst)
{
    CSingleInstance first(SocketPath());
    ASSERT_TRUE(first.Listen(Recorder()));
    struct stat info;
    ASSERT_EQ(::stat(m_folder.Path("run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    CSingleInstance second(SocketPath());
    EXPECT_FALSE(second.Listen(Recorder()));

    std::string command = CDdeCommandParser::FormatOpen("/w/plant.qsw");
    EXPECT_TRUE(CSingleInstance::SendCommand(SocketPath(), command));
    auto received = WaitForCommands(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(CDdeCommandParser::Parse(received[0]).m_path, "/w/plant.qsw");

    // A command too long or spanning lines is refused by the sender.
    EXPECT_FALSE(CSingleInstance::SendCommand(SocketPath(), "a\nb"));
    EXPECT_FALSE(
        CSingleInstance::SendCommand(SocketPath(), std::string(CSingleInstance::kMaxCommandLength + 1, 'x')));

    first.Stop();
    EXPECT_FALSE(CSingleInstance::SendCommand(SocketPath(), command, 200));
}

TEST_F(SingleInstanceTest, StaleSocketIsReplacedAndAPeerThatNeverSendsIsDropped)
{
    ::mkdir(m_folder.Path("run").c_str(), 0700);
    // A socket file left by a program that died.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    CSingleInstance instance(SocketPath());
    ASSERT_TRUE(instance.Listen(Recorder()));

    // A peer that connects and stays silent does not block the next one for long.
    int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(CSingleInstance::SendCommand(SocketPath(), "[open(\"/w/a.scm\")]", 5000));
    ::close(silent);
    EXPECT_EQ(WaitForCommands(1).size(), 1u);
}

// A peer of the same user that trickles a byte every 1.5 s neither holds the listener past its
// deadline nor delays a second start: the hand-over arrives within its 3 s.
TEST_F(SingleInstanceTest, ATricklingClientCannotDelayAHandOver)
{
    CSingleInstance instance(SocketPath());
    ASSERT_TRUE(instance.Listen(Recorder()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
    int trickler = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(trickler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::atomic<bool> stop = false;
    std::atomic<int> refusedAfter = 0;
    std::jthread trickle([&] {
        for (int sent = 0; !stop; ++sent) {
            if (::send(trickler, "[", 1, MSG_NOSIGNAL) != 1) {
                refusedAfter = sent;
                return;
            }
            for (int i = 0; i < 15 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CSingleInstance::SendCommand(SocketPath(), "[open(\"/w/a.scm\")]", 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(WaitForCommands(1).size(), 1u);
    // The trickler's connection is closed once its deadline has passed.
    for (int i = 0; i < 50 && refusedAfter == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    trickle.join();
    EXPECT_GT(refusedAfter.load(), 0);
    ::close(trickler);
    EXPECT_EQ(WaitForCommands(1).size(), 1u) << "a line never finished is never run";
}

// Connections of the same user that never say anything (40 of them, far more than are served at
// once) cannot lock a second start out: its hand-over still arrives within its time limit, and
// the silent peers are the ones that lose their places.
TEST_F(SingleInstanceTest, SilentPeersCannotLockAHandOverOut)
{
    CSingleInstance instance(SocketPath());
    ASSERT_TRUE(instance.Listen(Recorder()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
    std::vector<int> silent;
    for (int i = 0; i < 40; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
        silent.push_back(fd);
    }
    // Let the listener take them all in before the second start comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CSingleInstance::SendCommand(SocketPath(), "[open(\"/w/a.scm\")]", 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    const auto received = WaitForCommands(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "[open(\"/w/a.scm\")]");
    for (int fd : silent)
        ::close(fd);
}
} // namespace
