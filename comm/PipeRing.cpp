/*
 * Passes bytes one way between two processes through a ring in shared memory. After Open, Create
 * formats the header or Attach checks the one that is there. Transfers then follow one path: take
 * the mutex, read the header through ReadHeaderLocked, which first repairs what a dead owner left,
 * copy in at most two pieces, and store the new words with CommitLocked. The mutex is released
 * before Notify moves the change counter on which WaitUntilLocked sleeps.
 */
#include "comm/PipeRing.h"

#include "platform/MillisecondClock.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The longest single wait, so that stop flags and deadlines are looked at often, and so that a
// peer of an earlier version, which wakes nobody here, is still noticed.
constexpr uint32_t kWaitSliceMs = 100;
void (*g_tornWriteHook)(size_t) = nullptr;
} // namespace

void CPipeRing::SetTornWriteHookForTesting(void (*hook)(size_t))
{
    g_tornWriteHook = hook;
}

void CPipeRing::RecoverLocked()
{
    if (!m_mutex.TakeOwnerDied())
        return;
    uint32_t before[CPipeMutex::kUndoWords];
    if (m_mutex.TakeUndoLocked(before)) {
        WriteHeaderLocked(Header{before[0], before[1], before[2]});
    } else {
        // Without a record the words must agree with each other: read 2,030 and count 15 need
        // write 10, since 2,045 wraps to 10. Full and empty rings both have equal offsets; the
        // count alone tells them apart.
        const uint32_t write = Word(kWriteOffset), read = Word(kReadOffset), count = Word(kCountOffset);
        const bool sound = m_view[kMarkerOffset] <= 1 && write <= kCapacity && read <= kCapacity &&
                           count <= kCapacity && (read % kCapacity + count) % kCapacity == write % kCapacity;
        if (!sound) {
            m_view[kMarkerOffset] = 1;
            WriteHeaderLocked(Header{});
        }
    }
    // The dead owner may not have reached its own Notify, and the repair may have changed the room
    // or the count others wait for.
    m_mutex.Notify();
}

CPipeRing::~CPipeRing()
{
    Close();
}

bool CPipeRing::Open(const std::string& blockName, const std::string& mutexName)
{
    Close();
    const int fd = shm_open(blockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    // Only a block that is too small is resized, so bytes already waiting in an existing one
    // survive. New space reads as zeros, which Attach accepts as an empty ring.
    const bool usable = fstat(fd, &st) == 0 && st.st_uid == getuid() &&
                        (st.st_size >= static_cast<off_t>(kBlockSize) || ftruncate(fd, kBlockSize) == 0);
    void* view = usable ? mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (view == MAP_FAILED)
        return false;
    m_view = static_cast<uint8_t*>(view);
    if (!m_mutex.Open(mutexName)) {
        // Unmaps the block again, so that a set m_view also means an open mutex; Write, Read and
        // the waits test m_view alone.
        Close();
        return false;
    }
    return true;
}

void CPipeRing::Close()
{
    m_mutex.Close();
    if (m_view)
        munmap(m_view, kBlockSize);
    m_view = nullptr;
}

uint32_t CPipeRing::Word(size_t offset) const
{
    // Copied as bytes, because the words lie at the unaligned offsets 1, 5 and 9.
    uint32_t value = 0;
    std::memcpy(&value, m_view + offset, sizeof value);
    return value;
}

void CPipeRing::SetWord(size_t offset, uint32_t value)
{
    std::memcpy(m_view + offset, &value, sizeof value);
}

bool CPipeRing::ReadHeaderLocked(Header& header)
{
    RecoverLocked();
    header.m_write = Word(kWriteOffset);
    header.m_read = Word(kReadOffset);
    header.m_count = Word(kCountOffset);
    // The ranges are checked before use, as the offsets index the mapped block directly. On false,
    // header holds the rejected values and must not be used.
    if (m_view[kMarkerOffset] > 1 || header.m_write > kCapacity || header.m_read > kCapacity ||
        header.m_count > kCapacity)
        return false;
    // An offset at the very end is the start: writers that wrap only past the end leave it there.
    header.m_write %= kCapacity;
    header.m_read %= kCapacity;
    return true;
}

void CPipeRing::WriteHeaderLocked(const Header& header)
{
    SetWord(kWriteOffset, header.m_write);
    SetWord(kReadOffset, header.m_read);
    SetWord(kCountOffset, header.m_count);
}

void CPipeRing::CommitLocked(const Header& before, const Header& after, bool isWrite)
{
    // The record must be complete before the first word changes and go only after the last: after
    // a death in between, before is restored, and bytes already copied into free space do not
    // count.
    m_mutex.SaveUndoLocked({before.m_write, before.m_read, before.m_count});
    SetWord(kWriteOffset, after.m_write);
    if (isWrite && g_tornWriteHook)
        g_tornWriteHook(after.m_count - before.m_count);
    SetWord(kReadOffset, after.m_read);
    SetWord(kCountOffset, after.m_count);
    m_mutex.ClearUndoLocked();
}

bool CPipeRing::Create()
{
    CPipeMutexLock lock(m_mutex);
    if (!lock.owns())
        return false;
    // An old death or undo record must not outlive the formatting, or a later RecoverLocked could
    // lay stale words over the empty header.
    m_mutex.TakeOwnerDied();
    uint32_t stale[CPipeMutex::kUndoWords];
    m_mutex.TakeUndoLocked(stale);
    m_view[kMarkerOffset] = 1;
    WriteHeaderLocked(Header{});
    return true;
}

bool CPipeRing::Attach()
{
    CPipeMutexLock lock(m_mutex);
    Header header;
    return lock.owns() && ReadHeaderLocked(header);
}

bool CPipeRing::WaitUntilLocked(CPipeMutexLock& lock, Header& header, uint32_t waitMs,
                                const std::atomic<bool>* stop,
                                const std::function<bool(const Header&)>& ready)
{
    const uint32_t start = ReadClockMs();
    for (;;) {
        // Read before the header and the stop flag: whatever changes them afterwards moves it on.
        const uint32_t seen = m_mutex.Sequence();
        if (!ReadHeaderLocked(header))
            return false;
        // Tested before time and stop, so a wait of 0 still makes one attempt and a ready ring
        // wins over a stop. A wait of 250 ms sleeps in slices of about 100, 100 and 50.
        if (ready(header))
            return true;
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), start);
        if (elapsed >= waitMs || (stop && stop->load(std::memory_order_acquire)))
            return false;
        if (!lock.Wait(seen, std::min(waitMs - elapsed, kWaitSliceMs)))
            return false;
    }
}

bool CPipeRing::Write(const uint8_t* data, size_t n, uint32_t waitMs, const std::atomic<bool>* stop)
{
    if (!m_view || !data || n > kCapacity)
        return false;
    CPipeMutexLock lock(m_mutex);
    Header header;
    if (!lock.owns() || !WaitUntilLocked(lock, header, waitMs, stop,
                                         [n](const Header& h) { return kCapacity - h.m_count >= n; }))
        return false;
    // The bytes go into free space first; they count once the header words say so.
    uint8_t* area = m_view + kDataOffset;
    // With write offset 2,030 and n 10, five bytes go to the end and five to the start, and the
    // new offset is 5.
    const size_t first = std::min<size_t>(n, kCapacity - header.m_write);
    std::memcpy(area + header.m_write, data, first);
    std::memcpy(area, data + first, n - first);
    Header after = header;
    after.m_count += static_cast<uint32_t>(n);
    after.m_write = static_cast<uint32_t>((header.m_write + n) % kCapacity);
    CommitLocked(header, after, true);
    // Woken waiters find the mutex free.
    lock.Unlock();
    m_mutex.Notify();
    return true;
}

size_t CPipeRing::Read(uint8_t* data, size_t n)
{
    if (!m_view || !data || n == 0)
        return 0;
    CPipeMutexLock lock(m_mutex);
    Header header;
    if (!lock.owns() || !ReadHeaderLocked(header) || header.m_count == 0)
        return 0;
    const size_t taken = std::min<size_t>(n, header.m_count);
    const uint8_t* area = m_view + kDataOffset;
    const size_t first = std::min<size_t>(taken, kCapacity - header.m_read);
    std::memcpy(data, area + header.m_read, first);
    std::memcpy(data + first, area, taken - first);
    Header after = header;
    after.m_count -= static_cast<uint32_t>(taken);
    after.m_read = static_cast<uint32_t>((header.m_read + taken) % kCapacity);
    CommitLocked(header, after, false);
    lock.Unlock();
    m_mutex.Notify();
    return taken;
}

size_t CPipeRing::Pending()
{
    if (!m_view)
        return 0;
    CPipeMutexLock lock(m_mutex);
    Header header;
    return lock.owns() && ReadHeaderLocked(header) ? header.m_count : 0;
}

void CPipeRing::Flush()
{
    if (!m_view)
        return;
    CPipeMutexLock lock(m_mutex);
    Header header;
    if (!lock.owns() || !ReadHeaderLocked(header))
        return;
    Header after = header;
    // Moves the reader up to the writer and leaves the write offset alone; the Notify below lets
    // writers waiting for room go on.
    after.m_read = header.m_write;
    after.m_count = 0;
    CommitLocked(header, after, false);
    lock.Unlock();
    m_mutex.Notify();
}

bool CPipeRing::WaitForInput(uint32_t waitMs, const std::atomic<bool>* stop)
{
    if (!m_view)
        return false;
    CPipeMutexLock lock(m_mutex);
    Header header;
    return lock.owns() &&
           WaitUntilLocked(lock, header, waitMs, stop, [](const Header& h) { return h.m_count > 0; });
}
