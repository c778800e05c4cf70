/*
 * Keeps a mutex-guarded list that pairs documents with their compiled schemas. Add and Remove
 * change it, the queries read it, and DeliverRemoteSync walks it to queue a change with each
 * schema. The mutex is not recursive, so no method calls another one while holding it.
 */
#include "simulation/RunningSimulations.h"

#include "simulation/ExecSchema.h"

#include <algorithm>

bool CRunningSimulations::Add(const void* document, CExecSchema* schema)
{
    if (schema == nullptr)
        return false;
    std::lock_guard lock(m_lock);
    // A null document matches no entry, so several schemas without a document can be listed
    // together.
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.schema == schema || (document != nullptr && e.document == document);
    });
    if (listed)
        return false;
    // The figure goes from 0 to 5 on the first entry and to 10 on the sixth; Remove leaves it as
    // it is.
    if (m_entries.size() == m_capacity)
        m_capacity += kGrowBy;
    m_entries.reserve(m_capacity);
    m_entries.push_back({document, schema});
    return true;
}

void CRunningSimulations::Remove(CExecSchema* schema)
{
    std::lock_guard lock(m_lock);
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.schema == schema; });
    if (it != m_entries.end())
        m_entries.erase(it);
}

bool CRunningSimulations::IsDocumentSimulating(const void* document) const
{
    std::lock_guard lock(m_lock);
    return document != nullptr && std::any_of(m_entries.begin(), m_entries.end(),
                                              [&](const Entry& e) { return e.document == document; });
}

bool CRunningSimulations::Contains(const CExecSchema* schema) const
{
    std::lock_guard lock(m_lock);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.schema == schema; });
}

void CRunningSimulations::DeliverRemoteSync(uint8_t syncMessage, uint8_t networkId, uint16_t value)
{
    std::lock_guard lock(m_lock);
    // The lock is held throughout, so QueueRemoteSync must not call back into this registry.
    for (const Entry& e : m_entries)
        e.schema->QueueRemoteSync(syncMessage, networkId, value);
}

size_t CRunningSimulations::GetCount() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

size_t CRunningSimulations::GetCapacity() const
{
    std::lock_guard lock(m_lock);
    return m_capacity;
}

std::vector<CExecSchema*> CRunningSimulations::Snapshot() const
{
    // The copy shows one moment; a later Remove does not change it.
    std::lock_guard lock(m_lock);
    std::vector<CExecSchema*> out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        out.push_back(e.schema);
    return out;
}

CRunningSimulations& TheRunningSimulations()
{
    // Built on the first call, which the language makes safe between threads.
    static CRunningSimulations registry;
    return registry;
}
