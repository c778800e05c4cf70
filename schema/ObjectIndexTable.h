#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CDisplayObject;

// The objects of one archive in file order. Links are stored as positions in this table; the
// count stands for "no link". The reverse lookup is a hash map so that writing a large schema
// stays linear in its pins.
class ObjectIndexTable
{
public:
    ObjectIndexTable() = default;
    explicit ObjectIndexTable(const std::vector<CDisplayObject*>& objects)
    {
        m_objects.reserve(objects.size());
        m_index.reserve(objects.size());
        for (CDisplayObject* o : objects)
            Add(o);
    }

    // An object listed twice keeps its first position.
    void Add(CDisplayObject* object)
    {
        m_index.emplace(object, static_cast<uint32_t>(m_objects.size()));
        m_objects.push_back(object);
    }

    uint32_t Count() const { return static_cast<uint32_t>(m_objects.size()); }

    // Null for an index at or beyond the count.
    CDisplayObject* At(uint32_t index) const { return index < m_objects.size() ? m_objects[index] : nullptr; }

    // Count() for null or an object not in the table.
    uint32_t IndexOf(const CDisplayObject* object) const
    {
        if (object == nullptr)
            return Count();
        const auto it = m_index.find(object);
        return it == m_index.end() ? Count() : it->second;
    }

    const std::vector<CDisplayObject*>& Objects() const { return m_objects; }

private:
    std::vector<CDisplayObject*> m_objects;
    std::unordered_map<const CDisplayObject*, uint32_t> m_index;
};
