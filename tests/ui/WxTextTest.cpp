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
