// The memory pipe between two real processes: taking ends, ring arithmetic at its limits,
// flushing one way, blocks left behind by a crash and a forked stress run.
#include "comm/MemoryPipe.h"
#include "comm/PipeMutex.h"
#include "comm/PipeNames.h"
#include "comm/PipeRing.h"
#include "tests/comm/PipeProcesses.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <ostream>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(MemoryPipe, SecondMasterIsRefusedUntilTheFirstProcessIsGone)
{
    const int number = UniquePipe();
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
    const int number = UniquePipe();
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
    const int number = UniquePipe();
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
    const int number = UniquePipe();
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
    const std::string name = PipeNames::SharedMemoryName("Quillstone Test Mutex", UniquePipe());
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

// The mutex object as an earlier version made it: the marker word, the robust mutex and a condition
// variable, nothing after them.
struct EarlierMutexObject
{
    uint32_t m_magic;
    pthread_mutex_t m_mutex;
    pthread_cond_t m_changed;
};

// An object an earlier peer made is taken as it is (grown, not made afresh), so that both lock one
// mutex; a wake from this side never touches its condition variable.
TEST(MemoryPipe, AMutexObjectOfAnEarlierVersionIsSharedWithIt)
{
    const std::string name = PipeNames::SharedMemoryName("Quillstone Test Mutex", UniquePipe());
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, sizeof(EarlierMutexObject)), 0);
    auto* earlier = static_cast<EarlierMutexObject*>(
        mmap(nullptr, sizeof(EarlierMutexObject), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(earlier, MAP_FAILED);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    ASSERT_EQ(pthread_mutex_init(&earlier->m_mutex, &attr), 0);
    pthread_mutexattr_destroy(&attr);
    earlier->m_magic = 0x51505831; // "QPX1"

    CPipeMutex mutex;
    ASSERT_TRUE(mutex.Open(name));
    struct stat st
    {
    };
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_GT(st.st_size, static_cast<off_t>(sizeof(EarlierMutexObject)));
    ASSERT_TRUE(mutex.Lock());
    EXPECT_EQ(pthread_mutex_trylock(&earlier->m_mutex), EBUSY) << "the object was made afresh";
    mutex.Notify();
    mutex.Unlock();
    EXPECT_EQ(pthread_mutex_trylock(&earlier->m_mutex), 0);
    pthread_mutex_unlock(&earlier->m_mutex);
    munmap(earlier, sizeof(EarlierMutexObject));
    ::close(fd);
    shm_unlink(name.c_str());
}

// A second process streams bytes in uneven chunks; every byte arrives once and in order.
TEST(MemoryPipe, ForkedStressRunKeepsEveryByteInOrder)
{
    const int number = UniquePipe();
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
    const int number = UniquePipe();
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

// The last end to close removes the pipe's rings, mutexes and end objects from /dev/shm.
TEST(MemoryPipe, TheLastEndToCloseRemovesThePipesObjects)
{
    const int number = UniquePipe();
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
