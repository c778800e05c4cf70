#pragma once

#include <cstdint>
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

// The simulated broadcast signals through which broadcast blocks of one simulation publish values
// that receiver blocks of others read. Views add and remove entries on the user-interface
// thread while simulation threads set and read values, so every operation takes the lock.
// Names are unique and compared exactly. Entries are not counted: two simulations publishing
// one name share an entry and the first to stop removes it.
class CSimulatedBroadcastTable
{
public:
    // Adds (value 0, not enabled) unless the name is there already; true when added.
    bool Add(const std::string& qualifiedName);
    // Removes the entry of that name, keeping the order of the others; nothing when absent.
    void Remove(const std::string& qualifiedName);
    // Nothing when absent.
    void SetEnabled(const std::string& qualifiedName, bool enabled);
    void SetValue(const std::string& qualifiedName, uint16_t value);
    // True, with the value, only when the entry exists and is enabled; else value is untouched.
    bool GetValue(const std::string& qualifiedName, uint16_t& value) const;

    size_t GetCount() const;
    std::vector<SimulatedBroadcastEntry> Snapshot() const;

private:
    std::vector<SimulatedBroadcastEntry>::iterator Find(const std::string& qualifiedName);

    mutable std::mutex m_lock;
    std::vector<SimulatedBroadcastEntry> m_entries;
};

// The process's table (the application's simulated broadcast signals).
CSimulatedBroadcastTable& TheSimulatedBroadcastTable();
