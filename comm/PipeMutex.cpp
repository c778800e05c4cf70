#include "comm/PipeMutex.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr uint32_t kInitialisedMagic = 0x51505831; // "QPX1"

// The futex calls work across processes (no private flag): both map the same object.
void FutexWait(uint32_t* word, uint32_t expected, uint32_t ms)
{
    timespec relative{};
    relative.tv_sec = ms / 1000;
    relative.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
    // Returns at once when the word moved on; an interrupted or timed-out wait is a normal end,
    // since every caller looks at the data again.
    syscall(SYS_futex, word, FUTEX_WAIT, expected, &relative, nullptr, 0);
}

void FutexWakeAll(uint32_t* word)
{
    syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// Orders the stores of the undo record against those of the guarded words as the program states
// them: a process is killed between two instructions, so only the compiler's order matters.
void KeepStoreOrder()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
} // namespace

struct CPipeMutex::Shared
{
    // What earlier versions map, unchanged.
    uint32_t m_magic;
    pthread_mutex_t m_mutex;
    pthread_cond_t m_legacyChanged;
    // Zero in an object an earlier version made, which is their starting state.
    uint32_t m_sequence;
    uint32_t m_sleepers; // waiters inside a futex wait; a killed one stays counted (a wasted wake)
    uint32_t m_undoValid;
    uint32_t m_undo[kUndoWords];
};

CPipeMutex::~CPipeMutex()
{
    Close();
}

bool CPipeMutex::Open(const std::string& sharedMemoryName)
{
    Close();
    const int fd = shm_open(sharedMemoryName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    // An object an earlier version made is shorter: it grows, its new words reading zero.
    const bool usable =
        fstat(fd, &st) == 0 && st.st_uid == getuid() &&
        (st.st_size >= static_cast<off_t>(sizeof(Shared)) || ftruncate(fd, sizeof(Shared)) == 0);
    void* view =
        usable ? mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (view == MAP_FAILED)
        return false;
    auto* shared = static_cast<Shared*>(view);
    if (__atomic_load_n(&shared->m_magic, __ATOMIC_ACQUIRE) != kInitialisedMagic) {
        pthread_mutexattr_t mutexAttr;
        pthread_mutexattr_init(&mutexAttr);
        pthread_mutexattr_setpshared(&mutexAttr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&mutexAttr, PTHREAD_MUTEX_ROBUST);
        pthread_condattr_t condAttr;
        pthread_condattr_init(&condAttr);
        pthread_condattr_setpshared(&condAttr, PTHREAD_PROCESS_SHARED);
        pthread_condattr_setclock(&condAttr, CLOCK_MONOTONIC);
        const bool made = pthread_mutex_init(&shared->m_mutex, &mutexAttr) == 0 &&
                          pthread_cond_init(&shared->m_legacyChanged, &condAttr) == 0;
        pthread_mutexattr_destroy(&mutexAttr);
        pthread_condattr_destroy(&condAttr);
        if (!made) {
            munmap(view, sizeof(Shared));
            return false;
        }
        shared->m_sequence = 0;
        shared->m_sleepers = 0;
        shared->m_undoValid = 0;
        __atomic_store_n(&shared->m_magic, kInitialisedMagic, __ATOMIC_RELEASE);
    }
    m_shared = shared;
    return true;
}

void CPipeMutex::Close()
{
    if (m_shared)
        munmap(m_shared, sizeof(Shared));
    m_shared = nullptr;
}

bool CPipeMutex::Lock()
{
    if (!m_shared)
        return false;
    const int result = pthread_mutex_lock(&m_shared->m_mutex);
    if (result == EOWNERDEAD) {
        // The peer died inside: whoever holds the mutex now repairs what it guards.
        pthread_mutex_consistent(&m_shared->m_mutex);
        m_ownerDied = true;
        return true;
    }
    return result == 0;
}

void CPipeMutex::Unlock()
{
    pthread_mutex_unlock(&m_shared->m_mutex);
}

uint32_t CPipeMutex::Sequence() const
{
    return __atomic_load_n(&m_shared->m_sequence, __ATOMIC_SEQ_CST);
}

bool CPipeMutex::WaitLocked(uint32_t seen, uint32_t ms)
{
    // Counted before the counter is compared: a notifier that moves it on afterwards sees the
    // sleeper and wakes it, one that moved it before makes the wait return at once.
    __atomic_add_fetch(&m_shared->m_sleepers, 1, __ATOMIC_SEQ_CST);
    Unlock();
    FutexWait(&m_shared->m_sequence, seen, ms);
    __atomic_sub_fetch(&m_shared->m_sleepers, 1, __ATOMIC_SEQ_CST);
    return Lock();
}

void CPipeMutex::Notify()
{
    if (!m_shared)
        return;
    __atomic_add_fetch(&m_shared->m_sequence, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&m_shared->m_sleepers, __ATOMIC_SEQ_CST) != 0)
        FutexWakeAll(&m_shared->m_sequence);
}

void CPipeMutex::SaveUndoLocked(const uint32_t (&words)[kUndoWords])
{
    for (int i = 0; i < kUndoWords; ++i)
        m_shared->m_undo[i] = words[i];
    KeepStoreOrder();
    m_shared->m_undoValid = 1;
    KeepStoreOrder();
}

void CPipeMutex::ClearUndoLocked()
{
    KeepStoreOrder();
    m_shared->m_undoValid = 0;
}

bool CPipeMutex::TakeUndoLocked(uint32_t (&words)[kUndoWords])
{
    if (m_shared->m_undoValid != 1) {
        m_shared->m_undoValid = 0;
        return false;
    }
    for (int i = 0; i < kUndoWords; ++i)
        words[i] = m_shared->m_undo[i];
    m_shared->m_undoValid = 0;
    return true;
}
