/*
 * Drives the recent-file list through its public calls, with an in-memory settings store where
 * persistence is tested. Entries are added oldest first, because each addition goes to the top,
 * and the results are read back by index, as menu items or as stored values. No file needs to
 * exist, since the paths are handled purely as text.
 */
#include "app/NumberedRecentFileList.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace {
TEST(NumberedRecentFileList, MenuItemsAreNumberedRelativeAndEscaped)
{
    CNumberedRecentFileList list(0, "Recent File List", "File%d", 16, 30);
    // Counting down leaves s1 the newest of the eleven; the two later additions go above it,
    // giving x, R&D, s1 to s11: 13 entries in a list of 16.
    for (int i = 11; i >= 1; --i)
        list.Add("/w/s" + std::to_string(i) + ".scm");
    list.Add("/w/R&D.scm");
    list.Add("/other/x.scm");
    auto items = list.MenuItems("/w");
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0].m_text, "&1 /other/x.scm");
    EXPECT_EQ(items[1].m_text, "&2 R&&D.scm");
    EXPECT_EQ(items[2].m_text, "&3 s1.scm");
    EXPECT_EQ(items[9].m_text, "&0 s8.scm"); // the tenth entry carries the digit 0
    EXPECT_EQ(items[10].m_text, "&1 s9.scm");
    EXPECT_EQ(items[9].m_commandOffset, 9);
}

TEST(NumberedRecentFileList, AddMovesToTopAndKeepsTheSize)
{
    CNumberedRecentFileList list(0, "Recent Workspace List", "Workspace%d", 4, 30);
    // The fifth path pushes out /a; adding /c again only moves it, so the order becomes c, e, d,
    // b.
    for (const char* p : {"/a.qsw", "/b.qsw", "/c.qsw", "/d.qsw", "/e.qsw", "/c.qsw"})
        list.Add(p);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], "/c.qsw");
    EXPECT_EQ(list[1], "/e.qsw");
    EXPECT_EQ(list[3], "/b.qsw");
    list.Remove(0);
    // Index 7 is past the three remaining entries and must be ignored.
    list.Remove(7);
    EXPECT_EQ(list[0], "/e.qsw");
    EXPECT_EQ(list.Count(), 3);
}

TEST(NumberedRecentFileList, ReadsAndWritesItsSection)
{
    CMemorySettingsStore store;
    CNumberedRecentFileList list(0, "Recent Workspace List", "Workspace%d", 4, 30);
    list.Add("/b.qsw");
    list.Add("/a.qsw");
    list.WriteList(store);
    EXPECT_EQ(store.ReadString("Recent Workspace List", "Workspace1"), "/a.qsw");
    EXPECT_EQ(store.ReadString("Recent Workspace List", "Workspace2"), "/b.qsw");
    EXPECT_FALSE(store.Contains("Recent Workspace List", "Workspace3"));

    store.WriteString("Recent Workspace List", "Workspace3", "/a.qsw"); // duplicate from a damaged store
    store.WriteString("Recent Workspace List", "Workspace4", "/d.qsw");
    CNumberedRecentFileList again(0, "Recent Workspace List", "Workspace%d", 4, 30);
    again.ReadList(store);
    // The slots hold a, b, a, d: the second /a is dropped and /d closes the gap at index 2.
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again[2], "/d.qsw");
}

TEST(NumberedRecentFileList, LongNamesAreShortenedKeepingTheFileName)
{
    EXPECT_EQ(CNumberedRecentFileList::AbbreviatePath("/short/a.scm", 30), "/short/a.scm");
    std::string shortened =
        CNumberedRecentFileList::AbbreviatePath("/home/user/projects/plant/area7/pump.scm", 30);
    EXPECT_LE(shortened.size(), 30u);
    // Exactly 30 characters; keeping "/projects" too would exceed the limit.
    EXPECT_EQ(shortened, "/home/.../plant/area7/pump.scm");
    // The file name alone has 39 characters and is still returned whole, so the limit can be
    // exceeded.
    EXPECT_EQ(CNumberedRecentFileList::AbbreviatePath("/a/a-very-long-file-name-beyond-thirty.scm", 30),
              "a-very-long-file-name-beyond-thirty.scm");
}
} // namespace
