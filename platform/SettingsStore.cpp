/*
 * Keeps settings as text in one map keyed by section and name, so an integer written can also be
 * read back as a string. Every method holds the store's lock for its whole body and reads hand out
 * copies, which lets threads share a store. Two calls in a row are not one step, though: a value
 * may change between Contains and a read.
 */
#include "platform/SettingsStore.h"

#include <charconv>

std::optional<long long> CMemorySettingsStore::ReadInt(const std::string& section,
                                                       const std::string& name) const
{
    std::lock_guard lock(m_lock);
    auto it = m_values.find({section, name});
    if (it == m_values.end())
        return std::nullopt;
    const std::string& text = it->second;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "12" gives 12, while "12a" stops at the letter and
    // gives nothing, as do " 12" and an empty text.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> CMemorySettingsStore::ReadString(const std::string& section,
                                                            const std::string& name) const
{
    std::lock_guard lock(m_lock);
    auto it = m_values.find({section, name});
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void CMemorySettingsStore::WriteInt(const std::string& section, const std::string& name, long long value)
{
    std::lock_guard lock(m_lock);
    m_values[{section, name}] = std::to_string(value);
}

void CMemorySettingsStore::WriteString(const std::string& section, const std::string& name,
                                       const std::string& value)
{
    std::lock_guard lock(m_lock);
    m_values[{section, name}] = value;
}

void CMemorySettingsStore::DeleteValue(const std::string& section, const std::string& name)
{
    std::lock_guard lock(m_lock);
    // Erasing a key that is not there does nothing.
    m_values.erase({section, name});
}

bool CMemorySettingsStore::Contains(const std::string& section, const std::string& name) const
{
    std::lock_guard lock(m_lock);
    return m_values.count({section, name}) != 0;
}

size_t CMemorySettingsStore::Size() const
{
    std::lock_guard lock(m_lock);
    return m_values.size();
}
