#pragma once

#include "comm/PipeRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The two roles of a pipe end; a closed pipe has the idle role.
inline constexpr uint8_t kPipeRoleMaster = ' ';
inline constexpr uint8_t kPipeRoleSlave = '!';
inline constexpr uint8_t kPipeRoleClosed = '"';

// A serial cable between two local processes: two rings in named shared blocks, one per
// direction. An end is taken by an exclusive, non-blocking flock on a shared-memory object of the
// end, named like the rings, which is atomic and released when the holder dies; a per-pipe setup
// lock makes the first opener format both rings and the second attach to them. The last end to
// close removes the rings, their mutexes and the end objects.
class CMemoryPipe
{
public:
    static constexpr uint32_t kWriteWaitMs = 1000;

    CMemoryPipe() = default;
    ~CMemoryPipe();
    CMemoryPipe(const CMemoryPipe&) = delete;
    CMemoryPipe& operator=(const CMemoryPipe&) = delete;

    bool Open(int number, uint8_t role);
    void Close();
    bool IsOpen() const { return m_role != kPipeRoleClosed; }
    uint8_t Role() const { return m_role; }

    // Into the peer's ring; all count bytes (at most the ring's capacity) or none.
    bool Write(const uint8_t* data, size_t count, size_t& written, const std::atomic<bool>* stop = nullptr);
    // From this end's ring; true when at least one byte was read.
    bool Read(uint8_t* data, size_t count, size_t& read);
    size_t Pending();
    void Flush();
    // Waits until this end's ring holds bytes, at most waitMs, or until stop is set.
    bool WaitForInput(uint32_t waitMs, const std::atomic<bool>* stop);
    // Wakes a wait of this end (a stop from another thread).
    void WakeReader();

    // True when that end of pipe number is held within waitMs.
    static bool IsInitialized(int number, uint8_t role, uint32_t waitMs);

private:
    CPipeRing& OwnRing() { return m_role == kPipeRoleMaster ? m_masterRing : m_slaveRing; }
    CPipeRing& PeerRing() { return m_role == kPipeRoleMaster ? m_slaveRing : m_masterRing; }

    CPipeRing m_masterRing; // read by the master, written by the slave
    CPipeRing m_slaveRing;  // read by the slave, written by the master
    int m_endLockFd = -1;
    int m_number = 0;
    uint8_t m_role = kPipeRoleClosed;
};
