/*
 * Pins down how paths are made relative, resolved again and split, with the separator chosen by a
 * PathStyle argument. Two tables of base, target and relative text serve both the writing test and
 * the round trips, so a new row is checked in both directions. Texts are compared exactly,
 * including case and the trailing separator of the "same directory" form.
 */
#include "platform/PathHelpers.h"

#include <gtest/gtest.h>

namespace {

struct RelativeCase
{
    const char* from;
    const char* to;
    const char* relative;
};

// The Windows forms as the workspace files from the field hold them, and the same layouts in
// POSIX spelling.
const RelativeCase kWindowsCases[] = {
    {"C:\\w", "C:\\w", ".\\"},           {"C:\\w", "D:\\x", "D:\\x"},
    {"C:\\w\\a", "C:\\w\\b", "..\\b"},   {"C:\\w\\a\\b", "C:\\w\\c", "..\\..\\c"},
    {"C:\\w", "C:\\w\\s", "..\\w\\s"},   {"C:\\W", "C:\\w", "..\\w"}, // case-sensitive: climbs to the root
    {"C:\\w\\a", "C:\\w\\ab", "..\\ab"},
};

// A target below its base still climbs one level and names the base again: from /w to /w/s the
// text is ../w/s, not s.
const RelativeCase kPosixCases[] = {
    {"/w", "/w", "./"},       {"/w/a", "/w/b", "../b"}, {"/w/a/b", "/w/c", "../../c"},
    {"/w", "/w/s", "../w/s"}, {"/h/w", "/h/x", "../x"},
};

TEST(PathHelpersTest, MakeRelativePathFollowsTheLayoutRulesInBothStyles)
{
    for (const auto& c : kWindowsCases)
        EXPECT_EQ(MakeRelativePath(c.from, c.to, PathStyle::Windows()), c.relative)
            << c.from << " -> " << c.to;
    for (const auto& c : kPosixCases)
        EXPECT_EQ(MakeRelativePath(c.from, c.to, PathStyle::Posix()), c.relative) << c.from << " -> " << c.to;
}

TEST(PathHelpersTest, ResolvingARelativeDirectoryGivesBackTheTarget)
{
    const PathStyle win = PathStyle::Windows();
    // The base need not be the one the text was made for: the ".." takes n off C:\n, and w\s is
    // then added at the root.
    EXPECT_EQ(ResolveRelativePath("C:\\n", "..\\w\\s", win), "C:\\w\\s");
    EXPECT_EQ(ResolveRelativePath("C:\\n\\m", "..\\..\\c", win), "C:\\c");
    EXPECT_EQ(ResolveRelativePath("C:\\any", ".\\", win), "C:\\any");
    EXPECT_EQ(ResolveRelativePath("C:\\any", "D:\\x", win), "D:\\x");
    EXPECT_EQ(ResolveRelativePath("C:\\any", ".\\sub", win), "C:\\any\\sub");
    // Forms the writer never makes still end.
    EXPECT_EQ(ResolveRelativePath("C:\\any", "..x", win), "C:\\any");
    // Round trips: the relative form resolved against its own base is the target.
    for (const auto& c : kWindowsCases)
        EXPECT_EQ(ResolveRelativePath(c.from, MakeRelativePath(c.from, c.to, win), win), c.to);
    // No style is passed here, so these round trips also rely on the default one working with
    // forward slashes.
    for (const auto& c : kPosixCases)
        EXPECT_EQ(ResolveRelativePath(c.from, MakeRelativePath(c.from, c.to)), c.to);
}

TEST(PathHelpersTest, SplitsPathsInBothStyles)
{
    const PathStyle win = PathStyle::Windows();
    EXPECT_EQ(GetFileNamePart("C:\\w\\s.scm", win), "s.scm");
    EXPECT_EQ(StripExtension("s.scm"), "s");
    EXPECT_EQ(GetDirectoryPart("C:\\w\\s.scm", win), "C:\\w");
    EXPECT_EQ(GetFileNamePart("plain"), "plain");
    EXPECT_EQ(StripExtension("plain"), "plain");
    // Without a separator the directory part is the whole text, the same as the file name part, so
    // the result alone does not tell that there was no directory.
    EXPECT_EQ(GetDirectoryPart("plain"), "plain");
    // The extension starts at the last dot, so the title keeps the earlier one in plant.v2.
    EXPECT_EQ(GetFileTitle("/w/plant.v2.qsw"), "plant.v2");
    EXPECT_EQ(GetDirectoryPart("/w/s.scm"), "/w");
    EXPECT_TRUE(IsWindowsAbsolutePath("D:\\x"));
    EXPECT_TRUE(IsWindowsAbsolutePath("\\\\server\\share"));
    EXPECT_FALSE(IsWindowsAbsolutePath("..\\x"));
    EXPECT_EQ(ConvertSeparators("..\\a\\b", win, PathStyle::Posix()), "../a/b");
}

} // namespace
