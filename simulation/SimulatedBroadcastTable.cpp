/*
 * Maps qualified names to slots that hold a value, a listed flag and an enabled flag in one atomic
 * word. The table's lock guards the name map and the list, while a slot's own methods work on its
 * word without a lock, so a holder of a slot from Resolve can use it directly. Removing a name
 * clears its slot but keeps it, so pointers handed out earlier stay usable. The maps and lists
 * store slot addresses, so the slot container must not move its elements as it grows.
 */
#include "simulation/SimulatedBroadcastTable.h"

#include <algorithm>

// A failed exchange reloads the state, and the listed flag is tested again before the next try. A
// value therefore cannot bring back a slot that was removed in between. An unlisted slot ignores
// the call.
void SimulatedBroadcastSlot::SetValue(uint16_t value)
{
    uint32_t state = m_state.load(std::memory_order_relaxed);
    do {
        if ((state & kListed) == 0)
            return;
    } while (!m_state.compare_exchange_weak(state, (state & ~kValueMask) | value, std::memory_order_release,
                                            std::memory_order_relaxed));
}

// Uses the same retry loop as SetValue and changes one bit, so a value written at the same time is
// not lost.
void SimulatedBroadcastSlot::SetEnabled(bool enabled)
{
    uint32_t state = m_state.load(std::memory_order_relaxed);
    do {
        if ((state & kListed) == 0)
            return;
    } while (!m_state.compare_exchange_weak(state, enabled ? (state | kEnabled) : (state & ~kEnabled),
                                            std::memory_order_release, std::memory_order_relaxed));
}

bool SimulatedBroadcastSlot::GetValue(uint16_t& value) const
{
    const uint32_t state = m_state.load(std::memory_order_acquire);
    // Both flags must be set; otherwise the caller's variable is left untouched.
    if ((state & (kListed | kEnabled)) != (kListed | kEnabled))
        return false;
    value = static_cast<uint16_t>(state & kValueMask);
    return true;
}

bool SimulatedBroadcastSlot::IsListed() const
{
    return (m_state.load(std::memory_order_acquire) & kListed) != 0;
}

// The caller must already hold the lock.
SimulatedBroadcastSlot* CSimulatedBroadcastTable::FindLocked(const std::string& qualifiedName) const
{
    const auto it = m_byName.find(qualifiedName);
    return it != m_byName.end() ? it->second : nullptr;
}

SimulatedBroadcastSlot* CSimulatedBroadcastTable::Resolve(const std::string& qualifiedName)
{
    std::lock_guard lock(m_lock);
    if (SimulatedBroadcastSlot* slot = FindLocked(qualifiedName))
        return slot;
    // An unknown name gets a slot at once, so its address can be held before the name is added.
    SimulatedBroadcastSlot& slot = m_slots.emplace_back();
    m_byName.emplace(qualifiedName, &slot);
    return &slot;
}

bool CSimulatedBroadcastTable::Add(const std::string& qualifiedName)
{
    // Resolve takes the lock itself, so it must finish before the lock is taken here. The lookup
    // below then succeeds, since no method erases a name.
    Resolve(qualifiedName);
    std::lock_guard lock(m_lock);
    const auto it = m_byName.find(qualifiedName);
    SimulatedBroadcastSlot* slot = it->second;
    if (slot->IsListed())
        return false;
    // Storing the listed flag alone starts the broadcast disabled with value 0, so GetValue fails
    // until it is enabled.
    slot->m_state.store(SimulatedBroadcastSlot::kListed, std::memory_order_release);
    // The list borrows the name from the map's key, so map entries must outlive it.
    m_listed.push_back({slot, &it->first});
    return true;
}

void CSimulatedBroadcastTable::Remove(const std::string& qualifiedName)
{
    std::lock_guard lock(m_lock);
    SimulatedBroadcastSlot* slot = FindLocked(qualifiedName);
    if (slot == nullptr || !slot->IsListed())
        return;
    slot->m_state.store(0, std::memory_order_release);
    // The listed test above ensures there is an entry to find; erasing the end iterator would be
    // undefined.
    m_listed.erase(std::find_if(m_listed.begin(), m_listed.end(), [&](const Listed& l) { return l.slot == slot; }));
}

void CSimulatedBroadcastTable::SetEnabled(const std::string& qualifiedName, bool enabled)
{
    std::lock_guard lock(m_lock);
    if (SimulatedBroadcastSlot* slot = FindLocked(qualifiedName))
        slot->SetEnabled(enabled);
}

void CSimulatedBroadcastTable::SetValue(const std::string& qualifiedName, uint16_t value)
{
    std::lock_guard lock(m_lock);
    if (SimulatedBroadcastSlot* slot = FindLocked(qualifiedName))
        slot->SetValue(value);
}

bool CSimulatedBroadcastTable::GetValue(const std::string& qualifiedName, uint16_t& value) const
{
    std::lock_guard lock(m_lock);
    const SimulatedBroadcastSlot* slot = FindLocked(qualifiedName);
    return slot != nullptr && slot->GetValue(value);
}

size_t CSimulatedBroadcastTable::GetCount() const
{
    std::lock_guard lock(m_lock);
    return m_listed.size();
}

std::vector<SimulatedBroadcastEntry> CSimulatedBroadcastTable::Snapshot() const
{
    std::lock_guard lock(m_lock);
    std::vector<SimulatedBroadcastEntry> out;
    out.reserve(m_listed.size());
    for (const Listed& listed : m_listed) {
        // One load supplies both value and flag, so they belong to the same moment.
        const uint32_t state = listed.slot->m_state.load(std::memory_order_acquire);
        out.push_back({static_cast<uint16_t>(state & SimulatedBroadcastSlot::kValueMask), *listed.name,
                       (state & SimulatedBroadcastSlot::kEnabled) != 0});
    }
    return out;
}

CSimulatedBroadcastTable& TheSimulatedBroadcastTable()
{
    static CSimulatedBroadcastTable table;
    return table;
}
