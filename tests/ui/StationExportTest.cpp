// Export Schema from a schema node of the workspace, in the running program: the schema that was
// not open is opened out of sight, the download date saved as the user chose, and closed again.
#include "UiTestEnvironment.h"
#include "app/PreferencesData.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/WorkspaceWindowCommands.h"
#include "schema/SchemaDoc.h"
#include "platform/ComPortMap.h"
#include "support/PacketPeer.h"
#include "support/PseudoTerminalPair.h"
#include "support/WorkspaceFileBuilder.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <wx/docview.h>

namespace {
using Env = UiTestEnvironment;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The download date the schema file on disk holds.
int64_t StoredDownloadDate(const std::string& path)
{
    CSchemaDoc doc;
    doc.LoadFromFile(path);
    return doc.GetProperties().GetDownloadDate();
}

TEST(StationExport, TheHiddenDocumentIsSavedAsChosenAndClosed)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    const std::string schemaPath = Env::Path("station.scm");
    constexpr int64_t kNeverDownloaded = 1000;
    const auto storeSchema = [&] {
        CSchemaDoc doc;
        doc.GetProperties().SetDownloadDate(kNeverDownloaded);
        WriteBytes(schemaPath, doc.SaveToBytes(schemaPath));
    };
    WsFile file;
    file.path = Env::Path("station.qsw");
    WsNode node;
    node.directory = ".\\";
    node.fileName = "station.scm";
    node.name = "station.scm";
    file.nodes = {node};
    WriteBytes(file.path, BuildWorkspaceFile(file));
    // The default channel's COM1 reaches a controller of our own.
    CPseudoTerminalPair line;
    CPacketPeer controller(std::make_unique<CFdPeerLine>(line.MasterFd()));
    controller.SetVersion(1);
    Env::Store().WriteString(CComPortMap::kSection, "COM1", line.SlavePath());
    // A pseudo-terminal has no CTS line.
    Env::Store().WriteInt(CComPortMap::kSection, "CtsFlowControl", 0);
    const CPreferencesData before = app.Preferences();
    app.Preferences().m_defaultCommPort = 1;
    app.OpenDefaultChannel(true);
    storeSchema();
    ASSERT_TRUE(app.WorkspaceCommands().OpenAndReport(file.path));
    // The workspace read the schema's signals out of sight and closed it again.
    EXPECT_EQ(app.DocManager()->FindDocumentByPath(schemaPath), nullptr);
    ASSERT_EQ(app.Workspace().GetNodeCount(), 1);
    CNodeItem& station = *app.Workspace().GetNode(0);

    using Answer = IUserPrompts::DownloadDateAnswer;
    struct Case
    {
        const char* m_name;
        int m_rule;
        Answer m_answer;
        bool m_asked;
        bool m_saved;
        int m_ruleAfter;
        // nPromptSchemaSave in the settings: written only when the dialog's choice changed it.
        int m_stored;
    };
    const Case cases[] = {
        {"ask, No", 0, {false, 2}, true, false, 0, 0},
        {"ask, Yes, save from now on", 0, {true, 1}, true, true, 1, 1},
        {"always save", 1, {false, 0}, false, true, 1, 1},
        {"never save", 2, {true, 0}, false, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        storeSchema();
        app.Preferences().m_promptSchemaSave = c.m_rule;
        Env::Prompts().m_downloadDateAnswer = c.m_answer;
        Env::Prompts().m_shown.clear();
        const size_t documents = app.DocManager()->GetDocumentsVector().size();

        app.WorkspaceWindows().GetHooks().exportSchema(station, true);
        const auto& shown = Env::Prompts().m_shown;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "dialog:239"), c.m_asked ? 1 : 0);
        EXPECT_EQ(app.Preferences().m_promptSchemaSave, c.m_ruleAfter);
        EXPECT_EQ(Env::Store().ReadInt(CPreferencesData::kSection, "nPromptSchemaSave").value_or(0), c.m_stored);
        EXPECT_EQ(StoredDownloadDate(schemaPath) != kNeverDownloaded, c.m_saved);
        EXPECT_EQ(app.DocManager()->GetDocumentsVector().size(), documents) << "closed again";
        // The job went to the controller; the user cancels it in the progress dialog.
        EXPECT_TRUE(Env::PumpUntil([&app] { return app.Progress().IsOpen(); }, 2000)) << "posted";
        app.Progress().Cancel();
        EXPECT_TRUE(Env::PumpUntil([&app] { return !app.Progress().IsOpen(); }, 15000));
    }
    Env::Prompts().m_saveAnswer = SaveAnswer::No;
    EXPECT_TRUE(app.WorkspaceCommands().CloseWorkspace());
    Env::Store().DeleteValue(CComPortMap::kSection, "COM1");
    Env::Store().DeleteValue(CComPortMap::kSection, "CtsFlowControl");
    Env::Store().DeleteValue(CPreferencesData::kSection, "nPromptSchemaSave");
    app.Preferences() = before;
    app.OpenDefaultChannel(true);
}

} // namespace
