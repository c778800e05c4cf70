/*
 * Keeps the messages of one text line in a singly linked list sorted by falling priority and
 * decides which of them is shown now. AddMessage takes an id and sorts the entry in, and Advance
 * counts down the repeats and moves on within the top priority. Removal, whether by repeat count
 * or through the owner's cell, goes through Unlink, which repairs the links, the current entry,
 * the id map and the count together. The id cursor is held three ways, as a number, a word and a
 * mask, and these must move in step.
 */
#include "simulation/DisplayMessageList.h"

#include "platform/Reporting.h"

CDisplayMessageList::~CDisplayMessageList()
{
    Clear();
}

void CDisplayMessageList::Clear()
{
    DisplayMessage* entry = m_head;
    while (entry) {
        DisplayMessage* next = entry->next;
        delete entry;
        entry = next;
    }
    m_head = nullptr;
    m_changed = true;
    m_current = nullptr;
    m_entryCount = 0;
    m_nextId = 1;
    m_idMap.fill(0);
    m_idMask = 1;
    m_idWord = 0;
}

// Id n is bit (n - 1) % 32 of word (n - 1) / 32, so id 33 is bit 0 of word 1. The cursor stays on
// the id it hands out; the next call finds that bit set and steps past it, unless the id has been
// freed meanwhile.
uint8_t CDisplayMessageList::TakeId()
{
    // The search goes on from where the previous one ended, so ids are handed out in rotation.
    // A free id exists whenever an entry may be added, so one turn of the 255 ids is enough.
    for (int step = 0; step < 256 && (m_idMap[m_idWord] & m_idMask) != 0; ++step) {
        // Id 255 is bit 30 of the last word. Wrapping here keeps bit 31, which belongs to no id,
        // out of the search.
        if (m_nextId == 255) {
            m_nextId = 1;
            m_idWord = 0;
            m_idMask = 1;
        } else {
            ++m_nextId;
            m_idMask <<= 1;
            if (m_idMask == 0) {
                m_idMask = 1;
                m_idWord = (m_idWord + 1) % m_idMap.size();
            }
        }
    }
    m_idMap[m_idWord] |= m_idMask;
    return m_nextId;
}

void CDisplayMessageList::FreeId(uint8_t id)
{
    // An id of 0 would give a negative shift count.
    if (id != 0)
        m_idMap[(id - 1) / 32] &= ~(1u << ((id - 1) % 32));
}

bool CDisplayMessageList::IsIdInUse(uint8_t id) const
{
    return id != 0 && (m_idMap[(id - 1) / 32] & (1u << ((id - 1) % 32))) != 0;
}

uint8_t CDisplayMessageList::AddMessage(uint8_t* idCell, bool callerOwnsCell, const std::string* text,
                                        uint32_t entryTimeMs, uint8_t justification, uint8_t presentation,
                                        uint32_t holdTimeMs, uint8_t repeatCount, uint8_t priority,
                                        uint8_t brightness, uint32_t shownCount, bool* shownFlag,
                                        bool* retriggerFlag)
{
    if (m_entryCount >= kMaxEntries)
        return 0;

    auto* entry = new DisplayMessage;
    // A caller that claims the cell but passes none gets one of the list's.
    entry->ownsIdCell = !(callerOwnsCell && idCell);
    entry->idCell = entry->ownsIdCell ? &entry->ownedCell : idCell;
    entry->text = text;
    entry->justification = justification;
    entry->presentation = presentation;
    entry->repeatCount = repeatCount;
    entry->entryTimeMs = entryTimeMs;
    entry->holdTimeMs = holdTimeMs;
    entry->priority = priority;
    entry->brightness = brightness;
    entry->shownCount = shownCount;
    entry->shownFlag = shownFlag;
    entry->retriggerFlag = retriggerFlag;

    entry->id = TakeId();
    *entry->idCell = entry->id;
    // When the list owns the cell, this is only a copy: RemoveMessage compares cell addresses and
    // does not find the entry through it, and Unlink does not clear it.
    if (idCell)
        *idCell = entry->id;

    DisplayMessage* previous = nullptr;
    DisplayMessage* after = m_head;
    // Equal priorities are passed as well, which keeps them first come first: a 3 added to 5, 3, 1
    // lands between the 3 and the 1.
    while (after && after->priority >= priority) {
        previous = after;
        after = after->next;
    }
    entry->next = after;
    if (previous) {
        previous->next = entry;
    } else {
        m_head = entry;
        m_current = entry;
        m_changed = true;
    }

    ++m_entryCount;
    if (m_entryCount == kMaxEntries - 1) {
        ShowMessageById(kNearlyFullMessageId);
        return entry->id;
    }
    if (!m_current || m_current->priority < priority) {
        m_current = entry;
        m_changed = true;
    }
    return entry->id;
}

void CDisplayMessageList::Unlink(DisplayMessage* previous, DisplayMessage* entry)
{
    if (previous)
        previous->next = entry->next;
    else
        m_head = entry->next;

    // The line stays within the priority if it can: first the next equal entry, then the one
    // before, then the next lower one. With A and B at 5 and C at 3, removing B while it is shown
    // goes back to A.
    if (entry == m_current) {
        DisplayMessage* after = entry->next;
        if (after && after->priority == entry->priority)
            m_current = after;
        else if (previous)
            m_current = previous;
        else
            m_current = after;
        m_changed = true;
    }

    FreeId(entry->id);
    *entry->idCell = 0;
    delete entry;
    --m_entryCount;
}

void CDisplayMessageList::RemoveMessage(uint8_t* idCell)
{
    if (!idCell || *idCell == 0)
        return;
    DisplayMessage* previous = nullptr;
    for (DisplayMessage* entry = m_head; entry; previous = entry, entry = entry->next) {
        if (entry->idCell == idCell) {
            Unlink(previous, entry);
            return;
        }
    }
}

void CDisplayMessageList::Advance()
{
    DisplayMessage* current = m_current;
    if (!current)
        return;
    DisplayMessage* candidate =
        current->next && current->next->priority == current->priority ? current->next : m_head;

    // The count is of showings still to come, so 2 gives three showings and the third ends in
    // Unlink, which picks the successor itself.
    if (current->repeatCount != kRepeatEndless) {
        if (current->repeatCount == 0) {
            DisplayMessage* previous = nullptr;
            for (DisplayMessage* entry = m_head; entry != current; entry = entry->next)
                previous = entry;
            Unlink(previous, current);
            return;
        }
        --current->repeatCount;
    }
    if (candidate != current) {
        m_current = candidate;
        m_changed = true;
    }
}
