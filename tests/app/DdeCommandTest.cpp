/*
 * Checks the parsing of open commands from text into a kind and a path. The first test runs a
 * fixed table through Parse; the second sends paths through FormatOpen and then Parse, so the two
 * functions are held to the same quoting. Both are static calls, and no state passes from one case
 * to the next.
 */
#include "app/DdeCommand.h"

#include <gtest/gtest.h>

namespace {
TEST(DdeCommandParser, Table)
{
    // A refused row expects an empty path as well, so a refusal must not leave half a path behind.
    // The row whose text ends in ".qsw" outside the quotes shows that the ending of the command
    // alone does not make it a workspace: its quoted path is empty.
    struct
    {
        const char* command;
        DdeCommandKind kind;
        const char* path;
    } cases[] = {
        {"[open(\"/w/plant.qsw\")]", DdeCommandKind::OpenWorkspace, "/w/plant.qsw"},
        {"[open(\"/w/my plant.qsw\")]", DdeCommandKind::OpenWorkspace, "/w/my plant.qsw"},
        // Only a further quote is needed after the prefix for a workspace.
        {"[open(\"/w/plant.qsw\"", DdeCommandKind::OpenWorkspace, "/w/plant.qsw"},
        {"[print(\"/w/plant.qsw\")]", DdeCommandKind::Refused, ""},
        {"[open(/w/plant.qsw)]", DdeCommandKind::Refused, ""},
        {"[open(\"/w/plant.qsw", DdeCommandKind::Refused, ""},
        {"[open(\"\")].qsw", DdeCommandKind::Refused, ""},
        {" [open(\"/w/plant.qsw\")]", DdeCommandKind::Refused, ""},
        {"[open(\"/w/plant.scm\")]", DdeCommandKind::OpenDocument, "/w/plant.scm"},
        // ".QSW" is not a workspace: the document handler takes it.
        {"[open(\"/w/plant.QSW\")]", DdeCommandKind::OpenDocument, "/w/plant.QSW"},
        {"[open(\"/w/plant.scm\")]junk", DdeCommandKind::Refused, ""},
        {"[print(\"/w/plant.scm\")]", DdeCommandKind::Refused, ""},
        {"", DdeCommandKind::Refused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        DdeCommand result = CDdeCommandParser::Parse(c.command);
        EXPECT_EQ(result.m_kind, c.kind);
        EXPECT_EQ(result.m_path, c.path);
    }
}

TEST(DdeCommandParser, FormattedOpenCommandParsesBackOrIsRefused)
{
    // A space and a non-ASCII letter must come back byte for byte.
    for (const char* path : {"/w/plant.qsw", "/w/a b/plant.scm", "/w/ü.hmi"}) {
        std::string command = CDdeCommandParser::FormatOpen(path);
        EXPECT_EQ(CDdeCommandParser::Parse(command).m_path, path);
    }
    // A quote inside the path would end the quoted part early, so FormatOpen answers with an empty
    // string, which Parse refuses according to the table above.
    EXPECT_EQ(CDdeCommandParser::FormatOpen("/w/a\"b.scm"), "");
    EXPECT_EQ(CDdeCommandParser::FormatOpen("/w/a\nb.scm"), "");
    EXPECT_EQ(CDdeCommandParser::FormatOpen(""), "");
}
} // namespace
