/*
 * Keeps the transfers waiting to be sent and decides which goes next. Add files an entry; TakeNext
 * or TakeAllDue marks due entries in progress and hands out pointers to them, while the lists keep
 * ownership. The holder reports failures with CountFailure and ends with Complete, which re-arms
 * the entry or deletes it and so ends the pointer's life. Public methods take the lock, which is
 * not recursive, and the helpers ending in Locked rely on it being held.
 */
#include "comm/RequestQueue.h"

#include "platform/MillisecondClock.h"

#include <algorithm>

CRequestQueue::CRequestQueue()
{
    // An empty list's cursor is end(); a default iterator could not be compared with it.
    for (PriorityList& list : m_lists)
        list.m_cursor = list.m_entries.end();
}

bool CRequestQueue::IsDueLocked(const QueuedMessage& entry, uint32_t now) const
{
    // An entry in progress can be taken again without waiting out its period. A period of 0 is due
    // from the start; one of 500 ms added at 1,000 is due from 1,500.
    return entry.m_inProgress || ElapsedMs(now, entry.m_stampMs) >= entry.m_periodMs;
}

bool CRequestQueue::IsDue(const QueuedMessage* entry) const
{
    std::lock_guard lock(m_lock);
    // The entry is read without a lookup, so it must still be queued; the same holds for
    // CountFailure and IsSpent.
    return IsDueLocked(*entry, ReadClockMs());
}

bool CRequestQueue::HasDue() const
{
    std::lock_guard lock(m_lock);
    const uint32_t now = ReadClockMs();
    for (const PriorityList& list : m_lists)
        for (const auto& entry : list.m_entries)
            if (IsDueLocked(*entry, now))
                return true;
    return false;
}

size_t CRequestQueue::Size() const
{
    std::lock_guard lock(m_lock);
    size_t size = 0;
    for (const PriorityList& list : m_lists)
        size += list.m_entries.size();
    return size;
}

bool CRequestQueue::Find(uint8_t id, uint8_t source, uint8_t destination, QueuedMessage& copy,
                         int* priority) const
{
    std::lock_guard lock(m_lock);
    for (int p = 0; p < kListCount; ++p)
        for (const auto& entry : m_lists[p].m_entries)
            if (entry->m_id == id && entry->m_source == source && entry->m_destination == destination) {
                copy = *entry;
                if (priority)
                    *priority = p;
                return true;
            }
    return false;
}

QueuedMessage* CRequestQueue::Add(uint8_t id, uint8_t source, uint8_t destination, int priority,
                                  uint8_t flags, uint32_t periodMs, int failuresLeft, int sendsLeft)
{
    if (priority < 0 || priority >= kListCount)
        return nullptr;
    std::lock_guard lock(m_lock);
    for (int p = 0; p < kListCount; ++p) {
        auto& entries = m_lists[p].m_entries;
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e->m_id == id && e->m_source == source && e->m_destination == destination;
        });
        if (it == entries.end())
            continue;
        // A transfer queued in list 2 is refused at priority 2 or 3 and accepted at 1, unless it
        // is in progress and its pointer is held elsewhere.
        if (p <= priority || (*it)->m_inProgress)
            return nullptr;
        // A one-shot entry is deleted here, while a periodic one with counts left stays in its
        // list, so the same key may then be queued twice. Find and Tighten search from list 0 and
        // meet the more urgent one first.
        CompleteLocked(it->get(), false);
        break;
    }
    auto entry = std::make_unique<QueuedMessage>();
    entry->m_id = id;
    entry->m_source = source;
    entry->m_destination = destination;
    entry->m_flags = flags;
    entry->m_stampMs = ReadClockMs();
    entry->m_periodMs = periodMs;
    entry->m_failuresLeft = failuresLeft;
    entry->m_sendsLeft = sendsLeft;
    PriorityList& list = m_lists[priority];
    const bool wasEmpty = list.m_entries.empty();
    list.m_entries.push_back(std::move(entry));
    if (wasEmpty)
        list.m_cursor = list.m_entries.begin();
    return list.m_entries.back().get();
}

QueuedMessage* CRequestQueue::TakeFromListLocked(int index, uint32_t now)
{
    PriorityList& list = m_lists[index];
    const size_t size = list.m_entries.size();
    // One lap at most, starting after the entry examined last: with A, B, C and the cursor on A,
    // the order is B, C, A.
    for (size_t i = 0; i < size; ++i) {
        if (list.m_cursor == list.m_entries.end() || std::next(list.m_cursor) == list.m_entries.end())
            list.m_cursor = list.m_entries.begin();
        else
            ++list.m_cursor;
        QueuedMessage& entry = **list.m_cursor;
        if (IsDueLocked(entry, now)) {
            entry.m_inProgress = true;
            entry.m_stampMs = now;
            // Each take uses up a send, also for an entry already in progress; -1 is left alone
            // and stays unlimited.
            if (entry.m_sendsLeft > 0)
                --entry.m_sendsLeft;
            return &entry;
        }
    }
    return nullptr;
}

QueuedMessage* CRequestQueue::TakeNext()
{
    std::lock_guard lock(m_lock);
    // The lowest set bit picks the list: of 16 counts, eight are odd and start at 0, four at 1,
    // two at 2, one at 3, and a multiple of 16 falls back to 0. The wrap at 256 keeps this cycle
    // intact.
    const uint8_t n = ++m_pickCounter;
    int start = 0;
    if (n & 1)
        start = 0;
    else if (n & 2)
        start = 1;
    else if (n & 4)
        start = 2;
    else if (n & 8)
        start = 3;
    int first = -1;
    for (int step = 0; step < kListCount; ++step) {
        const int candidate = (start + step) % kListCount;
        if (!m_lists[candidate].m_entries.empty()) {
            first = candidate;
            break;
        }
    }
    if (first < 0)
        return nullptr;
    const uint32_t now = ReadClockMs();
    // From the first list that is not empty, the search goes only towards more urgent ones; with
    // nothing due there, less urgent lists are left to a later pick.
    for (int index = first; index >= 0; --index)
        if (QueuedMessage* entry = TakeFromListLocked(index, now))
            return entry;
    return nullptr;
}

std::vector<QueuedMessage*> CRequestQueue::TakeAllDue()
{
    std::lock_guard lock(m_lock);
    const uint32_t now = ReadClockMs();
    std::vector<QueuedMessage*> due;
    for (PriorityList& list : m_lists)
        for (auto& entry : list.m_entries)
            if (IsDueLocked(*entry, now)) {
                entry->m_inProgress = true;
                entry->m_stampMs = now;
                if (entry->m_sendsLeft > 0)
                    --entry->m_sendsLeft;
                due.push_back(entry.get());
            }
    return due;
}

bool CRequestQueue::LocateLocked(const QueuedMessage* entry, int& list, List::iterator& it)
{
    for (list = 0; list < kListCount; ++list) {
        auto& entries = m_lists[list].m_entries;
        // Compares addresses only, so CompleteLocked can ignore an entry that is no longer queued.
        it =
            std::find_if(entries.begin(), entries.end(), [entry](const auto& e) { return e.get() == entry; });
        if (it != entries.end())
            return true;
    }
    return false;
}

void CRequestQueue::UnlinkLocked(int index, List::iterator it)
{
    PriorityList& list = m_lists[index];
    // The cursor must leave the entry before erase invalidates it: to the next, else the previous,
    // else end().
    if (list.m_cursor == it) {
        auto next = std::next(it);
        if (next != list.m_entries.end())
            list.m_cursor = next;
        else
            list.m_cursor = it == list.m_entries.begin() ? list.m_entries.end() : std::prev(it);
    }
    list.m_entries.erase(it);
    if (list.m_entries.empty())
        list.m_cursor = list.m_entries.end();
}

void CRequestQueue::CompleteLocked(QueuedMessage* entry, bool force)
{
    int index = 0;
    List::iterator it;
    if (!LocateLocked(entry, index, it))
        return;
    // Neither count may be spent: a periodic entry with one send left falls to 0 when taken and is
    // deleted here, even without force.
    const bool keep = entry->m_periodMs != 0 && !force &&
                      (entry->m_sendsLeft > 0 || entry->m_sendsLeft == -1) &&
                      (entry->m_failuresLeft > 0 || entry->m_failuresLeft == -1);
    if (keep) {
        // The next period runs from completion, not from the take.
        entry->m_stampMs = ReadClockMs();
        entry->m_inProgress = false;
        entry->m_flags = 0;
        return;
    }
    UnlinkLocked(index, it);
}

void CRequestQueue::Complete(QueuedMessage* entry, bool force)
{
    std::lock_guard lock(m_lock);
    CompleteLocked(entry, force);
}

void CRequestQueue::CountFailure(QueuedMessage* entry)
{
    std::lock_guard lock(m_lock);
    if (entry->m_failuresLeft > 0)
        --entry->m_failuresLeft;
}

bool CRequestQueue::IsSpent(const QueuedMessage* entry) const
{
    std::lock_guard lock(m_lock);
    return entry->m_failuresLeft == 0 || entry->m_sendsLeft == 0;
}

void CRequestQueue::Tighten(uint8_t id, uint8_t source, uint8_t destination, uint32_t periodMs, int failures,
                            int sends)
{
    std::lock_guard lock(m_lock);
    for (PriorityList& list : m_lists)
        for (auto& entry : list.m_entries)
            if (entry->m_id == id && entry->m_source == source && entry->m_destination == destination) {
                // The shorter period wins, and a 0 turns a periodic entry into a one-shot.
                entry->m_periodMs = std::min(entry->m_periodMs, periodMs);
                entry->m_failuresLeft = std::max(entry->m_failuresLeft, failures);
                entry->m_sendsLeft = std::max(entry->m_sendsLeft, sends);
                return;
            }
}

void CRequestQueue::RemoveLocked(const std::function<bool(int, const QueuedMessage&)>& selected)
{
    for (int index = 0; index < kListCount; ++index) {
        auto& entries = m_lists[index].m_entries;
        for (auto it = entries.begin(); it != entries.end();) {
            // Fetched first, because unlinking invalidates the current iterator.
            auto next = std::next(it);
            if (selected(index, **it)) {
                // The channel thread still holds an entry in progress: it goes at its completion.
                if ((*it)->m_inProgress) {
                    (*it)->m_periodMs = 0;
                    (*it)->m_sendsLeft = 0;
                } else {
                    UnlinkLocked(index, it);
                }
            }
            it = next;
        }
    }
}

void CRequestQueue::RemoveById(uint8_t id)
{
    std::lock_guard lock(m_lock);
    RemoveLocked([id](int, const QueuedMessage& entry) { return entry.m_id == id; });
}

void CRequestQueue::Clear(int priority)
{
    std::lock_guard lock(m_lock);
    // A number outside 0 to 3, other than kAllLists, matches no list.
    RemoveLocked(
        [priority](int list, const QueuedMessage&) { return priority == kAllLists || priority == list; });
}
