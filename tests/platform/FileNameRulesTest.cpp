/*
 * Checks how recovery, backup and companion names are derived from a document path, how a recovery
 * name is turned back, and which names count as workspaces. The recovery rule overwrites the first
 * letter of the extension with '$', so that letter is lost and the reverse function has to be
 * given it.
 */
#include "platform/FileNameRules.h"

#include <gtest/gtest.h>

namespace {
struct NameCase
{
    const char* path;
    const char* recovery;
    const char* backup;
    const char* workspaceBackup;
};

// The rules touch the file-name component only: a dot in a folder name is never changed, and a
// name without an extension keeps its folder.
TEST(FileNameRules, RecoveryAndBackupNamesChangeOnlyTheFileName)
{
    // A leading dot starts no extension, so ".hidden" gains ".$" instead of being cut. A path
    // without a file name gives an empty result.
    const NameCase cases[] = {
        {"/w/plant.scm", "/w/plant.$cm", "/w/plant.bak", "/w/plant.wbk"},
        {"/w/plant.hmi", "/w/plant.$mi", "/w/plant.bak", "/w/plant.wbk"},
        {"/w/plant.qsw", "/w/plant.$sw", "/w/plant.bak", "/w/plant.wbk"},
        {"plant.scm", "plant.$cm", "plant.bak", "plant.wbk"},
        {"/w/v1.2/plant", "/w/v1.2/plant.$", "/w/v1.2/plant.bak", "/w/v1.2/plant.wbk"},
        {"/w/my.folder/a.b.scm", "/w/my.folder/a.b.$cm", "/w/my.folder/a.b.bak", "/w/my.folder/a.b.wbk"},
        {"/w/p.s", "/w/p.$", "/w/p.bak", "/w/p.wbk"},
        {"/w/p.", "/w/p.$", "/w/p.bak", "/w/p.wbk"},
        {"/w/.hidden", "/w/.hidden.$", "/w/.hidden.bak", "/w/.hidden.wbk"},
        {"/w/", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RecoveryFileName(c.path), c.recovery);
        EXPECT_EQ(BackupFileName(c.path, "bak"), c.backup);
        EXPECT_EQ(BackupFileName(c.path, "wbk"), c.workspaceBackup);
    }
    // The new extension is passed without its dot.
    EXPECT_EQ(CompanionFileName("/w/plant.qsw", "wen"), "/w/plant.wen");
}

TEST(FileNameRules, DocumentNameFromRecoveryPutsTheLetterBack)
{
    struct
    {
        const char* recovery;
        // The letter that '$' replaced: "plant.$cm" with 's' gives "plant.scm".
        char letter;
        const char* document;
    } cases[] = {
        {"/w/plant.$cm", 's', "/w/plant.scm"},
        {"/w/plant.$sw", 'q', "/w/plant.qsw"},
        {"/w/v1.$/plant.$cm", 's', "/w/v1.$/plant.scm"},
        {"/w/plant.scm", 's', ""},  // not a recovery name
        {"/w/a.$x/plant", 's', ""}, // the '$' is in a folder
        {"/w/plant.$", 's', "/w/plant.s"},
        {"", 's', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recovery);
        EXPECT_EQ(DocumentFileNameFromRecovery(c.recovery, c.letter), c.document);
    }
}

TEST(FileNameRules, WorkspaceNamesEndExactlyInLowerCaseQsw)
{
    EXPECT_TRUE(IsWorkspaceFileName("/w/plant.qsw"));
    // A bare extension passes because no stem is required.
    EXPECT_TRUE(IsWorkspaceFileName(".qsw"));
    EXPECT_FALSE(IsWorkspaceFileName("/w/plant.QSW"));
    EXPECT_FALSE(IsWorkspaceFileName("/w/plant.Qsw"));
    EXPECT_FALSE(IsWorkspaceFileName("/w/plant.qsw "));
    EXPECT_FALSE(IsWorkspaceFileName("/w/plant.qswx"));
    // The dot belongs to the ending, so these three letters alone do not match.
    EXPECT_FALSE(IsWorkspaceFileName("qsw"));
}
} // namespace
