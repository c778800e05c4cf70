/*
 * Checks which lines of the message list lead back to objects in a document, and how the selection
 * reacts to an index out of range and to clearing.
 */
#include "app/MessageList.h"

#include <gtest/gtest.h>

namespace {
TEST(MessageList, OnlyLinesWithObjectsAndADocumentAreLocatable)
{
    CMessageList list;
    list.AddText("Processing plant.scm");
    CMessageRecord record = CMessageList::FromStringId("/w/plant.scm", 28801);
    record.m_objects.push_back({3, 740});
    list.AddRecord(record);
    list.AddRecord(CMessageList::FromStringId("/w/plant.scm", 28801));

    EXPECT_EQ(list.At(1).m_text, "Could not open workspace file.");
    EXPECT_EQ(list.LocatableRecord(0), nullptr);
    ASSERT_NE(list.LocatableRecord(1), nullptr);
    EXPECT_EQ(list.LocatableRecord(1)->m_objects.front(), (std::pair<int, int>{3, 740}));
    EXPECT_EQ(list.LocatableRecord(2), nullptr);
    EXPECT_EQ(list.LocatableRecord(3), nullptr);

    list.Select(1);
    EXPECT_EQ(list.Selected(), 1);
    list.Select(7); // below the last line: no selection
    EXPECT_EQ(list.Selected(), -1);
    // Selecting a valid line again makes the -1 below the work of Clear.
    list.Select(2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Selected(), -1);
}
} // namespace
