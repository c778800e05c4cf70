#include "comm/PipeMutex.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uint32_t kInitialisedMagic = 0x51505831; // "QPX1"
}

struct CPipeMutex::Shared
{
    uint32_t m_magic;
    pthread_mutex_t m_mutex;
    pthread_cond_t m_changed;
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
                          pthread_cond_init(&shared->m_changed, &condAttr) == 0;
        pthread_mutexattr_destroy(&mutexAttr);
        pthread_condattr_destroy(&condAttr);
        if (!made) {
            munmap(view, sizeof(Shared));
            return false;
        }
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
        // The peer died inside: whoever holds the mutex now resets what it guards.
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

void CPipeMutex::WaitLocked(uint32_t ms)
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000L;
    if (until.tv_nsec >= 1'000'000'000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1'000'000'000L;
    }
    if (pthread_cond_timedwait(&m_shared->m_changed, &m_shared->m_mutex, &until) == EOWNERDEAD) {
        pthread_mutex_consistent(&m_shared->m_mutex);
        m_ownerDied = true;
    }
}

void CPipeMutex::NotifyLocked()
{
    pthread_cond_broadcast(&m_shared->m_changed);
}

void CPipeMutex::Wake()
{
    if (Lock()) {
        NotifyLocked();
        Unlock();
    }
}
