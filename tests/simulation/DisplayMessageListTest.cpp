#include "simulation/DisplayMessageList.h"
#include "platform/Reporting.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class CRecordingReporter : public IErrorReporter
{
public:
    void ReportErrorById(int id) override { m_ids.push_back(id); }
    std::vector<int> m_ids;
};

// Queues messages with cells of its own, so the tests can name them and remove them.
class DisplayMessageListTest : public ::testing::Test
{
protected:
    // Adds a message with a caller-owned cell; returns its index among the added ones.
    size_t Add(uint8_t priority, uint8_t repeatCount = kRepeatEndless)
    {
        m_cells.push_back(0);
        m_texts.push_back("M" + std::to_string(m_texts.size()));
        m_list.AddMessage(&m_cells.back(), true, &m_texts.back(), 0, kJustifyLeft, kPresentSteady, 100,
                          repeatCount, priority, 10, 0, nullptr, nullptr);
        return m_cells.size() - 1;
    }

    // The added indexes in list order.
    std::vector<size_t> Order() const
    {
        std::vector<size_t> order;
        for (const DisplayMessage* entry = m_list.Head(); entry; entry = entry->next)
            order.push_back(IndexOf(entry));
        return order;
    }

    size_t IndexOf(const DisplayMessage* entry) const
    {
        for (size_t i = 0; i < m_cells.size(); ++i)
            if (entry->idCell == &m_cells[i])
                return i;
        return SIZE_MAX;
    }

    size_t Current() const { return m_list.GetCurrent() ? IndexOf(m_list.GetCurrent()) : SIZE_MAX; }

    CDisplayMessageList m_list;
    std::deque<uint8_t> m_cells; // deque: the cells must not move while queued
    std::deque<std::string> m_texts;
};

TEST_F(DisplayMessageListTest, NewListIsEmptyAndChanged)
{
    EXPECT_EQ(m_list.GetCurrent(), nullptr);
    EXPECT_TRUE(m_list.IsChanged());
    EXPECT_EQ(m_list.EntryCount(), 0);
    m_list.Advance(); // nothing to move on to
    EXPECT_EQ(m_list.GetCurrent(), nullptr);
}

TEST_F(DisplayMessageListTest, OrdersByFallingPriorityAndFirstComeWithinOne)
{
    struct Case
    {
        std::vector<uint8_t> priorities;
        std::vector<size_t> order;
        size_t current;
    };
    const Case cases[] = {
        {{2, 3, 2}, {1, 0, 2}, 1},
        {{1, 2, 3}, {2, 1, 0}, 2},
        {{3, 3, 3}, {0, 1, 2}, 0},
        {{3, 1, 3}, {0, 2, 1}, 0},
        {{1, 1, 4, 2, 4}, {2, 4, 3, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        m_list.Clear();
        m_cells.clear();
        m_texts.clear();
        for (uint8_t priority : c.priorities)
            Add(priority);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Current(), c.current);
        EXPECT_TRUE(m_list.IsChanged());
    }
}

TEST_F(DisplayMessageListTest, ALowerPriorityArrivalLeavesTheCurrentEntryAlone)
{
    Add(3);
    m_list.SetChanged(false);
    Add(2);
    EXPECT_EQ(Current(), 0u);
    EXPECT_FALSE(m_list.IsChanged());
    Add(5);
    EXPECT_EQ(Current(), 2u);
    EXPECT_TRUE(m_list.IsChanged());
}

TEST_F(DisplayMessageListTest, IdsAreTakenOnwardFromTheLastAndWrapAfter255)
{
    const size_t first = Add(1);
    EXPECT_EQ(m_cells[first], 1);
    EXPECT_EQ(m_list.Head()->id, 1);
    EXPECT_EQ(m_cells[Add(1)], 2);
    // The search goes on from the last id taken: a freed lower id waits for the wrap.
    m_list.RemoveMessage(&m_cells[first]);
    EXPECT_EQ(m_cells[first], 0);
    const size_t third = Add(1);
    EXPECT_EQ(m_cells[third], 3);
    m_list.RemoveMessage(&m_cells[third]);
    EXPECT_EQ(m_cells[Add(1)], 3); // where the search stands, free again

    for (int expected = 4; expected <= 255; ++expected)
        ASSERT_EQ(m_cells[Add(1)], expected);
    EXPECT_EQ(m_cells[Add(1)], 1); // past 255, from 1 again where free
    EXPECT_EQ(m_list.EntryCount(), 255);
}

TEST_F(DisplayMessageListTest, RemovingFreesExactlyItsOwnId)
{
    for (int i = 0; i < 33; ++i)
        Add(1);
    ASSERT_EQ(m_cells[31], 32);
    ASSERT_EQ(m_cells[32], 33);
    m_list.RemoveMessage(&m_cells[31]);
    EXPECT_FALSE(m_list.IsIdInUse(32));
    EXPECT_TRUE(m_list.IsIdInUse(33));
    EXPECT_TRUE(m_list.IsIdInUse(31));
    EXPECT_EQ(m_list.EntryCount(), 32);
    EXPECT_EQ(m_cells[31], 0);
}

TEST_F(DisplayMessageListTest, RemovingTheCurrentEntryPicksTheNextShown)
{
    struct Case
    {
        std::vector<uint8_t> priorities;
        size_t remove; // the current entry at that moment
        size_t current;
    };
    const Case cases[] = {
        {{3, 3}, 0, 1},     // the next entry of the same priority
        {{3, 3, 2}, 1, 0},  // next of lower priority: the entry before it
        {{3, 2}, 0, 1},     // nothing before it: the entry after it
        {{3}, 0, SIZE_MAX}, // the last entry leaves nothing current
    };
    for (const Case& c : cases) {
        m_list.Clear();
        m_cells.clear();
        m_texts.clear();
        for (uint8_t priority : c.priorities)
            Add(priority);
        while (Current() != c.remove)
            m_list.Advance();
        m_list.SetChanged(false);
        m_list.RemoveMessage(&m_cells[c.remove]);
        EXPECT_EQ(Current(), c.current);
        EXPECT_TRUE(m_list.IsChanged());
    }
}

TEST_F(DisplayMessageListTest, RemovingWithAnEmptyOrUnknownCellDoesNothing)
{
    Add(2);
    Add(2);
    m_list.SetChanged(false);
    uint8_t empty = 0;
    uint8_t unknown = 2; // holds an id in use, but no entry uses this cell
    m_list.RemoveMessage(&empty);
    m_list.RemoveMessage(&unknown);
    m_list.RemoveMessage(nullptr);
    EXPECT_EQ(m_list.EntryCount(), 2);
    EXPECT_EQ(unknown, 2);
    EXPECT_FALSE(m_list.IsChanged());
    // Removing an entry that is not current leaves the shown one alone.
    m_list.RemoveMessage(&m_cells[1]);
    EXPECT_EQ(Current(), 0u);
    EXPECT_FALSE(m_list.IsChanged());
}

TEST_F(DisplayMessageListTest, AdvanceTakesTurnsAndCountsRepeats)
{
    // Two endless messages of the top priority alternate; the lower one waits.
    Add(3);
    Add(3);
    Add(1);
    std::vector<size_t> shown;
    for (int i = 0; i < 5; ++i) {
        shown.push_back(Current());
        m_list.Advance();
    }
    EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(m_list.EntryCount(), 3);

    // Repeat count n: shown n + 1 times, then removed; the lower priority follows.
    m_list.Clear();
    m_cells.clear();
    m_texts.clear();
    const size_t twice = Add(3, 1);
    const size_t once = Add(3, 0);
    const size_t low = Add(1, 0);
    shown.clear();
    while (m_list.GetCurrent()) {
        shown.push_back(Current());
        m_list.Advance();
    }
    EXPECT_EQ(shown, (std::vector<size_t>{twice, once, twice, low}));
    EXPECT_EQ(m_list.EntryCount(), 0);
    EXPECT_EQ(m_cells[twice], 0);
    EXPECT_FALSE(m_list.IsIdInUse(1));
}

TEST_F(DisplayMessageListTest, ASingleEndlessMessageStaysWithoutAChange)
{
    Add(2);
    m_list.SetChanged(false);
    m_list.Advance();
    EXPECT_EQ(Current(), 0u);
    EXPECT_FALSE(m_list.IsChanged());
}

TEST_F(DisplayMessageListTest, ListOwnedCellsAndCallerCells)
{
    const std::string text = "Password Accepted";
    // Without a cell the list keeps the id itself.
    EXPECT_EQ(m_list.AddMessage(nullptr, false, &text, 1000, kJustifyCenter, kPresentSteady, 1000, 0, 4, 10,
                                0, nullptr, nullptr),
              1);
    EXPECT_TRUE(m_list.Head()->ownsIdCell);
    EXPECT_EQ(*m_list.Head()->idCell, 1);

    // A caller's cell that the list does not own gets the id too, but does not name the entry.
    uint8_t callerCell = 0;
    m_list.AddMessage(&callerCell, false, &text, 0, kJustifyCenter, kPresentSteady, 100, 0, 4, 10, 0, nullptr,
                      nullptr);
    EXPECT_EQ(callerCell, 2);
    m_list.RemoveMessage(&callerCell);
    EXPECT_EQ(m_list.EntryCount(), 2);

    // Claiming the cell without passing one falls back to a list-owned cell.
    m_list.AddMessage(nullptr, true, &text, 0, kJustifyCenter, kPresentSteady, 100, 0, 4, 10, 0, nullptr,
                      nullptr);
    EXPECT_EQ(m_list.EntryCount(), 3);

    // The list-owned entries leave through their repeat count.
    m_list.Advance();
    m_list.Advance();
    m_list.Advance();
    EXPECT_EQ(m_list.EntryCount(), 0);
}

TEST_F(DisplayMessageListTest, AFullListRefusesAndWarnsOnceNearlyFull)
{
    CRecordingReporter reporter;
    SetErrorReporter(&reporter);
    for (int i = 0; i < 253; ++i)
        Add(1);
    EXPECT_TRUE(reporter.m_ids.empty());
    Add(1); // the 254th
    EXPECT_EQ(reporter.m_ids, std::vector<int>{28724});
    Add(1); // the 255th
    EXPECT_EQ(m_list.EntryCount(), 255);

    m_cells.push_back(77);
    EXPECT_EQ(m_list.AddMessage(&m_cells.back(), true, &m_texts.back(), 0, kJustifyLeft, kPresentSteady, 0, 0,
                                9, 10, 0, nullptr, nullptr),
              0);
    EXPECT_EQ(m_cells.back(), 77); // the refused caller's cell keeps its content
    EXPECT_EQ(m_list.EntryCount(), 255);
    EXPECT_EQ(reporter.m_ids.size(), 1u);
    SetErrorReporter(nullptr);

    // One entry leaves; the next one fits again with the one free id.
    m_list.RemoveMessage(&m_cells[100]);
    EXPECT_EQ(m_cells[Add(1)], 101);
}

TEST_F(DisplayMessageListTest, ClearReturnsToANewListAndLeavesCallerCells)
{
    Add(1);
    Add(2);
    m_list.SetChanged(false);
    m_list.Clear();
    EXPECT_EQ(m_list.EntryCount(), 0);
    EXPECT_EQ(m_list.GetCurrent(), nullptr);
    EXPECT_TRUE(m_list.IsChanged());
    EXPECT_EQ(m_cells[0], 1);          // the owner may already be gone: its cell is not written
    m_list.RemoveMessage(&m_cells[0]); // a stale id names nothing now
    EXPECT_EQ(m_cells[Add(1)], 1);
}

} // namespace
