/*
 * Checks the choices made at program start: what a command line asks for, which leftover recovery
 * copies are worth offering, and what accepting an offer does to the files. A command line is
 * handled in two steps, parsed into a request and then turned into an open action, and the table
 * checks the result of both. The recovery tests build real files with fixed modification times in
 * a temporary folder, because an offer depends on which files exist and which is newer.
 */
#include "app/StartupDecisions.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
TEST(StartupDecisions, CommandLineTable)
{
    // The workspace extension is matched exactly: plant.qsw opens as a workspace, while plant.QSW
    // and plant.qswx take the document route. Printing a workspace keeps its kind and path in the
    // request but leads to no open action, and of two file arguments the first is used.
    struct
    {
        std::vector<std::string> args;
        CommandLineKind kind;
        const char* path;
        StartupOpenAction action;
    } cases[] = {
        {{}, CommandLineKind::Nothing, "", StartupOpenAction::None},
        {{"/w/plant.qsw"}, CommandLineKind::Open, "/w/plant.qsw", StartupOpenAction::OpenWorkspace},
        {{"/w/plant.QSW"}, CommandLineKind::Open, "/w/plant.QSW", StartupOpenAction::OpenDocument},
        {{"/w/plant.qswx"}, CommandLineKind::Open, "/w/plant.qswx", StartupOpenAction::OpenDocument},
        {{"/w/plant.scm"}, CommandLineKind::Open, "/w/plant.scm", StartupOpenAction::OpenDocument},
        {{"/w/panel.hmi"}, CommandLineKind::Open, "/w/panel.hmi", StartupOpenAction::OpenDocument},
        {{"/p", "/w/plant.qsw"}, CommandLineKind::Print, "/w/plant.qsw", StartupOpenAction::None},
        {{"-p", "/w/plant.scm"}, CommandLineKind::Print, "/w/plant.scm", StartupOpenAction::PrintDocument},
        {{"/dde"}, CommandLineKind::Dde, "", StartupOpenAction::None},
        {{"/w/a.scm", "/w/b.scm"}, CommandLineKind::Open, "/w/a.scm", StartupOpenAction::OpenDocument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CommandLineRequest request = CStartupDecisions::ParseCommandLine(c.args);
        EXPECT_EQ(request.m_kind, c.kind);
        EXPECT_EQ(request.m_path, c.path);
        EXPECT_EQ(CStartupDecisions::DecideOpenAction(request), c.action);
    }
}

class RecoveryOffers : public ::testing::Test
{
protected:
    // A document and its recovery copy with the given modification times (0: file missing).
    void Make(const std::string& name, std::time_t documentTime, std::time_t recoveryTime)
    {
        // The recovery name replaces the first letter of the extension with a dollar sign, so
        // newer.scm is paired with newer.$cm.
        std::string doc = m_folder.Path(name + ".scm");
        std::string rec = m_folder.Path(name + ".$cm");
        if (documentTime) {
            TempFolder::Write(doc, "document " + name);
            // The time is set after the write, because writing would stamp the file with the
            // current time again.
            TempFolder::SetTime(doc, documentTime);
        }
        if (recoveryTime) {
            TempFolder::Write(rec, "recovered " + name);
            TempFolder::SetTime(rec, recoveryTime);
        }
    }
    TempFolder m_folder;
};

TEST_F(RecoveryOffers, OnlyAStrictlyNewerRecoveryCopyBesideItsDocumentIsOffered)
{
    Make("newer", 1000, 2000);
    Make("same", 1000, 1000);
    Make("older", 2000, 1000);
    Make("nodoc", 0, 2000);
    Make("norec", 1000, 0);
    // The list also holds norec.$cm, which has no file on disk, and newer.scm, which is a document
    // and not a recovery copy; neither may produce an offer.
    std::vector<std::string> active = {m_folder.Path("newer.$cm"), m_folder.Path("same.$cm"),
                                       m_folder.Path("older.$cm"), m_folder.Path("nodoc.$cm"),
                                       m_folder.Path("norec.$cm"), m_folder.Path("newer.scm")};
    auto offers = CStartupDecisions::FindSchemaRecoveryOffers(active);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].m_recoveryPath, m_folder.Path("newer.$cm"));
    EXPECT_EQ(offers[0].m_documentPath, m_folder.Path("newer.scm"));
}

TEST_F(RecoveryOffers, WorkspaceOfferUsesTheWorkspaceLetter)
{
    std::string ws = m_folder.Path("plant.qsw");
    std::string rec = m_folder.Path("plant.$sw");
    TempFolder::Write(ws, "ws");
    TempFolder::Write(rec, "ws recovered");
    TempFolder::SetTime(ws, 1000);
    // One second newer is enough for an offer; at 999 the copy is older than the workspace and is
    // passed over.
    TempFolder::SetTime(rec, 1001);
    auto offer = CStartupDecisions::FindWorkspaceRecoveryOffer(rec);
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->m_documentPath, ws);

    TempFolder::SetTime(rec, 999);
    EXPECT_FALSE(CStartupDecisions::FindWorkspaceRecoveryOffer(rec).has_value());
    EXPECT_FALSE(CStartupDecisions::FindWorkspaceRecoveryOffer("").has_value());
}

TEST_F(RecoveryOffers, AcceptingKeepsTheReplacedDocumentAsItsBackup)
{
    Make("plant", 1000, 2000);
    RecoveryOffer offer{m_folder.Path("plant.$cm"), m_folder.Path("plant.scm")};
    // An empty string means success; a failure comes back as text for the user, as the next test
    // shows.
    ASSERT_EQ(CStartupDecisions::RestoreRecoveryCopy(offer, "bak"), "");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.scm")), "recovered plant");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.bak")), "document plant");
    // The caller deletes the recovery copy once the document is open.
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("plant.$cm")));
}

// A backup that cannot be written (a folder stands at its name) stops the recovery, says so,
// and leaves the document and the recovery copy as they were.
TEST_F(RecoveryOffers, ABackupThatCannotBeWrittenIsReportedAndNothingChanges)
{
    Make("plant", 1000, 2000);
    std::filesystem::create_directory(m_folder.Path("plant.bak"));
    // The entry inside keeps the folder from being deleted by a plain remove, which would succeed
    // on an empty folder and let the backup through.
    std::filesystem::create_directory(m_folder.Path("plant.bak/inside"));
    RecoveryOffer offer{m_folder.Path("plant.$cm"), m_folder.Path("plant.scm")};
    const std::string failure = CStartupDecisions::RestoreRecoveryCopy(offer, "bak");
    EXPECT_NE(failure.find("backup copy " + m_folder.Path("plant.bak") + " could not be written"),
              std::string::npos)
        << failure;
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.scm")), "document plant");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.$cm")), "recovered plant");
}

TEST(StartupDecisionsText, RecoveryQuestionsAreTheSystemsOwn)
{
    EXPECT_EQ(CStartupDecisions::SchemaRecoveryQuestion("/w/a.scm"),
              "The schema /w/a.scm was not closed properly during the last Quillstone session.  Would you "
              "like Quillstone to attempt to recover the changes you may have made to this file?");
    // The first 23 characters are the fixed opening, the path and the space after it.
    EXPECT_EQ(CStartupDecisions::WorkspaceRecoveryQuestion("/w/a.qsw").substr(0, 23),
              "The workspace /w/a.qsw ");
}
} // namespace
