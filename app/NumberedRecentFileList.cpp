/*
 * Keeps a most-recent-first list of paths, loads and stores it under numbered names in one
 * settings section, and turns it into menu text. Add puts the newest path at index 0; ReadList
 * replaces the whole list from the store and WriteList puts it back, both through EntryName so
 * that their names agree. MenuItems works on copies, which it shortens with AbbreviatePath, and
 * leaves the stored paths as they are.
 */
#include "app/NumberedRecentFileList.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {
// Bounds the size given to the constructor: 20 becomes 16 and a negative size becomes 0, which
// leaves the list permanently empty.
constexpr int kMaxEntries = 16;
constexpr size_t kMaxPathLength = 4096;
} // namespace

CNumberedRecentFileList::CNumberedRecentFileList(int firstNumberOffset, std::string section,
                                                 std::string entryFormat, int size, int maxDisplayLength)
    : m_firstNumberOffset(firstNumberOffset), m_section(std::move(section)),
      m_entryFormat(std::move(entryFormat)), m_size(std::clamp(size, 0, kMaxEntries)),
      m_maxDisplayLength(maxDisplayLength)
{
}

std::string CNumberedRecentFileList::EntryName(int index) const
{
    // Only the first "%d" is replaced, as plain text rather than by a printf call; a format
    // without one gives the same name for every index.
    std::string name = m_entryFormat;
    size_t pos = name.find("%d");
    if (pos != std::string::npos)
        name.replace(pos, 2, std::to_string(index));
    return name;
}

void CNumberedRecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0)
        return;
    auto it = std::find(m_entries.begin(), m_entries.end(), path);
    if (it != m_entries.end())
        m_entries.erase(it);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<size_t>(m_size))
        m_entries.resize(static_cast<size_t>(m_size));
}

void CNumberedRecentFileList::Remove(int index)
{
    if (index >= 0 && index < Count())
        m_entries.erase(m_entries.begin() + index);
}

void CNumberedRecentFileList::ReadList(const ISettingsStore& store)
{
    m_entries.clear();
    for (int i = 0; i < m_size; ++i) {
        // Stored names count from 1, m_entries from 0. An absent, empty, overlong or repeated
        // value is skipped and later ones move up: with File2 missing, File3 lands at index 1.
        auto value = store.ReadString(m_section, EntryName(i + 1));
        if (value && !value->empty() && value->size() <= kMaxPathLength &&
            std::find(m_entries.begin(), m_entries.end(), *value) == m_entries.end())
            m_entries.push_back(*value);
    }
}

void CNumberedRecentFileList::WriteList(ISettingsStore& store) const
{
    for (int i = 0; i < m_size; ++i) {
        if (i < Count())
            store.WriteString(m_section, EntryName(i + 1), m_entries[static_cast<size_t>(i)]);
        else
            store.DeleteValue(m_section, EntryName(i + 1));
    }
}

std::string CNumberedRecentFileList::AbbreviatePath(const std::string& path, size_t maxLength)
{
    if (path.size() <= maxLength)
        return path;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The 4 is room for "..." and the slash before the name. Without that room, or without a
    // folder, the name is returned whole even if it exceeds maxLength.
    if (slash == std::string::npos || name.size() + 4 > maxLength)
        return name;
    // Keep the root ("/" or the first folder), then "...", then as many trailing folders as fit.
    size_t rootEnd = path.find('/', 1);
    std::string root = path.substr(0, rootEnd == std::string::npos ? 1 : rootEnd + 1);
    std::string tail = path.substr(slash);
    size_t cut = slash;
    while (cut > 0) {
        size_t previous = path.find_last_of('/', cut - 1);
        if (previous == std::string::npos || previous < root.size())
            break;
        // With maxLength 24, "/home/lab/north/plant/a.sch" (27) has root "/home/". Adding
        // "/plant/a.sch" makes 6 + 3 + 12 = 21 and fits; "/north/plant/a.sch" would make 27, so
        // the result is "/home/.../plant/a.sch".
        std::string candidate = path.substr(previous);
        if (root.size() + 3 + candidate.size() > maxLength)
            break;
        tail = candidate;
        cut = previous;
    }
    // The root has not been measured if the loop took no folder, so a long first folder can still
    // overflow here; the bare name is then used.
    std::string result = root + "..." + tail;
    return result.size() <= maxLength ? result : name;
}

std::vector<RecentMenuItem> CNumberedRecentFileList::MenuItems(const std::string& currentDirectory) const
{
    std::vector<RecentMenuItem> items;
    std::string prefix = currentDirectory;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    for (int i = 0; i < Count(); ++i) {
        std::string display = m_entries[static_cast<size_t>(i)];
        if (!prefix.empty() && display.compare(0, prefix.size(), prefix) == 0 &&
            display.size() > prefix.size())
            display = display.substr(prefix.size());
        display = AbbreviatePath(display, static_cast<size_t>(m_maxDisplayLength));
        std::string doubled;
        for (char c : display) {
            doubled += c;
            if (c == '&')
                doubled += '&';
        }
        // With offset 0 the tenth item gets 0 and the eleventh gets 1 again, so the mnemonic stays
        // a single digit.
        int digit = (m_firstNumberOffset + i + 1) % 10;
        items.push_back({i, "&" + std::to_string(digit) + " " + doubled});
    }
    return items;
}
