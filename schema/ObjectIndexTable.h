#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDisplayObject;

// The objects of one archive in file order. Links are stored as positions in this table; the
// count stands for "no link". The reverse lookup is an open-addressing table over the object
// addresses, built on the first IndexOf: readers only ask by position and never pay for it,
// and a writer's lookup per pin is one or two probes in a flat array.
class ObjectIndexTable
{
public:
    ObjectIndexTable() = default;
    explicit ObjectIndexTable(const std::vector<CDisplayObject*>& objects) : m_objects(objects) {}

    // An object listed twice keeps its first position.
    void Add(CDisplayObject* object)
    {
        m_objects.push_back(object);
        m_slots.clear();
    }

    uint32_t Count() const { return static_cast<uint32_t>(m_objects.size()); }

    // Null for an index at or beyond the count.
    CDisplayObject* At(uint32_t index) const { return index < m_objects.size() ? m_objects[index] : nullptr; }

    // Count() for null or an object not in the table.
    uint32_t IndexOf(const CDisplayObject* object) const
    {
        if (object == nullptr || m_objects.empty())
            return Count();
        if (m_slots.empty())
            BuildSlots();
        for (size_t i = SlotOf(object);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.object == object)
                return slot.index;
            if (slot.object == nullptr)
                return Count();
        }
    }

    const std::vector<CDisplayObject*>& Objects() const { return m_objects; }

private:
    struct Slot
    {
        const CDisplayObject* object = nullptr;
        uint32_t index = 0;
    };

    size_t SlotOf(const CDisplayObject* object) const
    {
        // Fibonacci hashing of the address; the low bits are alignment and carry nothing.
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        return static_cast<size_t>(((bits >> 3) * 0x9E3779B97F4A7C15ULL) >> m_shift) & m_mask;
    }

    // At most half full, so that a probe for an absent object ends soon.
    void BuildSlots() const
    {
        size_t capacity = 16;
        unsigned bits = 4;
        while (capacity < 2 * m_objects.size()) {
            capacity *= 2;
            ++bits;
        }
        m_mask = capacity - 1;
        m_shift = 64 - bits;
        m_slots.assign(capacity, Slot{});
        for (size_t n = 0; n < m_objects.size(); ++n) {
            const CDisplayObject* object = m_objects[n];
            if (object == nullptr)
                continue;
            for (size_t i = SlotOf(object);; i = (i + 1) & m_mask) {
                Slot& slot = m_slots[i];
                if (slot.object == object)
                    break;
                if (slot.object == nullptr) {
                    slot = Slot{object, static_cast<uint32_t>(n)};
                    break;
                }
            }
        }
    }

    std::vector<CDisplayObject*> m_objects;
    mutable std::vector<Slot> m_slots;
    mutable size_t m_mask = 0;
    mutable unsigned m_shift = 0;
};
