#pragma once

#include <cstdint>
#include <string>

// One of the pipe's named mutexes: a robust, process-shared mutex in a small shared-memory object
// of its own (the 2,048-byte block keeps its exact layout). A peer that died holding the mutex
// leaves it recoverable. Beside it lie a change counter, on which waiters sleep with a futex, and
// an undo record of the header words a change is rewriting.
//
// The counter replaces a process-shared condition variable: a waiter killed inside a condition
// wait leaves it so that the next broadcast blocks for good, while a futex keeps no state of its
// waiters in the shared object. The object still begins with that condition variable, initialised
// and never touched here, so that an older peer maps what it expects; the words after it are new,
// and an older peer ignores them (its waits end at their 100 ms bound instead of being woken).
class CPipeMutex
{
public:
    static constexpr int kUndoWords = 3;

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

    // The change counter: read it before looking at the guarded data, and wait with what was
    // read, so that a change made in between ends the wait at once.
    uint32_t Sequence() const;
    // With the mutex held: releases it, waits at most ms or until the counter moves past seen,
    // and takes it again. False when the mutex could not be taken again (it is not held then).
    bool WaitLocked(uint32_t seen, uint32_t ms);
    // With or without the mutex: moves the counter on and wakes every waiter of both processes.
    // Never blocks, whatever became of the waiters.
    void Notify();

    // With the mutex held: true once after a lock or wait found its last owner dead inside it, so
    // that the data it guards can be repaired before anyone trusts it.
    bool TakeOwnerDied()
    {
        const bool died = m_ownerDied;
        m_ownerDied = false;
        return died;
    }

    // With the mutex held, around a change of the guarded words: the words as they were before
    // are recorded first and dropped once every word is stored, so that whoever finds the owner
    // dead can put back exactly what a half-made change left.
    void SaveUndoLocked(const uint32_t (&words)[kUndoWords]);
    void ClearUndoLocked();
    // The recorded words, when a change was under way; the record is dropped.
    bool TakeUndoLocked(uint32_t (&words)[kUndoWords]);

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
    // Lets the mutex go before the end of the scope.
    void Unlock()
    {
        if (m_owns)
            m_mutex.Unlock();
        m_owns = false;
    }
    // CPipeMutex::WaitLocked for the held mutex; false (and no longer held) when it was lost.
    bool Wait(uint32_t seen, uint32_t ms)
    {
        m_owns = m_owns && m_mutex.WaitLocked(seen, ms);
        return m_owns;
    }

private:
    CPipeMutex& m_mutex;
    bool m_owns;
};
