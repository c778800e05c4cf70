/*
 * Runs the save rules against real files in a temporary folder. Save takes the path, the bytes and
 * the preferences, and the preferences decide its route: a normal save replaces the document and
 * may keep a backup, while an auto-save writes a recovery copy beside it and lists that copy in
 * m_activeSchemas. DiscardRecoveryCopy undoes the second route. Each test gets a new fixture, so
 * files and preferences do not carry over, but within a test the preferences keep what earlier
 * saves put there.
 */
#include "app/DocumentSaveRules.h"
#include "app/PreferencesData.h"
#include "support/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// Takes the characters without a terminating zero, so "first" gives 5 bytes and the file can be
// compared with the same string.
std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

class DocumentSaveRulesTest : public ::testing::Test
{
protected:
    // Must be declared before m_path, whose initializer calls it; members are built in the order
    // of declaration.
    TempFolder m_folder;
    CPreferencesData m_prefs{"/"};
    std::string m_path = m_folder.Path("plant.scm");
};

TEST_F(DocumentSaveRulesTest, NormalSaveKeepsThePreviousFileAsBackup)
{
    TempFolder::Write(m_path, "old contents");
    auto result = CDocumentSaveRules::Save(m_path, Bytes("new contents"), m_prefs);
    EXPECT_TRUE(result.m_written);
    EXPECT_FALSE(result.m_wroteRecoveryCopy);
    EXPECT_EQ(TempFolder::Read(m_path), "new contents");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.bak")), "old contents");
    EXPECT_TRUE(m_prefs.m_activeSchemas.empty());
    // Nothing but the document and its backup is left in the folder.
    EXPECT_EQ(m_folder.Names().size(), 2u);
}

TEST_F(DocumentSaveRulesTest, NoBackupWhenTurnedOffOrWhenThereIsNoPreviousFile)
{
    // Backups are still on here, but there is no earlier file to keep. The second save has an
    // earlier file with backups turned off, so each call tests one of the two reasons.
    CDocumentSaveRules::Save(m_path, Bytes("first"), m_prefs);
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("plant.bak")));
    m_prefs.m_createBackupFile = 0;
    CDocumentSaveRules::Save(m_path, Bytes("second"), m_prefs);
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("plant.bak")));
    EXPECT_EQ(TempFolder::Read(m_path), "second");
}

TEST_F(DocumentSaveRulesTest, AutoSaveWritesOnlyTheRecoveryCopyAndRecordsItOnce)
{
    TempFolder::Write(m_path, "saved");
    m_prefs.m_autoSaveInProgress = 1;
    // Three saves write "edit 0", "edit 1" and "edit 2" to the same recovery path. The last text
    // must win and the list must still hold one entry, so a repeated auto-save may not add a
    // duplicate.
    for (int i = 0; i < 3; ++i) {
        auto result = CDocumentSaveRules::Save(m_path, Bytes("edit " + std::to_string(i)), m_prefs);
        EXPECT_TRUE(result.m_written);
        EXPECT_TRUE(result.m_wroteRecoveryCopy);
        EXPECT_EQ(result.m_writtenPath, m_folder.Path("plant.$cm"));
    }
    EXPECT_EQ(TempFolder::Read(m_path), "saved");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.$cm")), "edit 2");
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("plant.bak")));
    EXPECT_EQ(m_prefs.m_activeSchemas, std::vector<std::string>{m_folder.Path("plant.$cm")});
}

TEST_F(DocumentSaveRulesTest, RecoveryCopyOfAFileInADottedFolderStaysInThatFolder)
{
    // The extension has to be looked for in the file name alone. "plant.scm" becomes "plant.$cm",
    // and "plant" without an extension becomes "plant.$"; taking the last dot of the whole path
    // would cut "v1.2/plant" to "v1.$", outside the folder.
    std::filesystem::create_directory(m_folder.Path("v1.2"));
    std::string path = m_folder.Path("v1.2/plant");
    m_prefs.m_autoSaveInProgress = 1;
    auto result = CDocumentSaveRules::Save(path, Bytes("x"), m_prefs);
    EXPECT_TRUE(result.m_written);
    EXPECT_EQ(result.m_writtenPath, m_folder.Path("v1.2/plant.$"));
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("v1.2/plant.$")));
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("v1.$")));
}

// A write that fails part-way (here the file-size limit stops it) leaves the previous file as
// it was and no temporary file behind.
TEST_F(DocumentSaveRulesTest, FailedWriteLeavesTheOldFileIntact)
{
    TempFolder::Write(m_path, "the old schema");
    // With backups off, the check of the folder's names at the end can demand the document and
    // nothing else.
    m_prefs.m_createBackupFile = 0;
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that Save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Lowers just the soft limit, which a process may raise again up to the hard limit. The 100000
    // bytes below then fail after at most 4096 have been written.
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto result = CDocumentSaveRules::Save(m_path, std::vector<uint8_t>(100000, 0x55), m_prefs);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler hold for the whole process, so both are put back before the
    // checks, which may themselves write output.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.m_written);
    EXPECT_EQ(result.m_error, "cannot write \"" + m_path + "\": File too large");
    EXPECT_EQ(TempFolder::Read(m_path), "the old schema");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});
}

// A backup that cannot be made (a write-protected or unreplaceable backup) leaves the old
// backup alone and the save goes on.
TEST_F(DocumentSaveRulesTest, ABackupThatCannotBeMadeDoesNotStopTheSave)
{
    const std::string backup = m_folder.Path("plant.bak");
    TempFolder::Write(m_path, "old contents");
    TempFolder::Write(backup, "older contents");
    ::chmod(backup.c_str(), 0444);
    auto result = CDocumentSaveRules::Save(m_path, Bytes("new contents"), m_prefs);
    EXPECT_TRUE(result.m_written) << result.m_error;
    EXPECT_EQ(TempFolder::Read(m_path), "new contents");
    EXPECT_EQ(TempFolder::Read(backup), "older contents");

    ::chmod(backup.c_str(), 0644);
    // Second obstacle: a directory stands at the backup's name, and a regular file cannot be
    // renamed over a directory.
    std::filesystem::remove(backup);
    std::filesystem::create_directory(backup);
    result = CDocumentSaveRules::Save(m_path, Bytes("newest contents"), m_prefs);
    EXPECT_TRUE(result.m_written) << result.m_error;
    EXPECT_EQ(TempFolder::Read(m_path), "newest contents");
}

TEST_F(DocumentSaveRulesTest, SaveIntoAMissingFolderFailsCleanly)
{
    auto result = CDocumentSaveRules::Save(m_folder.Path("missing/plant.scm"), Bytes("x"), m_prefs);
    EXPECT_FALSE(result.m_written);
    // A failed auto-save must not be listed either, or m_activeSchemas would name a recovery copy
    // that does not exist.
    m_prefs.m_autoSaveInProgress = 1;
    result = CDocumentSaveRules::Save(m_folder.Path("missing/plant.scm"), Bytes("x"), m_prefs);
    EXPECT_FALSE(result.m_written);
    EXPECT_TRUE(m_prefs.m_activeSchemas.empty());
}

TEST_F(DocumentSaveRulesTest, ClosingRemovesTheRecoveryCopyAndItsEntry)
{
    m_prefs.m_autoSaveInProgress = 1;
    CDocumentSaveRules::Save(m_path, Bytes("x"), m_prefs);
    m_prefs.m_autoSaveInProgress = 0;
    // Takes the document's path, not that of the recovery copy, and answers true when there was
    // something to discard.
    EXPECT_TRUE(CDocumentSaveRules::DiscardRecoveryCopy(m_path, m_prefs));
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("plant.$cm")));
    EXPECT_TRUE(m_prefs.m_activeSchemas.empty());
    // A second close, or a document that never had a path, changes nothing.
    EXPECT_FALSE(CDocumentSaveRules::DiscardRecoveryCopy(m_path, m_prefs));
    EXPECT_FALSE(CDocumentSaveRules::DiscardRecoveryCopy("", m_prefs));
}
} // namespace
