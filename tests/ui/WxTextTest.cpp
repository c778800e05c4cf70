#include "platform/ui/WxText.h"

#include <gtest/gtest.h>

namespace {

// Model text is Windows-1252 bytes: every defined byte survives the trip through the toolkit.
TEST(WxText, Cp1252BytesRoundTrip)
{
    std::string bytes;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
            bytes.push_back(static_cast<char>(c));
    const wxString shown = ToWxText(bytes);
    EXPECT_EQ(shown.length(), bytes.size());
    EXPECT_EQ(FromWxText(shown), bytes);
    EXPECT_EQ(ToWxText("\x80"), wxString(wxUniChar(0x20AC))) << "the euro sign";
}

// Typed text with a character the code page lacks keeps everything else.
TEST(WxText, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    wxString typed = "Tank ";
    typed += wxUniChar(0x4E2D);
    typed += " 3";
    EXPECT_EQ(FromWxText(typed), "Tank ? 3");
    EXPECT_EQ(FromWxText(wxString()), "");
    // Texts stored as they are refuse the character instead.
    EXPECT_FALSE(FromWxTextExactly(typed).has_value());
    EXPECT_EQ(FromWxTextExactly(wxString::FromUTF8("Caf\xc3\xa9 ?")),
              std::optional<std::string>("Caf\xe9 ?"));
    EXPECT_EQ(FromWxTextExactly(wxString()), std::optional<std::string>(""));
}

} // namespace

namespace {
// Stored names may hold the five bytes Windows-1252 leaves undefined: they show as the C1
// control of the same number and go back as the same byte.
TEST(WxText, UndefinedBytesSurviveTheTrip)
{
    const std::string stored = "Net\x81\x8D\x8F\x90\x9D";
    const wxString shown = ToWxText(stored);
    ASSERT_EQ(shown.length(), stored.size());
    EXPECT_EQ(shown[3].GetValue(), 0x81u);
    EXPECT_EQ(FromWxText(shown), stored);
    EXPECT_EQ(FromWxTextExactly(shown), std::optional<std::string>(stored));
}

TEST(WxText, TypedNamesAreExactAndShortEnoughForTheArchive)
{
    EXPECT_EQ(TypedName(wxString(255, 'n')), std::optional<std::string>(std::string(255, 'n')));
    EXPECT_FALSE(TypedName(wxString(256, 'n')).has_value());
    EXPECT_FALSE(TypedName(wxString::FromUTF8("Tank \xe4\xb8\xad")).has_value());
    EXPECT_EQ(TypedName(wxString::FromUTF8("\xe2\x82\xac")), std::optional<std::string>("\x80"));
}
} // namespace
