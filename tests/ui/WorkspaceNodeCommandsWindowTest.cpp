// The commands of a schema node's and a network's context menus, sent to the main frame with the
// node or network selected in the workspace bar, as the menus send them.
#include "TreeSearch.h"
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "operators/LogicOperators.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "res/CommandIds.h"
#include "schema/SchemaDoc.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/ui/WorkspaceBar.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

namespace {
using Env = UiTestEnvironment;

std::string SaveSchema(const std::string& name, bool simulationLocked = false)
{
    CSchemaDoc doc;
    auto gate = std::make_unique<CDisplayANDGate>();
    gate->PlaceAt({200, 200});
    doc.AddObject(std::move(gate));
    if (simulationLocked) {
        doc.SetPassword("secret");
        doc.SetSimulationLock(true);
    }
    const std::string path = Env::Path(name);
    const std::vector<uint8_t> bytes = doc.SaveToBytes(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Answers the dialog of one title (and no other) at once: the hook sees it before the toolkit
// shows it. The answer may set the dialog up first, as a user's choice would. A file dialog is
// known by its message: the toolkit's own window carries its title.
class AnswerDialog : public wxModalDialogHook
{
public:
    AnswerDialog(const wxString& title, std::function<int(wxDialog&)> answer)
        : m_title(title), m_answer(std::move(answer))
    {
        Register();
    }
    ~AnswerDialog() override { Unregister(); }
    int m_asked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dialog)
            return wxID_NONE;
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if ((files ? files->GetMessage() : dialog->GetTitle()) != m_title)
            return wxID_NONE;
        ++m_asked;
        return m_answer(*dialog);
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_title;
    std::function<int(wxDialog&)> m_answer;
};

class WorkspaceNodeCommandsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame() || !app.DocManager())
            GTEST_SKIP() << "the application was closed by an earlier test";
        m_frame = app.MainFrame();
        m_bar = m_frame->WorkspaceBar();
        const std::string path = Env::Path("nodes.qsw");
        std::error_code ec;
        std::filesystem::remove(path, ec);
        app.WorkspaceCommands().SetWorkspaceOpen(false);
        CWorkspace& ws = app.Workspace();
        ws.Clear();
        ws.SetPathName(path);
        app.WorkspaceCommands().SetWorkspaceOpen(true);
        Env::Pump(100);
    }

    void TearDown() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame())
            return;
        for (wxDocument* document : app.DocManager()->GetDocumentsVector()) {
            if (auto* schema = dynamic_cast<CSchemaDocument*>(document))
                if (auto* view = dynamic_cast<CSchemaView*>(schema->GetFirstView()))
                    view->StopSimulation();
            document->Modify(false);
        }
        Env::Prompts().m_saveAnswer = SaveAnswer::No;
        app.WorkspaceCommands().CloseWorkspace();
        Env::Pump(100);
    }

    // Adds a schema node for path, rebuilds the trees and selects it in the file tree.
    CNodeItem* AddAndSelect(const std::string& path)
    {
        CWorkspace& ws = CQuillstoneApp::Get().Workspace();
        CNodeItem* node = ws.GetNode(ws.AddNode(std::make_unique<CSchemaNodeItem>(path)));
        m_bar->RebuildTrees(&ws);
        m_bar->SetActiveTab(CWorkspaceBar::kFileTab);
        wxTreeCtrl& tree = *m_bar->FileView();
        const wxTreeItemId item =
            FindTreeItem(tree, ToWxText(static_cast<CSchemaNodeItem*>(node)->GetFileName()));
        EXPECT_TRUE(item.IsOk());
        tree.SelectItem(item);
        EXPECT_EQ(m_bar->GetSelectedNode(), node);
        return node;
    }

    CSchemaDocument* DocumentOf(const std::string& path) const
    {
        return dynamic_cast<CSchemaDocument*>(
            CQuillstoneApp::Get().DocManager()->FindDocumentByPath(PathToWx(path)));
    }

    static bool Skipped(const std::string& title, size_t from)
    {
        const auto& skipped = Env::SkippedDialogs();
        return std::find(skipped.begin() + static_cast<std::ptrdiff_t>(from), skipped.end(), title) !=
               skipped.end();
    }

    CMainFrame* m_frame = nullptr;
    CWorkspaceBar* m_bar = nullptr;
};

// Open File (953) shows the node's document; Start and Stop Simulation (955, 956) run it in its
// view; Controller Options and Schema Properties (957, 958) open their dialogs on it.
TEST_F(WorkspaceNodeCommandsWindowTest, SchemaNodeCommandsReachTheNodesDocument)
{
    const std::string path = SaveSchema("node.scm");
    AddAndSelect(path);
    ASSERT_TRUE(Enabled(m_frame, WxId(cmd::OpenNodeFile)));
    Command(m_frame, WxId(cmd::OpenNodeFile));
    CSchemaDocument* document = DocumentOf(path);
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetFrame()->IsShown());

    Command(m_frame, WxId(cmd::NodeStartSimulation));
    EXPECT_TRUE(view->IsSimulating());
    Command(m_frame, WxId(cmd::NodeStopSimulation));
    EXPECT_FALSE(view->IsSimulating());

    const size_t skipped = Env::SkippedDialogs().size();
    Command(m_frame, WxId(cmd::NodeControllerOptions));
    EXPECT_TRUE(Skipped("Controller Options (node.scm)", skipped));
    Command(m_frame, WxId(cmd::NodeSchemaProperties));
    EXPECT_TRUE(Skipped("Schema Properties", skipped));
}

// A simulation-locked schema asks for its password before Start Simulation: a cancelled
// question starts nothing, the right password starts the simulation.
TEST_F(WorkspaceNodeCommandsWindowTest, StartSimulationOfALockedSchemaAsksForItsPassword)
{
    const std::string path = SaveSchema("locked.scm", true);
    AddAndSelect(path);
    {
        AnswerDialog cancel("Quillstone", [](wxDialog&) { return wxID_CANCEL; });
        Command(m_frame, WxId(cmd::NodeStartSimulation));
        EXPECT_EQ(cancel.m_asked, 1);
    }
    CSchemaDocument* document = DocumentOf(path);
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsSimulating());
    EXPECT_TRUE(document->Model().IsSimulationLocked());

    AnswerDialog unlock("Quillstone", [](wxDialog& dialog) {
        static_cast<CPasswordDialog&>(dialog).PasswordCtrl()->SetValue("secret");
        return wxID_OK;
    });
    Command(m_frame, WxId(cmd::NodeStartSimulation));
    EXPECT_EQ(unlock.m_asked, 1);
    EXPECT_TRUE(view->IsSimulating());
}

// A node whose file has moved asks "Please locate workspace file:" until the user finds it; the
// place found is stored in the node and its document opens. Cancel opens nothing and keeps the
// stored place.
TEST_F(WorkspaceNodeCommandsWindowTest, OpenFileLocatesAMovedFileAndKeepsItsNewPlace)
{
    const std::string moved = SaveSchema("moved.scm");
    const std::string stale = Env::Path("gone/moved.scm");
    CNodeItem* node = AddAndSelect(stale);
    {
        AnswerDialog cancel("Please locate workspace file:", [](wxDialog&) { return wxID_CANCEL; });
        Command(m_frame, WxId(cmd::OpenNodeFile));
        EXPECT_EQ(cancel.m_asked, 1);
    }
    EXPECT_EQ(node->GetFullName(), stale);
    EXPECT_EQ(DocumentOf(moved), nullptr);

    int asked = 0;
    AnswerDialog locate("Please locate workspace file:", [&](wxDialog& dialog) {
        if (++asked > 1)
            return wxID_CANCEL; // the place chosen was not taken: no second search
        // The toolkit's chooser takes a path only once it is up and has read the folder.
        auto& files = static_cast<wxFileDialog&>(dialog);
        files.Show();
        files.SetPath(PathToWx(moved));
        Env::PumpUntil([&] { return files.GetPath() == PathToWx(moved); }, 3000);
        files.Hide();
        return wxID_OK;
    });
    Command(m_frame, WxId(cmd::OpenNodeFile));
    EXPECT_EQ(locate.m_asked, 1);
    EXPECT_EQ(node->GetFullName(), moved);
    EXPECT_TRUE(node->m_modified);
    EXPECT_NE(DocumentOf(moved), nullptr);
}

// Broadcast signal properties (941) opens the selected network's signal list.
TEST_F(WorkspaceNodeCommandsWindowTest, BroadcastSignalPropertiesOpenOnTheSelectedNetwork)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CBroadcastNetwork* bus = app.WorkspaceCommands().AddNetwork("Bus", 0, 100);
    m_bar->SetActiveTab(CWorkspaceBar::kNetworkTab);
    wxTreeCtrl& tree = *m_bar->NetworkView();
    tree.SelectItem(FindTreeItem(tree, "Bus"));
    ASSERT_EQ(m_bar->GetSelectedNetwork(), bus);

    const size_t skipped = Env::SkippedDialogs().size();
    Command(m_frame, WxId(cmd::BroadcastSignalProperties));
    EXPECT_TRUE(Skipped("Network Broadcast Signal Properties", skipped));
}

} // namespace
