#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One published signal of a simulated network: its value in network coding, its qualified name
// (schema name, a point, signal name) and whether its publisher's enable input is on.
struct SimulatedBroadcastEntry
{
    uint16_t value = 0;
    std::string name;
    bool enabled = false;
};

// The place of one name in the table. A block resolves its name to its slot once, when the
// simulation starts, and then reads and writes it without a lock or a search. A slot lives as
// long as the table: taking the entry off only marks the slot unlisted, and adding the name again
// lists the same slot, so a block holding it never sees freed memory. Value, listed and enabled
// flags are one atomic word, so a reader never sees the value of one state with the flag of
// another. A slot is that word alone (its name is the table's key), so that the slots of many
// signals stay close together in the cache.
class SimulatedBroadcastSlot
{
public:
    SimulatedBroadcastSlot() = default;
    SimulatedBroadcastSlot(const SimulatedBroadcastSlot&) = delete;
    SimulatedBroadcastSlot& operator=(const SimulatedBroadcastSlot&) = delete;

    // Nothing while the name is not listed.
    void SetValue(uint16_t value);
    void SetEnabled(bool enabled);
    // True, with the value, only while listed and enabled; else value is untouched.
    bool GetValue(uint16_t& value) const;
    bool IsListed() const;

private:
    friend class CSimulatedBroadcastTable;
    static constexpr uint32_t kValueMask = 0xFFFF;
    static constexpr uint32_t kListed = 1u << 16;
    static constexpr uint32_t kEnabled = 1u << 17;

    std::atomic<uint32_t> m_state{0};
};

// The simulated broadcast signals through which broadcast blocks of one simulation publish values
// that receiver blocks of others read. Views add and remove entries on the user-interface thread
// (before the compiled schema starts, and when it has stopped); blocks resolve their slots at
// start and then work on the slots alone. Names are unique and compared exactly. Entries are not
// counted: two simulations publishing one name share an entry and the first to stop removes it.
class CSimulatedBroadcastTable
{
public:
    // Lists the name (value 0, not enabled) unless it is listed already; true when added.
    bool Add(const std::string& qualifiedName);
    // Takes the entry off, keeping the order of the others; nothing when absent.
    void Remove(const std::string& qualifiedName);
    // The slot of a name, made (unlisted) when the name was never seen; never null, never freed
    // before the table. Takes the lock and may allocate: for a block's Reset, not its scan.
    SimulatedBroadcastSlot* Resolve(const std::string& qualifiedName);

    // By name, for callers outside the scan; nothing when absent.
    void SetEnabled(const std::string& qualifiedName, bool enabled);
    void SetValue(const std::string& qualifiedName, uint16_t value);
    // True, with the value, only when the entry exists and is enabled; else value is untouched.
    bool GetValue(const std::string& qualifiedName, uint16_t& value) const;

    // Listed entries, in the order they were added.
    size_t GetCount() const;
    std::vector<SimulatedBroadcastEntry> Snapshot() const;

private:
    SimulatedBroadcastSlot* FindLocked(const std::string& qualifiedName) const;

    mutable std::mutex m_lock;
    // Stable addresses: slots are only ever appended.
    std::deque<SimulatedBroadcastSlot> m_slots;
    std::map<std::string, SimulatedBroadcastSlot*, std::less<>> m_byName;
    struct Listed
    {
        SimulatedBroadcastSlot* slot;
        const std::string* name; // the key in m_byName, which never goes
    };
    std::vector<Listed> m_listed;
};

// The process's table (the application's simulated broadcast signals).
CSimulatedBroadcastTable& TheSimulatedBroadcastTable();
