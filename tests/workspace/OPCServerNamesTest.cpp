#include "workspace/OPCServerNames.h"
#include "WorkspaceTestNodes.h"
#include "workspace/Folder.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

namespace {
// A server's name qualifies its signals, so it is unique across the workspace, folders included,
// while schema files of that name do not count.
TEST(OPCServerNames, UniqueInTheWholeWorkspace)
{
    CWorkspace ws;
    auto add = [&ws](const std::string& name) {
        auto server = std::make_unique<COPCServerNodeItem>();
        server->m_name = name;
        return ws.GetNode(ws.AddNode(std::move(server)));
    };
    CNodeItem* top = add("Server 1");
    CFolder folderTemplate;
    folderTemplate.m_name = "Plant";
    CFolder* folder = ws.GetFolder(ws.AddFolder(folderTemplate));
    CNodeItem* inFolder = add("Server 2");
    folder->AddChild(inFolder);
    ws.AddNode(std::make_unique<CSchemaNodeItem>("/w/Boiler"));

    struct
    {
        const char* name;
        const CNodeItem* server;
        int expected;
    } cases[] = {
        {"Server 2", top, kOPCServerNameInUse}, // a server in a folder, not a sibling
        {"Server 1", inFolder, kOPCServerNameInUse},
        {"Server 1", top, 0}, // its own name
        {"Server 3", nullptr, 0},
        {"Server 2", nullptr, kOPCServerNameInUse},
        {"server 2", top, 0},  // exact, case-sensitive
        {"/w/Boiler", top, 0}, // only servers count
        {"", top, kOPCServerNameInUse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckOPCServerName(ws, c.name, c.server), c.expected);
    }
}
} // namespace
