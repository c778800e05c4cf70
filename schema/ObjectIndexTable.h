#pragma once

#include "platform/AddressIndex.h"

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
        m_index = {};
    }

    uint32_t Count() const { return static_cast<uint32_t>(m_objects.size()); }

    // Null for an index at or beyond the count.
    CDisplayObject* At(uint32_t index) const { return index < m_objects.size() ? m_objects[index] : nullptr; }

    // Count() for null or an object not in the table.
    uint32_t IndexOf(const CDisplayObject* object) const
    {
        if (object == nullptr || m_objects.empty())
            return Count();
        if (m_index.IsEmpty()) {
            m_index.Reset(m_objects.size());
            for (size_t n = 0; n < m_objects.size(); ++n)
                m_index.Insert(m_objects[n], static_cast<uint32_t>(n));
        }
        const uint32_t index = m_index.Find(object);
        return index == AddressIndex<CDisplayObject>::kAbsent ? Count() : index;
    }

    const std::vector<CDisplayObject*>& Objects() const { return m_objects; }

private:
    std::vector<CDisplayObject*> m_objects;
    mutable AddressIndex<CDisplayObject> m_index;
};
