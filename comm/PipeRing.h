#pragma once

#include "comm/PipeMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One direction of a memory pipe: a ring buffer in a 2,048-byte shared block (format marker,
// write offset, read offset, count, 2,035 data bytes) guarded by its named mutex. Every use
// re-reads and checks the header words, since the peer process may have left them in any state.
class CPipeRing
{
public:
    static constexpr size_t kBlockSize = 2048;
    static constexpr size_t kMarkerOffset = 0;
    static constexpr size_t kWriteOffset = 1;
    static constexpr size_t kReadOffset = 5;
    static constexpr size_t kCountOffset = 9;
    static constexpr size_t kDataOffset = 13;
    static constexpr uint32_t kCapacity = 2035;

    CPipeRing() = default;
    ~CPipeRing();
    CPipeRing(const CPipeRing&) = delete;
    CPipeRing& operator=(const CPipeRing&) = delete;

    // Maps the block (made when missing) and opens the mutex object; under the setup lock.
    bool Open(const std::string& blockName, const std::string& mutexName);
    void Close();

    // Writes every header word: formatted, empty.
    bool Create();
    // Takes a block the peer formatted: marker 0 or 1, offsets 0 to 2,035, count up to 2,035.
    bool Attach();

    // Waits up to waitMs for room; false (nothing written) without room or for n above capacity.
    bool Write(const uint8_t* data, size_t n, uint32_t waitMs, const std::atomic<bool>* stop = nullptr);
    // Takes up to n waiting bytes; 0 when none wait.
    size_t Read(uint8_t* data, size_t n);
    size_t Pending();
    void Flush();
    // True once bytes wait; false after waitMs or once stop is set.
    bool WaitForInput(uint32_t waitMs, const std::atomic<bool>* stop);
    // Wakes every waiter on this ring (both processes); never blocks, so a stop always gets through.
    void Wake() { m_mutex.Notify(); }

    // Called by a write of n bytes between storing the new write offset and the new count (tests
    // kill a writer there).
    static void SetTornWriteHookForTesting(void (*hook)(size_t n));

private:
    struct Header
    {
        uint32_t m_write = 0;
        uint32_t m_read = 0;
        uint32_t m_count = 0;
    };
    // With the mutex held: a process that died holding the mutex may have left a change half
    // made (the write offset stored, the count not). That change alone is undone, from the undo
    // record; bytes delivered before it stay. Without a record (a peer of an earlier version) a
    // header whose words disagree is emptied.
    void RecoverLocked();
    bool ReadHeaderLocked(Header& header);
    // With the mutex held: waits until ready holds for a sound header (left in header); false for a
    // broken header, at the end of the wait, once stop is set and when the mutex was lost.
    bool WaitUntilLocked(CPipeMutexLock& lock, Header& header, uint32_t waitMs, const std::atomic<bool>* stop,
                         const std::function<bool(const Header&)>& ready);
    void WriteHeaderLocked(const Header& header);
    // With the mutex held: stores after in place of before, recording before for a recovery
    // while the words are changing; a write calls the torn-write hook on its way.
    void CommitLocked(const Header& before, const Header& after, bool isWrite);
    uint32_t Word(size_t offset) const;
    void SetWord(size_t offset, uint32_t value);

    uint8_t* m_view = nullptr;
    CPipeMutex m_mutex;
};
