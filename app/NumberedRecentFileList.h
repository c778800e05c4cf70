#pragma once

#include <string>
#include <vector>

class ISettingsStore;

struct RecentMenuItem
{
    int m_commandOffset = 0; // added to the list's first command id
    std::string m_text;
};

// A numbered most-recent list of files for a menu: the recent-file list (section
// "Recent File List", entries "File%d") and the recent-workspace list ("Recent Workspace List",
// "Workspace%d"). Entries are compared exactly (case-sensitive file names).
class CNumberedRecentFileList
{
public:
    CNumberedRecentFileList(int firstNumberOffset, std::string section, std::string entryFormat, int size,
                            int maxDisplayLength);

    int GetSize() const { return m_size; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const std::string& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // Puts the path at the top, removing an equal entry and dropping the last beyond the size.
    void Add(const std::string& path);
    void Remove(int index);

    void ReadList(const ISettingsStore& store);
    void WriteList(ISettingsStore& store) const;

    // The menu items for the current directory: numbered "&%d " with (offset + position + 1)
    // mod 10, '&' doubled, names shown relative to currentDirectory and shortened.
    std::vector<RecentMenuItem> MenuItems(const std::string& currentDirectory) const;

    // Shortens a path to at most maxLength characters by replacing leading folders with "...",
    // keeping at least the file name.
    static std::string AbbreviatePath(const std::string& path, size_t maxLength);

private:
    std::string EntryName(int index) const;

    int m_firstNumberOffset;
    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    std::vector<std::string> m_entries;
};
