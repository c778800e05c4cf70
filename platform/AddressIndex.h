#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Positions of objects looked up by address: an open-addressing table kept at most 70 % full,
// so that a probe, found or not, ends after a few neighbouring slots. Unlike a node-based map it costs
// one allocation however many addresses it holds, which matters when a schema has thousands
// of objects and the table is built afresh for every processing run.
template <class T>
class AddressIndex
{
public:
    static constexpr uint32_t kAbsent = UINT32_MAX;

    // Empties the table and sizes it for count addresses (it grows if more are inserted).
    void Reset(size_t count)
    {
        size_t capacity = 16;
        unsigned bits = 4;
        while (capacity * 7 < count * 10) {
            capacity *= 2;
            ++bits;
        }
        m_mask = capacity - 1;
        m_shift = 64 - bits;
        m_size = 0;
        m_slots.assign(capacity, Slot{});
    }

    // True until the first Reset or Insert.
    bool IsEmpty() const { return m_slots.empty(); }

    // An address inserted twice keeps its first position; null is never stored.
    void Insert(const T* address, uint32_t position)
    {
        if (address == nullptr)
            return;
        if (m_slots.empty() || (m_size + 1) * 10 > m_slots.size() * 7)
            Grow();
        for (size_t i = SlotOf(address);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.address == address)
                return;
            if (slot.address == nullptr) {
                slot = Slot{address, position};
                ++m_size;
                return;
            }
        }
    }

    // kAbsent for null or an address not inserted.
    uint32_t Find(const T* address) const
    {
        if (address == nullptr || m_slots.empty())
            return kAbsent;
        for (size_t i = SlotOf(address);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.address == address)
                return slot.position;
            if (slot.address == nullptr)
                return kAbsent;
        }
    }

private:
    struct Slot
    {
        const T* address = nullptr;
        uint32_t position = 0;
    };

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        Reset(2 * m_size + 1);
        for (const Slot& slot : old) {
            if (slot.address != nullptr)
                Insert(slot.address, slot.position);
        }
    }

    size_t SlotOf(const T* address) const
    {
        // Fibonacci hashing of the address; the low bits are alignment and carry nothing.
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
        return static_cast<size_t>(((bits >> 2) * 0x9E3779B97F4A7C15ULL) >> m_shift) & m_mask;
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    size_t m_mask = 0;
    unsigned m_shift = 0;
};
