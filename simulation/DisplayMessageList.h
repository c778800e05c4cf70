#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr uint8_t kJustifyLeft = 112;
inline constexpr uint8_t kJustifyCenter = 113;
inline constexpr uint8_t kJustifyRight = 114;
inline constexpr uint8_t kPresentSteady = 128;
inline constexpr uint8_t kPresentFlash = 129;
inline constexpr uint8_t kPresentFade = 130;
inline constexpr uint8_t kRepeatEndless = 255;

// One queued text-line message. The text, the id cell of a caller and the two flags belong to
// the party that queued the message and must stay alive while it is queued.
struct DisplayMessage
{
    uint8_t* idCell = nullptr; // holds the entry's id; 0 in it means not queued
    bool ownsIdCell = false;   // the list allocated idCell and frees it with the entry
    const std::string* text = nullptr;
    uint8_t justification = kJustifyLeft;
    uint8_t presentation = kPresentSteady;
    uint8_t repeatCount = 0;  // further showings after the first; 255 endless
    uint32_t entryTimeMs = 0; // time to shift the text in
    uint32_t holdTimeMs = 0;  // time the text is held
    uint8_t priority = 0;     // higher is shown first
    uint8_t brightness = 0;   // 0-15
    uint32_t shownCount = 0;  // characters after which *shownFlag is set
    bool* shownFlag = nullptr;
    bool* retriggerFlag = nullptr; // set by the owner when the text changed
    DisplayMessage* next = nullptr;

    uint8_t id = 0; // the id taken for this entry, kept so it is freed even if a cell is reused
    uint8_t ownedCell = 0;
};

// The messages queued for one text line, in order of falling priority (first come first within
// one priority), with the entry the line shows now. Every entry takes an id 1-255 so that its
// owner can remove it later. Used on the simulation thread only.
class CDisplayMessageList
{
public:
    static constexpr uint8_t kMaxEntries = 255;
    static constexpr int kNearlyFullMessageId = 28724;

    CDisplayMessageList() = default;
    ~CDisplayMessageList();
    CDisplayMessageList(const CDisplayMessageList&) = delete;
    CDisplayMessageList& operator=(const CDisplayMessageList&) = delete;

    // Frees every entry and returns to the state of a new list. Callers' id cells are not
    // touched (their owners may already be gone).
    void Clear();

    // Queues a message; returns its id, or 0 when the list is full. With callerOwnsCell the
    // entry uses idCell; otherwise the list allocates a cell and also writes the id to idCell
    // when one is given.
    uint8_t AddMessage(uint8_t* idCell, bool callerOwnsCell, const std::string* text, uint32_t entryTimeMs,
                       uint8_t justification, uint8_t presentation, uint32_t holdTimeMs, uint8_t repeatCount,
                       uint8_t priority, uint8_t brightness, uint32_t shownCount, bool* shownFlag,
                       bool* retriggerFlag);

    // Removes the entry that uses idCell; nothing when the cell holds 0 or no entry uses it.
    void RemoveMessage(uint8_t* idCell);

    DisplayMessage* GetCurrent() const { return m_current; }

    // Moves on after the current entry has been shown once.
    void Advance();

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    const DisplayMessage* Head() const { return m_head; }
    uint8_t EntryCount() const { return m_entryCount; }
    bool IsIdInUse(uint8_t id) const;

private:
    uint8_t TakeId();
    void FreeId(uint8_t id);
    void Unlink(DisplayMessage* previous, DisplayMessage* entry);

    DisplayMessage* m_head = nullptr;
    bool m_changed = true;
    DisplayMessage* m_current = nullptr;
    uint8_t m_entryCount = 0;
    uint8_t m_nextId = 1;
    std::array<uint32_t, 8> m_idMap{};
    uint32_t m_idMask = 1;
    uint32_t m_idWord = 0;
};
