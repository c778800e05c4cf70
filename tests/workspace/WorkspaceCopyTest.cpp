#include "WorkspaceTestNodes.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"

#include "workspace/Workspace.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// A workspace at <root>/plant/plant.qsw with a schema beside it, one in a subfolder and an HMI
// file in a sibling folder, plus an OPC-server node that has no file.
class WorkspaceCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder.Path("plant/sub"));
        std::filesystem::create_directories(m_folder.Path("panels"));
        std::filesystem::create_directories(m_folder.Path("copy/deep"));
        TempFolder::Write(m_folder.Path("plant/a.scm"), "A");
        TempFolder::Write(m_folder.Path("plant/sub/b.scm"), "B");
        TempFolder::Write(m_folder.Path("panels/c.hmi"), "C");
        m_ws.SetPathName(m_folder.Path("plant/plant.qsw"));
        m_ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/a.scm")));
        m_ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/sub/b.scm")));
        m_ws.AddNode(std::make_unique<CHMINodeItem>(m_folder.Path("panels/c.hmi")));
        m_ws.AddNode(std::make_unique<COPCServerNodeItem>());
        m_ws.GetNode(3)->m_name = "Server 1";
    }

    TempFolder m_folder;
    FakeWorkspaceHost m_host;
    CWorkspace m_ws;
};

TEST_F(WorkspaceCopyTest, WithoutTheLayoutEveryFileLandsInTheNewFolder)
{
    ASSERT_TRUE(m_ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), false));
    for (const char* name : {"a.scm", "b.scm", "c.hmi"})
        EXPECT_TRUE(TempFolder::Exists(m_folder.Path(std::string("copy/deep/") + name))) << name;
    EXPECT_EQ(m_ws.GetNode(1)->GetFullName(), m_folder.Path("copy/deep/b.scm"));
    EXPECT_EQ(m_ws.GetNode(3)->GetFullName(), "Server 1");
    EXPECT_EQ(m_ws.GetPathName(), m_folder.Path("copy/deep/new.qsw"));
    EXPECT_EQ(m_ws.GetName(), "new");
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("plant/a.scm"))); // a copy, not a move
}

TEST_F(WorkspaceCopyTest, WithTheLayoutFilesKeepTheirPlaceRelativeToTheWorkspaceFolder)
{
    // From <root>/plant the schema beside it stays beside, the one in "sub" goes to "sub" of the
    // new folder, and the sibling "../panels" lands beside the new folder, after one question.
    ASSERT_TRUE(m_ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), true));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/deep/a.scm")), "A");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/deep/sub/b.scm")), "B");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/panels/c.hmi")), "C");
    EXPECT_EQ(m_ws.GetNode(1)->GetFullName(), m_folder.Path("copy/deep/sub/b.scm"));
    EXPECT_EQ(m_ws.GetNode(2)->GetFullName(), m_folder.Path("copy/panels/c.hmi"));
    ASSERT_EQ(m_host.m_questions.size(), 1u);
    EXPECT_EQ(m_host.m_questions[0], "These files would be copied outside the folder of the new workspace:\n\n" +
                                         m_folder.Path("copy/panels/c.hmi") +
                                         "\n\nWould you like to copy them there?");
}

// The copy lands beside the original (a sibling that holds files of its own), inside it, or
// somewhere unrelated: every file of the workspace's folder is copied to its place in the new one
// and the nodes name the copies, never the originals.
TEST_F(WorkspaceCopyTest, WithTheLayoutACopyToASiblingAChildOrElsewhereHoldsItsOwnFiles)
{
    const char* targets[] = {"n/new.qsw", "plant/inner/new.qsw", "far/away/new.qsw"};
    for (const char* where : targets) {
        std::filesystem::create_directories(m_folder.Path("n/sub"));
        TempFolder::Write(m_folder.Path("n/own.scm"), "own");
        CWorkspace ws;
        ws.SetPathName(m_folder.Path("plant/plant.qsw"));
        ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/a.scm")));
        ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/sub/b.scm")));
        const std::string target = m_folder.Path(where);
        const std::string folder = target.substr(0, target.rfind('/'));
        ASSERT_TRUE(ws.CopyTo(target, true)) << where;
        EXPECT_EQ(ws.GetNode(0)->GetFullName(), folder + "/a.scm") << where;
        EXPECT_EQ(ws.GetNode(1)->GetFullName(), folder + "/sub/b.scm") << where;
        EXPECT_EQ(TempFolder::Read(folder + "/a.scm"), "A") << where;
        EXPECT_EQ(TempFolder::Read(folder + "/sub/b.scm"), "B") << where;
        EXPECT_EQ(TempFolder::Read(m_folder.Path("n/own.scm")), "own");
        // Editing the copy leaves the original alone.
        TempFolder::Write(ws.GetNode(0)->GetFullName(), "edited");
        EXPECT_EQ(TempFolder::Read(m_folder.Path("plant/a.scm")), "A") << where;
        TempFolder::Write(m_folder.Path("plant/a.scm"), "A");
    }
    EXPECT_TRUE(m_host.m_questions.empty());
}

// A node whose stored folder climbs out of the workspace ("..\\..\\..\\etc", name "passwd")
// would land outside the chosen folder: the user is asked once, and No copies nothing at all.
TEST_F(WorkspaceCopyTest, FilesLandingOutsideTheChosenFolderAreListedInOneQuestion)
{
    std::filesystem::create_directories(m_folder.Path("etc"));
    std::filesystem::create_directories(m_folder.Path("copy/a/b/c/d"));
    TempFolder::Write(m_folder.Path("etc/passwd"), "secret");
    CWorkspace ws;
    ws.SetPathName(m_folder.Path("plant/w/s/plant.qsw"));
    ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/a.scm")));
    ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("etc/passwd")));
    m_host.m_answerYes = false;
    bool declined = false;
    EXPECT_FALSE(ws.CopyTo(m_folder.Path("copy/a/b/c/d/new.qsw"), true, &declined));
    EXPECT_TRUE(declined);
    ASSERT_EQ(m_host.m_questions.size(), 1u);
    EXPECT_NE(m_host.m_questions[0].find(m_folder.Path("copy/a/etc/passwd")), std::string::npos);
    EXPECT_NE(m_host.m_questions[0].find(m_folder.Path("copy/a/b/a.scm")), std::string::npos);
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("copy/a/etc/passwd")));
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("copy/a/b/a.scm")));
    EXPECT_EQ(ws.GetNode(1)->GetFullName(), m_folder.Path("etc/passwd"));
    EXPECT_EQ(ws.GetPathName(), m_folder.Path("plant/w/s/plant.qsw"));

    m_host.m_answerYes = true;
    ASSERT_TRUE(ws.CopyTo(m_folder.Path("copy/a/b/c/d/new.qsw"), true, &declined));
    EXPECT_FALSE(declined);
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/a/etc/passwd")), "secret");
}

// A symbolic link inside the copy's folder that leads out of it is never followed.
TEST_F(WorkspaceCopyTest, ALinkInTheChosenFolderNeverCarriesAFileOutOfIt)
{
    std::filesystem::create_directories(m_folder.Path("outside"));
    std::filesystem::create_directories(m_folder.Path("n"));
    std::filesystem::create_directory_symlink(m_folder.Path("outside"), m_folder.Path("n/sub"));
    CWorkspace ws;
    ws.SetPathName(m_folder.Path("plant/plant.qsw"));
    ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/sub/b.scm")));
    EXPECT_FALSE(ws.CopyTo(m_folder.Path("n/new.qsw"), true));
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("outside/b.scm")));
    EXPECT_EQ(ws.GetNode(0)->GetFullName(), m_folder.Path("plant/sub/b.scm"));
    EXPECT_TRUE(m_host.m_questions.empty());
}

TEST_F(WorkspaceCopyTest, AnExistingFileIsReplacedOnlyOnYes)
{
    TempFolder::Write(m_folder.Path("copy/deep/a.scm"), "old");
    m_host.m_answerYes = false;
    ASSERT_TRUE(m_ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), false));
    ASSERT_EQ(m_host.m_questions.size(), 1u);
    EXPECT_EQ(m_host.m_questions[0],
              m_folder.Path("copy/deep/a.scm") + " already exists.  Would you like to replace it?");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/deep/a.scm")), "old");

    m_host.m_answerYes = true;
    TempFolder::Write(m_folder.Path("copy/a.scm"), "old");
    CWorkspace& ws = m_ws;
    ws.SetPathName(m_folder.Path("plant/plant.qsw"));
    ws.GetNode(0)->SetDocumentPath(m_folder.Path("plant/a.scm"));
    ASSERT_TRUE(ws.CopyTo(m_folder.Path("copy/new.qsw"), false));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/a.scm")), "A");
}

// Every schema and HMI node of the copy names a file of its own: none of the originals, and no
// file another node of the copy names. Each holds what its original held.
void ExpectOwnFiles(const CWorkspace& ws, const std::vector<std::string>& sources)
{
    std::set<std::string> seen;
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string copy = ws.GetNode(static_cast<int>(i))->GetFullName();
        EXPECT_TRUE(seen.insert(copy).second) << copy << " is shared";
        for (const std::string& source : sources)
            EXPECT_NE(copy, source) << "node " << i << " still names an original";
        EXPECT_EQ(TempFolder::Read(copy), TempFolder::Read(sources[i])) << copy;
    }
}

// Copying into the very folder that holds a node's file (flat, or keeping the layout beside the
// workspace itself) gives that node a copy under a new name, without a question about replacing.
TEST_F(WorkspaceCopyTest, ACopyIntoTheFolderOfANodesFileGivesTheNodeAFileOfItsOwn)
{
    struct Case
    {
        const char* name;
        bool keepLayout;
        std::vector<const char*> expected; // the nodes' files in the copy, under the temp folder
    };
    const Case cases[] = {
        {"flat", false, {"plant/a_2.scm", "plant/b.scm", "plant/c.hmi"}},
        {"layout", true, {"plant/a_2.scm", "plant/sub/b_2.scm", "panels/c_2.hmi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkspace ws;
        ws.SetPathName(m_folder.Path("plant/plant.qsw"));
        const std::vector<std::string> sources = {m_folder.Path("plant/a.scm"), m_folder.Path("plant/sub/b.scm"),
                                                  m_folder.Path("panels/c.hmi")};
        ws.AddNode(std::make_unique<CSchemaNodeItem>(sources[0]));
        ws.AddNode(std::make_unique<CSchemaNodeItem>(sources[1]));
        ws.AddNode(std::make_unique<CHMINodeItem>(sources[2]));
        m_host.m_questions.clear();
        ASSERT_TRUE(ws.CopyTo(m_folder.Path("plant/copy.qsw"), c.keepLayout));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(ws.GetNode(static_cast<int>(i))->GetFullName(), m_folder.Path(c.expected[i]));
        ExpectOwnFiles(ws, sources);
        EXPECT_EQ(ws.GetNode(0)->m_name, "a_2.scm");
        for (const std::string& question : m_host.m_questions)
            EXPECT_EQ(question.find("replace"), std::string::npos) << question;
        // The copy's node edits its own file; the original stays as it was.
        TempFolder::Write(ws.GetNode(0)->GetFullName(), "edited");
        EXPECT_EQ(TempFolder::Read(sources[0]), "A");
        for (const char* made : c.expected)
            if (std::string(made).find("_2.") != std::string::npos)
                std::filesystem::remove(m_folder.Path(made));
    }
}

// Two nodes named a.scm in different folders, copied flat, land in a.scm and a_2.scm (a_3.scm
// when a file of that name is there already, which stays untouched); a file the workspace holds
// twice stays one file in the copy.
TEST_F(WorkspaceCopyTest, SameNamedFilesCopiedFlatTakeAFileEach)
{
    TempFolder::Write(m_folder.Path("plant/sub/a.scm"), "A2");
    TempFolder::Write(m_folder.Path("copy/deep/a_2.scm"), "stranger");
    CWorkspace ws;
    ws.SetPathName(m_folder.Path("plant/plant.qsw"));
    const std::vector<std::string> sources = {m_folder.Path("plant/a.scm"), m_folder.Path("plant/sub/a.scm")};
    for (const std::string& source : sources)
        ws.AddNode(std::make_unique<CSchemaNodeItem>(source));
    ws.AddNode(std::make_unique<CSchemaNodeItem>(sources[0]));
    ASSERT_TRUE(ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), false));
    EXPECT_TRUE(m_host.m_questions.empty());
    EXPECT_EQ(ws.GetNode(0)->GetFullName(), m_folder.Path("copy/deep/a.scm"));
    EXPECT_EQ(ws.GetNode(1)->GetFullName(), m_folder.Path("copy/deep/a_3.scm"));
    EXPECT_EQ(ws.GetNode(2)->GetFullName(), m_folder.Path("copy/deep/a.scm"));
    ExpectOwnFiles(ws, sources);
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/deep/a_2.scm")), "stranger");
}

TEST_F(WorkspaceCopyTest, AFailureMidwayLeavesTheNodesAsTheyWere)
{
    std::filesystem::remove(m_folder.Path("panels/c.hmi"));
    EXPECT_FALSE(m_ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), false));
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("copy/deep/a.scm"))); // every place is checked first
    EXPECT_EQ(m_ws.GetNode(0)->GetFullName(), m_folder.Path("plant/a.scm"));
    EXPECT_EQ(m_ws.GetPathName(), m_folder.Path("plant/plant.qsw"));
}

TEST_F(WorkspaceCopyTest, ALayoutClimbingAboveTheRootIsRefused)
{
    // The copy sits at the top: the panel's "../panels" cannot be resolved from "/".
    CWorkspace ws;
    ws.SetPathName(m_folder.Path("plant/plant.qsw"));
    ws.AddNode(std::make_unique<CHMINodeItem>(m_folder.Path("panels/c.hmi")));
    EXPECT_FALSE(ws.CopyTo("/new.qsw", true));
    EXPECT_EQ(ws.GetNode(0)->GetFullName(), m_folder.Path("panels/c.hmi"));
    EXPECT_FALSE(TempFolder::Exists("/c.hmi"));
}

} // namespace
