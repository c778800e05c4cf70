#pragma once

#include "comm/QueuedMessage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

// A channel's request queue: four priority lists served by a weighted pick (list 0 nine times in
// sixteen, list 1 four, list 2 twice, list 3 once), each list in rotation so that one busy
// station does not starve the others. One lock makes every operation atomic. Entries handed
// out by TakeNext stay valid until their Complete: other threads never free an entry in progress.
class CRequestQueue
{
public:
    static constexpr int kListCount = 4;
    static constexpr int kAllLists = 32765;

    CRequestQueue();

    // Null when refused: the transfer is already queued at this or a more urgent priority, or is
    // in progress. A copy queued less urgently is completed first (a periodic one stays re-armed).
    QueuedMessage* Add(uint8_t id, uint8_t source, uint8_t destination, int priority, uint8_t flags,
                       uint32_t periodMs, int failuresLeft, int sendsLeft);
    QueuedMessage* TakeNext();
    // Takes every due entry at once, each once, in list order: a pause aborts them all, however
    // the weighted pick would have spread them and however short a period re-arms them.
    std::vector<QueuedMessage*> TakeAllDue();
    // Re-arms a periodic entry with sends and failures left, unless forced; else removes it.
    void Complete(QueuedMessage* entry, bool force = false);
    void CountFailure(QueuedMessage* entry);
    // Whether the entry has no failures or no sends left.
    bool IsSpent(const QueuedMessage* entry) const;
    void Tighten(uint8_t id, uint8_t source, uint8_t destination, uint32_t periodMs, int failures, int sends);
    void RemoveById(uint8_t id);
    void Clear(int priority);
    bool IsDue(const QueuedMessage* entry) const;
    // Whether an entry is due, without taking it.
    bool HasDue() const;
    size_t Size() const;
    // A copy of the first entry with this key, for tests and reports.
    bool Find(uint8_t id, uint8_t source, uint8_t destination, QueuedMessage& copy,
              int* priority = nullptr) const;

private:
    using List = std::list<std::unique_ptr<QueuedMessage>>;
    struct PriorityList
    {
        List m_entries;
        List::iterator m_cursor; // the entry last examined; end() for none
    };

    bool IsDueLocked(const QueuedMessage& entry, uint32_t now) const;
    void CompleteLocked(QueuedMessage* entry, bool force);
    void UnlinkLocked(int list, List::iterator it);
    QueuedMessage* TakeFromListLocked(int list, uint32_t now);
    bool LocateLocked(const QueuedMessage* entry, int& list, List::iterator& it);
    void RemoveLocked(const std::function<bool(int list, const QueuedMessage&)>& selected);

    mutable std::mutex m_lock;
    std::array<PriorityList, kListCount> m_lists;
    uint8_t m_pickCounter = 0;
};
