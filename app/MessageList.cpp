/*
 * Keeps message records in the order they were added, with one selected index where -1 means none.
 * Adding a record leaves the selection alone.
 */
#include "app/MessageList.h"

#include "platform/StringTable.h"

void CMessageList::AddText(const std::string& text)
{
    m_records.push_back(FromText(text));
}

void CMessageList::AddRecord(const CMessageRecord& record)
{
    m_records.push_back(record);
}

void CMessageList::Clear()
{
    m_records.clear();
    // The old index would otherwise point into an empty list.
    m_selected = -1;
}

void CMessageList::Select(int index)
{
    m_selected = (index >= 0 && index < Count()) ? index : -1;
}

const CMessageRecord* CMessageList::LocatableRecord(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    const CMessageRecord& record = At(index);
    if (record.m_objects.empty() || record.m_documentPath.empty())
        return nullptr;
    // The pointer reaches into m_records, so adding a record or clearing the list can invalidate
    // it.
    return &record;
}

CMessageRecord CMessageList::FromText(const std::string& text)
{
    CMessageRecord record;
    record.m_text = text;
    return record;
}

CMessageRecord CMessageList::FromStringId(const std::string& documentPath, int stringId)
{
    CMessageRecord record;
    record.m_documentPath = documentPath;
    record.m_stringId = stringId;
    record.m_text = LoadStringById(stringId);
    return record;
}
