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
// Ownership: a compiled schema's blocks belong to the one thread that scans it. The registry's
// lock only keeps a listed schema alive; it never makes writing into its blocks safe. So a
// delivery does not apply a change itself: it queues the change with each schema
// (CExecSchema::QueueRemoteSync), and each simulation thread applies its queue at the start of
// its next scan. The remote blocks deliver their changes this way.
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

    // Queues the change with every running simulation in list order; each applies it at its next
    // scan: message 42 (kRemoteSyncConstant) to its constants of the network id, 41
    // (kRemoteSyncAM) to its A/M stations. Never allocates. Held under the lock, so a
    // simulation cannot be taken off (and its compiled schema freed) while a change is queued.
    void DeliverRemoteSync(uint8_t syncMessage, uint8_t networkId, uint16_t value);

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
