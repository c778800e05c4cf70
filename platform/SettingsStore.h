#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

// The user's stored settings, grouped by section (the system's registry sections: "Preferences",
// "Recent File List", "Settings", ...). The program puts wxConfig behind it; tests use the
// in-memory store so that they never touch the user's files. Values read back are untrusted.
class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;
    virtual std::optional<long long> ReadInt(const std::string& section, const std::string& name) const = 0;
    virtual std::optional<std::string> ReadString(const std::string& section,
                                                  const std::string& name) const = 0;
    virtual void WriteInt(const std::string& section, const std::string& name, long long value) = 0;
    virtual void WriteString(const std::string& section, const std::string& name,
                             const std::string& value) = 0;
    virtual void DeleteValue(const std::string& section, const std::string& name) = 0;
    virtual void Flush() {}
};

// Keeps values in memory. Integers and texts share one namespace per section, as in the
// registry: an integer read of a text value that is not a whole number gives nothing.
class CMemorySettingsStore : public ISettingsStore
{
public:
    std::optional<long long> ReadInt(const std::string& section, const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& section, const std::string& name) const override;
    void WriteInt(const std::string& section, const std::string& name, long long value) override;
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override;
    void DeleteValue(const std::string& section, const std::string& name) override;

    bool Contains(const std::string& section, const std::string& name) const;
    size_t Size() const;

private:
    mutable std::mutex m_lock;
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};
