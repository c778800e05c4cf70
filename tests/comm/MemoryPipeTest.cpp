// The memory pipe between two real processes: taking ends, ring arithmetic at its limits,
// flushing one way, blocks left behind by a crash and a forked stress run.
#include "comm/MemoryPipe.h"
#include "comm/PipeMutex.h"
#include "comm/PipeNames.h"
#include "comm/PipeRing.h"
#include "support/PipeObjects.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The pipes of this test process, removed when it ends.
struct PipeObjectsRemover
{
    ~PipeObjectsRemover()
    {
        for (int number : m_numbers)
            RemovePipeObjects(number);
    }
    std::vector<int> m_numbers;
};
PipeObjectsRemover g_remover;

// A pipe number of this test process alone, so that parallel test runs never meet.
int UniquePipe(int offset)
{
    const int number = 100000 + (getpid() % 100000) * 10 + offset;
    g_remover.m_numbers.push_back(number);
    return number;
}

// Runs body in a child process; returns its pid. The child exits with body's result.
template <typename Body> pid_t Spawn(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int Reap(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One end blocks until the other says it is ready, through an ordinary pipe.
struct Handshake
{
    Handshake() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~Handshake()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    void Signal() { [[maybe_unused]] auto n = ::write(m_fds[1], "x", 1); }
    bool Wait()
    {
        char c = 0;
        return ::read(m_fds[0], &c, 1) == 1;
    }
    int m_fds[2] = {-1, -1};
};

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

TEST(MemoryPipe, SecondMasterIsRefusedUntilTheFirstProcessIsGone)
{
    const int number = UniquePipe(1);
    for (const bool kill : {false, true}) {
        Handshake opened, done;
        const pid_t child = Spawn([&] {
            CMemoryPipe pipe;
            if (!pipe.Open(number, kPipeRoleMaster))
                return 1;
            opened.Signal();
            if (kill)
                pause();
            done.Wait();
            pipe.Close();
            return 0;
        });
        ASSERT_TRUE(opened.Wait());
        CMemoryPipe second;
        EXPECT_FALSE(second.Open(number, kPipeRoleMaster));
        EXPECT_TRUE(CMemoryPipe::IsInitialized(number, kPipeRoleMaster, 0));
        if (kill) {
            ::kill(child, SIGKILL);
            Reap(child);
        } else {
            done.Signal();
            EXPECT_EQ(Reap(child), 0);
        }
        EXPECT_FALSE(CMemoryPipe::IsInitialized(number, kPipeRoleMaster, 0));
        EXPECT_TRUE(second.Open(number, kPipeRoleMaster)) << (kill ? "after a kill" : "after a close");
    }
}

TEST(MemoryPipe, RingTakesExactlyItsCapacityAndWrapsInOrder)
{
    const int number = UniquePipe(2);
    CMemoryPipe master, slave;
    ASSERT_TRUE(master.Open(number, kPipeRoleMaster));
    ASSERT_TRUE(slave.Open(number, kPipeRoleSlave));
    size_t written = 0, read = 0;
    const auto full = Pattern(CPipeRing::kCapacity, 1);
    ASSERT_TRUE(master.Write(full.data(), full.size(), written));
    std::vector<uint8_t> back(CPipeRing::kCapacity);
    ASSERT_TRUE(slave.Read(back.data(), back.size(), read));
    EXPECT_EQ(back, full);

    // 2,000 bytes in, 35 free: exactly 35 fit, one more does not.
    const auto most = Pattern(2000, 2);
    ASSERT_TRUE(master.Write(most.data(), most.size(), written));
    const auto rest = Pattern(35, 3);
    EXPECT_TRUE(master.Write(rest.data(), rest.size(), written));
    const uint8_t one = 0;
    EXPECT_FALSE(master.Write(&one, 1, written));
    EXPECT_EQ(written, 0u);
    back.assign(2035, 0);
    ASSERT_TRUE(slave.Read(back.data(), back.size(), read));
    ASSERT_EQ(read, 2035u);
    EXPECT_TRUE(std::equal(most.begin(), most.end(), back.begin()));
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), back.begin() + 2000));

    // The offsets now stand near the end: 100 bytes go across it.
    const auto wrapped = Pattern(100, 4);
    ASSERT_TRUE(master.Write(wrapped.data(), wrapped.size(), written));
    back.assign(100, 0);
    ASSERT_TRUE(slave.Read(back.data(), back.size(), read));
    EXPECT_EQ(back, wrapped);
}

TEST(MemoryPipe, FlushEmptiesOnlyThisEndsDirection)
{
    const int number = UniquePipe(3);
    CMemoryPipe master, slave;
    ASSERT_TRUE(master.Open(number, kPipeRoleMaster));
    ASSERT_TRUE(slave.Open(number, kPipeRoleSlave));
    size_t written = 0;
    const auto bytes = Pattern(10, 5);
    ASSERT_TRUE(master.Write(bytes.data(), bytes.size(), written));
    ASSERT_TRUE(slave.Write(bytes.data(), 7, written));
    slave.Flush();
    EXPECT_EQ(slave.Pending(), 0u);
    EXPECT_EQ(master.Pending(), 7u);
}

// Writes raw header words into a block as a crashed or foreign peer might have left them.
void ScribbleHeader(int number, const char* base, uint8_t marker, uint32_t write, uint32_t read,
                    uint32_t count)
{
    const int fd = shm_open(PipeNames::SharedMemoryName(base, number).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, CPipeRing::kBlockSize), 0);
    auto* view = static_cast<uint8_t*>(
        mmap(nullptr, CPipeRing::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    view[0] = marker;
    std::memcpy(view + 1, &write, 4);
    std::memcpy(view + 5, &read, 4);
    std::memcpy(view + 9, &count, 4);
    munmap(view, CPipeRing::kBlockSize);
}

struct StaleCase
{
    const char* m_name;
    uint8_t m_marker;
    uint32_t m_write, m_read, m_count;
    bool m_attaches;
};

// Failure messages name a case by its label, not by a dump of its bytes.
void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class StaleBlock : public ::testing::TestWithParam<StaleCase>
{
};

// With the peer's end held, the second end attaches to what is there and must check it.
TEST_P(StaleBlock, AttachAcceptsOnlyHeaderWordsInRange)
{
    const int number = UniquePipe(4);
    const StaleCase& c = GetParam();
    ScribbleHeader(number, PipeNames::kMasterBlock, c.m_marker, c.m_write, c.m_read, c.m_count);
    ScribbleHeader(number, PipeNames::kSlaveBlock, 1, 0, 0, 0);
    const int held = shm_open(PipeNames::SharedMemoryName(PipeNames::kSlaveInitialized, number).c_str(),
                              O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    CMemoryPipe master;
    EXPECT_EQ(master.Open(number, kPipeRoleMaster), c.m_attaches);
    ::close(held);
    // Without a peer, the first end formats every header word whatever was left.
    master.Close();
    CMemoryPipe fresh;
    ASSERT_TRUE(fresh.Open(number, kPipeRoleMaster));
    EXPECT_EQ(fresh.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleBlock,
                         ::testing::Values(StaleCase{"sound", 1, 10, 5, 5, true},
                                           StaleCase{"offsetAtTheEndReadsAsZero", 1, 2035, 2035, 0, true},
                                           StaleCase{"fullRing", 1, 0, 0, 2035, true},
                                           StaleCase{"badMarker", 2, 0, 0, 0, false},
                                           StaleCase{"writeOffsetPastTheEnd", 1, 2036, 0, 0, false},
                                           StaleCase{"readOffsetPastTheEnd", 1, 0, 70000, 0, false},
                                           StaleCase{"countAboveCapacity", 1, 0, 0, 2036, false}),
                         [](const auto& info) { return std::string(info.param.m_name); });

TEST(MemoryPipe, MutexHeldByADeadProcessIsRecovered)
{
    const std::string name = PipeNames::SharedMemoryName("Quillstone Test Mutex", UniquePipe(5));
    const pid_t child = Spawn([&] {
        static CPipeMutex mutex;
        if (!mutex.Open(name) || !mutex.Lock())
            return 1;
        _exit(0); // dies holding it, the mapping still in place
    });
    ASSERT_EQ(Reap(child), 0);
    CPipeMutex mutex;
    ASSERT_TRUE(mutex.Open(name));
    EXPECT_TRUE(mutex.Lock());
    mutex.Unlock();
    shm_unlink(name.c_str());
}

// A second process streams bytes in uneven chunks; every byte arrives once and in order.
TEST(MemoryPipe, ForkedStressRunKeepsEveryByteInOrder)
{
    const int number = UniquePipe(6);
    constexpr size_t kTotal = 300'000;
    Handshake ready;
    const pid_t child = Spawn([&] {
        CMemoryPipe slave;
        if (!slave.Open(number, kPipeRoleSlave))
            return 1;
        ready.Signal();
        size_t sent = 0;
        size_t chunk = 1;
        while (sent < kTotal) {
            const size_t n = std::min(chunk, kTotal - sent);
            std::vector<uint8_t> bytes(n);
            for (size_t i = 0; i < n; ++i)
                bytes[i] = static_cast<uint8_t>((sent + i) * 31);
            size_t written = 0;
            if (!slave.Write(bytes.data(), n, written))
                continue;
            sent += n;
            chunk = chunk % 977 + 37;
        }
        return 0;
    });
    CMemoryPipe master;
    ASSERT_TRUE(ready.Wait());
    ASSERT_TRUE(master.Open(number, kPipeRoleMaster));
    size_t received = 0;
    bool inOrder = true;
    std::vector<uint8_t> buffer(700);
    while (received < kTotal) {
        if (!master.WaitForInput(5000, nullptr))
            break;
        size_t read = 0;
        master.Read(buffer.data(), buffer.size(), read);
        for (size_t i = 0; i < read; ++i)
            inOrder = inOrder && buffer[i] == static_cast<uint8_t>((received + i) * 31);
        received += read;
    }
    EXPECT_EQ(received, kTotal);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(Reap(child), 0);
}

} // namespace

namespace {
bool SharedObjectExists(const char* base, int number)
{
    const int fd = shm_open(PipeNames::SharedMemoryName(base, number).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
} // namespace

// Two programs whose runtime folders differ still find one end lock: the second master is refused.
TEST(MemoryPipe, ASecondMasterFromAnotherRuntimeFolderIsRefused)
{
    const int number = UniquePipe(7);
    CMemoryPipe master;
    ASSERT_TRUE(master.Open(number, kPipeRoleMaster));
    char folder[] = "/tmp/qs-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const pid_t child = Spawn([&] {
        setenv("XDG_RUNTIME_DIR", folder, 1);
        CMemoryPipe second;
        return second.Open(number, kPipeRoleMaster) ? 1 : 0;
    });
    EXPECT_EQ(Reap(child), 0) << "a second master took the pipe";
    rmdir(folder);
}

// A master killed between storing the write offset and the count leaves a torn frame; the next
// master finds the mutex's owner dead, empties the ring, and its frames are read whole.
TEST(MemoryPipe, AMasterKilledMidWriteLeavesNothingTheNextMasterContinuesAfter)
{
    const int number = UniquePipe(8);
    CMemoryPipe slave;
    ASSERT_TRUE(slave.Open(number, kPipeRoleSlave));
    const pid_t child = Spawn([&] {
        CMemoryPipe master;
        if (!master.Open(number, kPipeRoleMaster))
            return 1;
        const auto first = Pattern(20, 1);
        size_t written = 0;
        if (!master.Write(first.data(), first.size(), written))
            return 2;
        CPipeRing::SetTornWriteHookForTesting([] { _exit(0); });
        const auto torn = Pattern(2000, 3);
        master.Write(torn.data(), torn.size(), written);
        return 3;
    });
    ASSERT_EQ(Reap(child), 0);
    CMemoryPipe next;
    ASSERT_TRUE(next.Open(number, kPipeRoleMaster));
    const auto frame = Pattern(40, 9);
    size_t written = 0;
    ASSERT_TRUE(next.Write(frame.data(), frame.size(), written));
    std::vector<uint8_t> got(4096);
    size_t read = 0;
    ASSERT_TRUE(slave.Read(got.data(), got.size(), read));
    got.resize(read);
    EXPECT_EQ(got, frame);
}

// The last end to close removes the pipe's rings, mutexes and end objects from /dev/shm.
TEST(MemoryPipe, TheLastEndToCloseRemovesThePipesObjects)
{
    const int number = UniquePipe(9);
    const char* objects[] = {PipeNames::kMasterBlock,       PipeNames::kSlaveBlock,
                             PipeNames::kMasterMutex,       PipeNames::kSlaveMutex,
                             PipeNames::kMasterInitialized, PipeNames::kSlaveInitialized};
    {
        CMemoryPipe master, slave;
        ASSERT_TRUE(master.Open(number, kPipeRoleMaster));
        ASSERT_TRUE(slave.Open(number, kPipeRoleSlave));
        master.Close();
        for (const char* base : {PipeNames::kMasterBlock, PipeNames::kSlaveInitialized})
            EXPECT_TRUE(SharedObjectExists(base, number)) << base << " went while the slave holds it";
        size_t written = 0;
        const auto bytes = Pattern(5, 1);
        EXPECT_TRUE(slave.Write(bytes.data(), bytes.size(), written));
    }
    for (const char* base : objects)
        EXPECT_FALSE(SharedObjectExists(base, number)) << base;
}
