#include "comm/MemoryPipe.h"

#include "comm/PipeNames.h"
#include "platform/MillisecondClock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kSetupLockBase = "Vorlimant Automation Pipe Setup";

const char* EndLockBase(uint8_t role)
{
    return role == kPipeRoleMaster ? PipeNames::kMasterInitialized : PipeNames::kSlaveInitialized;
}

// The locks are shared-memory objects of the user, named like the rings and flocked: every
// program of the user finds the same ones whatever its environment (a lock file in a runtime
// folder would differ with XDG_RUNTIME_DIR, letting two programs both take one end).
int OpenLockObject(const char* base, int number, bool create)
{
    const int fd = shm_open(PipeNames::SharedMemoryName(base, number).c_str(),
                            O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || st.st_uid != getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Holds the per-pipe setup lock for a scope (blocking: a setup takes microseconds). Its object is
// never removed: a process waiting on it must not end up holding a lock nobody else can see.
class SetupLock
{
public:
    explicit SetupLock(int number) : m_fd(OpenLockObject(kSetupLockBase, number, true))
    {
        while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~SetupLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SetupLock(const SetupLock&) = delete;
    SetupLock& operator=(const SetupLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool IsEndHeld(int number, uint8_t role)
{
    const int fd = OpenLockObject(EndLockBase(role), number, false);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

CMemoryPipe::~CMemoryPipe()
{
    Close();
}

bool CMemoryPipe::Open(int number, uint8_t role)
{
    if ((role != kPipeRoleMaster && role != kPipeRoleSlave) || IsOpen())
        return false;
    SetupLock setup(number);
    if (!setup.Held())
        return false;
    m_endLockFd = OpenLockObject(EndLockBase(role), number, true);
    if (m_endLockFd < 0 || flock(m_endLockFd, LOCK_EX | LOCK_NB) != 0) {
        Close();
        return false;
    }
    const uint8_t peer = role == kPipeRoleMaster ? kPipeRoleSlave : kPipeRoleMaster;
    const bool attach = IsEndHeld(number, peer);
    const bool opened = m_masterRing.Open(PipeNames::SharedMemoryName(PipeNames::kMasterBlock, number),
                                          PipeNames::SharedMemoryName(PipeNames::kMasterMutex, number)) &&
                        m_slaveRing.Open(PipeNames::SharedMemoryName(PipeNames::kSlaveBlock, number),
                                         PipeNames::SharedMemoryName(PipeNames::kSlaveMutex, number)) &&
                        (attach ? m_masterRing.Attach() && m_slaveRing.Attach()
                                : m_masterRing.Create() && m_slaveRing.Create());
    if (!opened) {
        Close();
        return false;
    }
    m_role = role;
    m_number = number;
    return true;
}

void CMemoryPipe::Close()
{
    m_masterRing.Close();
    m_slaveRing.Close();
    if (m_endLockFd >= 0 && m_role != kPipeRoleClosed) {
        // The last end to close removes the pipe's objects; under the setup lock, so that no
        // opener is between finding them and taking its end.
        SetupLock setup(m_number);
        const uint8_t peer = m_role == kPipeRoleMaster ? kPipeRoleSlave : kPipeRoleMaster;
        if (setup.Held() && !IsEndHeld(m_number, peer)) {
            for (const char* base : {PipeNames::kMasterBlock, PipeNames::kSlaveBlock, PipeNames::kMasterMutex,
                                     PipeNames::kSlaveMutex, PipeNames::kMasterInitialized,
                                     PipeNames::kSlaveInitialized})
                shm_unlink(PipeNames::SharedMemoryName(base, m_number).c_str());
        }
        ::close(m_endLockFd); // releases the end
    } else if (m_endLockFd >= 0) {
        ::close(m_endLockFd);
    }
    m_endLockFd = -1;
    m_role = kPipeRoleClosed;
}

bool CMemoryPipe::Write(const uint8_t* data, size_t count, size_t& written, const std::atomic<bool>* stop)
{
    written = 0;
    if (!IsOpen() || !PeerRing().Write(data, count, kWriteWaitMs, stop))
        return false;
    written = count;
    return true;
}

bool CMemoryPipe::Read(uint8_t* data, size_t count, size_t& read)
{
    read = IsOpen() ? OwnRing().Read(data, count) : 0;
    return read > 0;
}

size_t CMemoryPipe::Pending()
{
    return IsOpen() ? OwnRing().Pending() : 0;
}

void CMemoryPipe::Flush()
{
    if (IsOpen())
        OwnRing().Flush();
}

bool CMemoryPipe::WaitForInput(uint32_t waitMs, const std::atomic<bool>* stop)
{
    return IsOpen() && OwnRing().WaitForInput(waitMs, stop);
}

void CMemoryPipe::WakeReader()
{
    if (IsOpen())
        OwnRing().Wake();
}

bool CMemoryPipe::IsInitialized(int number, uint8_t role, uint32_t waitMs)
{
    const uint32_t start = ReadClockMs();
    for (;;) {
        if (IsEndHeld(number, role))
            return true;
        if (ElapsedMs(ReadClockMs(), start) >= waitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
