#pragma once

#include "platform/Reporting.h"

#include <vector>

// The message window's lines and selection, kept apart from the window. User-interface thread.
class CMessageList
{
public:
    void AddText(const std::string& text);
    void AddRecord(const CMessageRecord& record);
    void Clear();

    int Count() const { return static_cast<int>(m_records.size()); }
    const CMessageRecord& At(int index) const { return m_records[static_cast<size_t>(index)]; }

    // Selects the line (none for an index outside the list).
    void Select(int index);
    int Selected() const { return m_selected; }

    // The record a double-click on line index opens: a line of the list with objects to locate.
    const CMessageRecord* LocatableRecord(int index) const;

    // A free-text record: empty path, id 0.
    static CMessageRecord FromText(const std::string& text);
    // A record of a string-table id for a document.
    static CMessageRecord FromStringId(const std::string& documentPath, int stringId);

private:
    std::vector<CMessageRecord> m_records;
    int m_selected = -1;
};
