#include "WorkspaceTestNodes.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"

#include "workspace/Workspace.h"

#include <filesystem>
#include <gtest/gtest.h>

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

TEST_F(WorkspaceCopyTest, WithTheLayoutFoldersKeepTheirPlaceAsTheRelativeFormSays)
{
    // From <root>/plant the schema beside it is "./", its subfolder "../plant/sub" and the sibling
    // "../panels": seen from <root>/copy/deep the first lands there, the others under <root>/copy.
    ASSERT_TRUE(m_ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), true));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/deep/a.scm")), "A");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/plant/sub/b.scm")), "B");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/panels/c.hmi")), "C");
    EXPECT_EQ(m_ws.GetNode(2)->GetFullName(), m_folder.Path("copy/panels/c.hmi"));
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
    ASSERT_TRUE(m_ws.CopyTo(m_folder.Path("copy/deep/new2.qsw"), false)); // same folder: nothing to copy
    TempFolder::Write(m_folder.Path("copy/a.scm"), "old");
    CWorkspace& ws = m_ws;
    ws.SetPathName(m_folder.Path("plant/plant.qsw"));
    ws.GetNode(0)->SetDocumentPath(m_folder.Path("plant/a.scm"));
    ASSERT_TRUE(ws.CopyTo(m_folder.Path("copy/new.qsw"), false));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/a.scm")), "A");
}

TEST_F(WorkspaceCopyTest, AFailureMidwayLeavesTheNodesAsTheyWere)
{
    std::filesystem::remove(m_folder.Path("panels/c.hmi"));
    EXPECT_FALSE(m_ws.CopyTo(m_folder.Path("copy/deep/new.qsw"), false));
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("copy/deep/a.scm"))); // copied before the failure
    EXPECT_EQ(m_ws.GetNode(0)->GetFullName(), m_folder.Path("plant/a.scm"));
    EXPECT_EQ(m_ws.GetPathName(), m_folder.Path("plant/plant.qsw"));
}

TEST_F(WorkspaceCopyTest, ALayoutClimbingAboveTheRootIsRefused)
{
    // The workspace sits deep, the copy at the top: "../../.." cannot be resolved from "/".
    CWorkspace ws;
    ws.SetPathName(m_folder.Path("plant/plant.qsw"));
    ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("plant/a.scm")));
    const std::string depth = m_folder.Path("plant");
    const size_t levels = static_cast<size_t>(std::count(depth.begin(), depth.end(), '/'));
    ASSERT_GE(levels, 2u);
    EXPECT_FALSE(ws.CopyTo("/new.qsw", true));
    EXPECT_EQ(ws.GetNode(0)->GetFullName(), m_folder.Path("plant/a.scm"));
}

} // namespace
