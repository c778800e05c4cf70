#pragma once

#include <cstdint>
#include <string>

// One of the pipe's named mutexes: a robust, process-shared mutex with a condition variable
// beside it, in a small shared-memory object of its own (the 2,048-byte block keeps its exact
// layout). A peer that died holding the mutex leaves it recoverable; the condition wakes a
// reader when bytes arrive and a writer when room is made.
class CPipeMutex
{
public:
    CPipeMutex() = default;
    ~CPipeMutex();
    CPipeMutex(const CPipeMutex&) = delete;
    CPipeMutex& operator=(const CPipeMutex&) = delete;

    // Creates or opens the object; the caller holds the pipe's setup lock, so that the first
    // opener initialises it alone.
    bool Open(const std::string& sharedMemoryName);
    void Close();
    bool IsOpen() const { return m_shared != nullptr; }

    bool Lock();
    void Unlock();
    // With the mutex held: waits at most ms for a notification.
    void WaitLocked(uint32_t ms);
    // With the mutex held.
    void NotifyLocked();
    // Without the mutex: takes it and notifies (a stop waking a blocked reader).
    void Wake();
    // With the mutex held: true once after a lock or wait found its last owner dead inside it, so
    // that the data it guards can be reset before anyone trusts it.
    bool TakeOwnerDied()
    {
        const bool died = m_ownerDied;
        m_ownerDied = false;
        return died;
    }

private:
    struct Shared;
    Shared* m_shared = nullptr;
    bool m_ownerDied = false;
};

// Holds a CPipeMutex for a scope; owns() is false when the mutex could not be taken.
class CPipeMutexLock
{
public:
    explicit CPipeMutexLock(CPipeMutex& mutex) : m_mutex(mutex), m_owns(mutex.Lock()) {}
    ~CPipeMutexLock()
    {
        if (m_owns)
            m_mutex.Unlock();
    }
    CPipeMutexLock(const CPipeMutexLock&) = delete;
    CPipeMutexLock& operator=(const CPipeMutexLock&) = delete;
    bool owns() const { return m_owns; }

private:
    CPipeMutex& m_mutex;
    bool m_owns;
};
