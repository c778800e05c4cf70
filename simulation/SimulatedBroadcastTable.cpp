#include "simulation/SimulatedBroadcastTable.h"

#include <algorithm>

std::vector<SimulatedBroadcastEntry>::iterator
CSimulatedBroadcastTable::Find(const std::string& qualifiedName)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const SimulatedBroadcastEntry& e) { return e.name == qualifiedName; });
}

bool CSimulatedBroadcastTable::Add(const std::string& qualifiedName)
{
    std::lock_guard lock(m_lock);
    if (Find(qualifiedName) != m_entries.end())
        return false;
    m_entries.push_back({0, qualifiedName, false});
    return true;
}

void CSimulatedBroadcastTable::Remove(const std::string& qualifiedName)
{
    std::lock_guard lock(m_lock);
    const auto it = Find(qualifiedName);
    if (it != m_entries.end())
        m_entries.erase(it);
}

void CSimulatedBroadcastTable::SetEnabled(const std::string& qualifiedName, bool enabled)
{
    std::lock_guard lock(m_lock);
    const auto it = Find(qualifiedName);
    if (it != m_entries.end())
        it->enabled = enabled;
}

void CSimulatedBroadcastTable::SetValue(const std::string& qualifiedName, uint16_t value)
{
    std::lock_guard lock(m_lock);
    const auto it = Find(qualifiedName);
    if (it != m_entries.end())
        it->value = value;
}

bool CSimulatedBroadcastTable::GetValue(const std::string& qualifiedName, uint16_t& value) const
{
    std::lock_guard lock(m_lock);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const SimulatedBroadcastEntry& e) { return e.name == qualifiedName; });
    if (it == m_entries.end() || !it->enabled)
        return false;
    value = it->value;
    return true;
}

size_t CSimulatedBroadcastTable::GetCount() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

std::vector<SimulatedBroadcastEntry> CSimulatedBroadcastTable::Snapshot() const
{
    std::lock_guard lock(m_lock);
    return m_entries;
}

CSimulatedBroadcastTable& TheSimulatedBroadcastTable()
{
    static CSimulatedBroadcastTable table;
    return table;
}
