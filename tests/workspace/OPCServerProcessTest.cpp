#include "workspace/OPCServerProcess.h"
#include "comm/OPCServerStartup.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// The braces belong to the value: the lookup refuses a class id without them.
constexpr const char* kClassId = "{8E0F3A51-2C4B-4D7E-9A10-55C3E1B2F0A7}";

// Each test gets its own runtime folder (the ready lock lives there) and its own record of what
// the stand-in server saw, so parallel test processes never see each other's server.
class OPCServerProcessTest : public ::testing::Test
{
protected:
    // Every variable is set with overwrite on, so values left by an earlier test in the same
    // process do not count.
    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", m_runtime.Root().c_str(), 1);
        setenv("QS_STANDIN_RECORD", m_runtime.Path("record").c_str(), 1);
        setenv("QS_STANDIN_READY_MS", "0", 1);
        setenv("QS_STANDIN_AFTER", "stay", 1);
        setenv("QS_STANDIN_LIFETIME_MS", "20000", 1);
        Register(kClassId, QS_OPC_STANDIN);
    }
    void TearDown() override
    {
        // The check for a positive pid matters: kill with pid 0 would signal the test's own
        // process group.
        if (const int pid = RecordedPid(); pid > 0)
            ::kill(pid, SIGTERM);
        // The hold time is cleared here too, though only one test sets it, so that it cannot reach
        // a later test's server.
        for (const char* name : {"QS_STANDIN_RECORD", "QS_STANDIN_READY_MS", "QS_STANDIN_AFTER",
                                 "QS_STANDIN_LIFETIME_MS", "QS_STANDIN_HOLD_MS"})
            unsetenv(name);
    }

    // Writes both steps of the lookup. Calling it again with the same class id replaces the
    // program path.
    void Register(const std::string& classId, const std::string& path)
    {
        m_settings.WriteString("Classes", "VX.OPC.1\\CLSID", classId);
        m_settings.WriteString("Classes", "CLSID\\" + classId + "\\LocalServer32", path);
    }

    // The stand-in's record once it has written it (it writes on start, before anything else).
    std::string WaitForRecord()
    {
        // Polls every 10 ms, 500 times at most, which bounds the wait at about five seconds.
        for (int i = 0; i < 500 && !TempFolder::Exists(m_runtime.Path("record")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return TempFolder::Read(m_runtime.Path("record"));
    }
    int RecordedPid() const
    {
        std::istringstream in(TempFolder::Read(m_runtime.Path("record")));
        std::string word;
        int pid = 0;
        in >> word >> pid;
        // Gives 0 unless the record starts with "pid" and a number, and callers take 0 as no
        // server.
        return word == "pid" ? pid : 0;
    }
    // A process that has exited but was not waited for keeps its /proc entry, so true means that
    // it was reaped as well.
    static bool ProcessGone(int pid)
    {
        for (int i = 0; i < 500; ++i) {
            if (!std::filesystem::exists("/proc/" + std::to_string(pid)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempFolder m_runtime;
    CMemorySettingsStore m_settings;
    // Must be declared after the settings it is built from, as members are constructed in that
    // order.
    COPCServerProcess m_process{m_settings};
};

TEST_F(OPCServerProcessTest, AServerAlreadyUpIsUsedAndNoneIsStarted)
{
    // The test plays the running server by holding the ready lock itself.
    const int lock = ::open(COPCServerProcess::ReadyLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A flock lock belongs to the open file, not to the process, so the code under test meets it
    // as held even though both run in one process.
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    EXPECT_EQ(EnsureOPCServerRunning(m_process), 0);
    // Gives a wrongly started server time to write its record before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(TempFolder::Exists(m_runtime.Path("record")));
    ::close(lock);
    // Closing the descriptor released the lock. A wait of 0 only looks at the current state.
    EXPECT_FALSE(m_process.WaitForOPCServerReady(0));
}

TEST_F(OPCServerProcessTest, UnusableRegistrationsFindNothingAndRunNothing)
{
    TempFolder files;
    TempFolder::Write(files.Path("plain"), "#!/bin/sh\n");
    ::chmod(files.Path("plain").c_str(), 0644);
    // Each refusal says why, naming what was registered.
    struct Case
    {
        const char* what;
        std::string classId, path, reason;
    };
    // The class id cases register a program that does run, so only the id can cause the refusal.
    // "{../../Preferences}" has braces, which shows that the content between them is checked as
    // well. The 120-byte id is cut to 64 bytes and dots in the message.
    const std::vector<Case> cases = {
        {"relative path", kClassId, "bin/server", "The registered server \"bin/server\" is not an absolute path."},
        {"folder", kClassId, files.Root(), "The registered server \"" + files.Root() + "\" is a folder, not a program."},
        {"not executable", kClassId, files.Path("plain"),
         "The registered server \"" + files.Path("plain") + "\" may not be run: Permission denied."},
        {"missing file", kClassId, files.Path("none"),
         "The registered server \"" + files.Path("none") + "\" cannot be found: No such file or directory."},
        {"path over 260 bytes", kClassId, "/" + std::string(300, 'x'),
         "The registered server path is longer than 260 bytes."},
        {"class id reaching another group", "{../../Preferences}", QS_OPC_STANDIN,
         "The class id registered for \"VX.OPC.1\" is not a braced GUID: \"{../../Preferences}\"."},
        {"class id without braces", "8E0F3A51-2C4B-4D7E-9A10-55C3E1B2F0A7", QS_OPC_STANDIN,
         "The class id registered for \"VX.OPC.1\" is not a braced GUID: \"8E0F3A51-2C4B-4D7E-9A10-55C3E1B2F0A7\"."},
        {"class id over 100 bytes", std::string(120, '{'), QS_OPC_STANDIN,
         "The class id registered for \"VX.OPC.1\" is not a braced GUID: \"" + std::string(64, '{') + "...\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store per case keeps one case's registration from answering for the next.
        CMemorySettingsStore settings;
        COPCServerProcess process(settings);
        settings.WriteString("Classes", "VX.OPC.1\\CLSID", c.classId);
        settings.WriteString("Classes", "CLSID\\" + c.classId + "\\LocalServer32", c.path);
        // A known starting value shows that a failed lookup leaves the caller's string untouched.
        std::string path = "unchanged";
        EXPECT_FALSE(process.FindOPCServerPath(path));
        EXPECT_EQ(path, "unchanged");
        EXPECT_EQ(process.FailureReason(), c.reason);
        EXPECT_EQ(EnsureOPCServerRunning(process), kNoOPCServer);
    }
    CMemorySettingsStore empty;
    // The process reads the store on each call: the class id written after its construction
    // changes the reason from no server registered to no program for that class id.
    COPCServerProcess unregistered(empty);
    EXPECT_EQ(EnsureOPCServerRunning(unregistered), kNoOPCServer);
    EXPECT_EQ(unregistered.FailureReason(), "No server is registered as \"VX.OPC.1\".");
    empty.WriteString("Classes", "VX.OPC.1\\CLSID", kClassId);
    EXPECT_EQ(EnsureOPCServerRunning(unregistered), kNoOPCServer);
    EXPECT_EQ(unregistered.FailureReason(),
              std::string("No server program is registered for the class id ") + kClassId + ".");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(TempFolder::Exists(m_runtime.Path("record")));

    std::string path;
    // The counterpart to the refusals: the fixture's own registration is found.
    ASSERT_TRUE(m_process.FindOPCServerPath(path));
    EXPECT_EQ(path, QS_OPC_STANDIN);
}

TEST_F(OPCServerProcessTest, ALaunchedServerGetsOnlyItsPathAndTheStandardDescriptors)
{
    setenv("QS_STANDIN_READY_MS", "200", 1);
    // Blanks, a semicolon and quotes in the path are part of the one argument, not shell syntax.
    const std::string odd = m_runtime.Path("my server; 'x' \"y\"");
    std::filesystem::create_symlink(QS_OPC_STANDIN, odd);
    Register(kClassId, odd);
    // A descriptor of ours without close-on-exec must not reach the server.
    const int leaky = ::open("/dev/null", O_RDONLY);
    // It must lie above 2, or the child would rightly have that number open and the check would
    // prove nothing.
    ASSERT_GT(leaky, 2);
    // Nor does our standard input: here a pipe, which the server must not share.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Keeps the real standard input so that it can be put back straight after the launch.
    const int savedInput = ::dup(0);
    ASSERT_EQ(::dup2(pipeEnds[0], 0), 0);
    // The result is only stored here and checked once the descriptors are restored.
    const int result = EnsureOPCServerRunning(m_process);
    ::dup2(savedInput, 0);
    for (int fd : {savedInput, pipeEnds[0], pipeEnds[1], leaky})
        ::close(fd);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_process.WaitForOPCServerReady(0));
    // The whole path has to arrive as one argument, with descriptors 0 to 2 open and nothing else.
    EXPECT_EQ(WaitForRecord(), "pid " + std::to_string(RecordedPid()) + "\nargc 1\narg " + odd +
                                   "\nfd 0\nfd 1\nfd 2\nstdin /dev/null\n");
}

TEST_F(OPCServerProcessTest, AServerThatNeverSaysReadyOrCannotRunFails)
{
    setenv("QS_STANDIN_READY_MS", "never", 1);
    EXPECT_EQ(EnsureOPCServerRunning(m_process, {}, 300), kOPCServerDidNotStart);
    // The pid is known only from the record, so the kill below has to wait for it.
    WaitForRecord();
    ::kill(RecordedPid(), SIGTERM);

    // A file that the system cannot execute fails at the spawn, without the ready wait.
    TempFolder files;
    // The content is no program format, but the execute bit set next gets it past the lookup, so
    // the failure comes from the launch itself.
    TempFolder::Write(files.Path("garbage"), std::string(64, '\x7f'));
    ::chmod(files.Path("garbage").c_str(), 0755);
    Register(kClassId, files.Path("garbage"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(EnsureOPCServerRunning(m_process), kOPCServerDidNotStart);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(OPCServerProcessTest, AnExitedServerIsReapedAndStartedAgain)
{
    setenv("QS_STANDIN_AFTER", "exit", 1);
    setenv("QS_STANDIN_HOLD_MS", "100", 1);
    ASSERT_EQ(EnsureOPCServerRunning(m_process), 0);
    WaitForRecord();
    // Read before the record is removed, to compare with the second server's pid.
    const int first = RecordedPid();
    ASSERT_GT(first, 0);
    // Gone from the process table, not left a zombie, and no longer ready.
    EXPECT_TRUE(ProcessGone(first));
    EXPECT_FALSE(m_process.WaitForOPCServerReady(0));

    // Without this, WaitForRecord would return at once with the first server's record.
    std::filesystem::remove(m_runtime.Path("record"));
    setenv("QS_STANDIN_AFTER", "stay", 1);
    EXPECT_EQ(EnsureOPCServerRunning(m_process), 0);
    WaitForRecord();
    EXPECT_NE(RecordedPid(), first);
}

TEST_F(OPCServerProcessTest, StopEndsTheReadyWait)
{
    std::stop_source stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    // No server is started here, so only the stop request, after about 50 ms, can end the
    // 60-second wait early.
    EXPECT_FALSE(m_process.WaitForOPCServerReady(60000, stop.get_token()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
