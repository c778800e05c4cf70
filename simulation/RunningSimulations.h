#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CExecSchema;

// The compiled schemas being simulated, through which remote A/M and remote constant changes
// reach every running simulation. Views register on the user-interface thread; simulation
// threads deliver, so every operation takes the lock.
//
// A document simulates in at most one view: processing a document rebuilds its compiled schema,
// which would pull it from under another view's thread.
class CRunningSimulations
{
public:
    static constexpr size_t kGrowBy = 5;

    // Lists the compiled schema of a document. False, listing nothing, when the document or
    // the compiled schema is listed already.
    bool Add(const void* document, CExecSchema* schema);
    // Takes it off, keeping the order of the others; nothing when absent.
    void Remove(CExecSchema* schema);
    bool IsDocumentSimulating(const void* document) const;
    bool Contains(const CExecSchema* schema) const;

    // For every running simulation in list order: the remote constant change, then the remote
    // A/M change. Held under the lock, so a simulation cannot be taken off (and its compiled
    // schema freed) while a change reaches it.
    void DeliverRemoteSync(uint8_t networkId, uint16_t value);

    size_t GetCount() const;
    // Grows by kGrowBy entries whenever full, as the stored capacity figure of the system does.
    size_t GetCapacity() const;
    std::vector<CExecSchema*> Snapshot() const;

private:
    struct Entry
    {
        const void* document;
        CExecSchema* schema;
    };

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
    size_t m_capacity = 0;
};

// The process's registry (the application's running simulations).
CRunningSimulations& TheRunningSimulations();
