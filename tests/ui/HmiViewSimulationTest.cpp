#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaHMIView.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"
#include "support/HmiStationWorkspace.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>

namespace {
using Env = UiTestEnvironment;
using Calls = std::vector<std::string>;

constexpr const char* kStationChoice = "Select Workspace Node";

// Answers OK to the station choice (its first station) and counts how often it was asked.
class AnswerStationChoice : public wxModalDialogHook
{
public:
    int m_asked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dialog || dialog->GetTitle() != kStationChoice)
            return wxID_NONE;
        ++m_asked;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// An HMI document that stands twice in an open workspace (so the station must be chosen), both
// stations on a point-to-point network on port 3 and a multi-drop network on port 4; the HMI
// view's channel control is a fake that logs with the memberships' channels.
class HmiViewSimulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame() || !app.DocManager())
            GTEST_SKIP() << "the application was closed by an earlier test";
        app.SetHmiChannelControl(&m_channels);
        m_answer.Register();
        m_prepared = true;

        const std::string path = Env::Path("panel.hmi");
        m_networks = HmiStationNetworks::AddTo(app.Workspace());
        m_station = m_networks.AddStation(app.Workspace(), path);
        m_networks.AddStation(app.Workspace(), path);
        app.WorkspaceCommands().SetWorkspaceOpen(true);

        m_document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.HmiTemplate()));
        ASSERT_NE(m_document, nullptr);
        m_document->SetFilename(path);
        m_view = dynamic_cast<CSchemaHMIView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_frame = m_view->GetFrame();
    }

    void TearDown() override
    {
        if (!m_prepared)
            return;
        CQuillstoneApp& app = CQuillstoneApp::Get();
        CloseDocument();
        m_answer.Unregister();
        app.SetHmiChannelControl(nullptr);
        app.WorkspaceCommands().SetWorkspaceOpen(false);
        app.Workspace().Clear();
        app.Workspace().SetModified(false);
    }

    void CloseDocument()
    {
        if (!m_document)
            return;
        m_document->Modify(false);
        m_document->Close();
        m_document->DeleteAllViews();
        m_document = nullptr;
    }

    // Starts a run with the chosen station's channels in use on both networks, as its start
    // leaves them; the log begins with the run.
    void StartWithStationChannels()
    {
        m_networks.OpenChannels(*m_station, m_channels);
        ASSERT_TRUE(Enabled(m_frame, WxId(cmd::StartSimulation)));
        Command(m_frame, WxId(cmd::StartSimulation));
        ASSERT_TRUE(m_view->IsSimulating());
    }

    static Calls With(Calls calls, const Calls& tail)
    {
        calls.insert(calls.end(), tail.begin(), tail.end());
        return calls;
    }

    const Calls m_release = HmiStationNetworks::ReleaseCalls();
    FakeHmiChannels m_channels;
    AnswerStationChoice m_answer;
    bool m_prepared = false;
    CSchemaDocument* m_document = nullptr;
    CSchemaHMIView* m_view = nullptr;
    wxWindow* m_frame = nullptr;
    HmiStationNetworks m_networks;
    CNodeItem* m_station = nullptr;
};

// Start resumes the default channel, pause pauses it, resume resumes it, and stop pauses it and
// releases the station chosen at start without asking for it again.
TEST_F(HmiViewSimulationTest, RunDrivesTheDefaultChannelAndStopReleasesTheChosenStation)
{
    StartWithStationChannels();
    EXPECT_EQ(m_answer.m_asked, 1);
    EXPECT_EQ(m_channels.m_calls, Calls{"resume"});
    Command(m_frame, WxId(cmd::PauseSimulation));
    Command(m_frame, WxId(cmd::StartSimulation));
    EXPECT_EQ(m_view->SimulationRun().GetState(), SimulationState::running);
    Command(m_frame, WxId(cmd::StopSimulation));
    EXPECT_FALSE(m_view->IsSimulating());
    EXPECT_EQ(m_channels.m_calls, With({"resume", "pause", "resume", "pause"}, m_release));
    EXPECT_EQ(m_answer.m_asked, 1);
}

// A paused view's channel is not paused again at stop; closing the view afterwards releases
// nothing twice.
TEST_F(HmiViewSimulationTest, StopWhilePausedOnlyReleases)
{
    StartWithStationChannels();
    Command(m_frame, WxId(cmd::PauseSimulation));
    Command(m_frame, WxId(cmd::StopSimulation));
    CloseDocument();
    EXPECT_EQ(m_channels.m_calls, With({"resume", "pause"}, m_release));
    EXPECT_EQ(m_answer.m_asked, 1);
}

// Closing the document while the view simulates ends the run and releases the station once.
TEST_F(HmiViewSimulationTest, ClosingWhileSimulatingReleasesTheStation)
{
    StartWithStationChannels();
    Env::Pump(150); // a refresh tick or so
    CloseDocument();
    EXPECT_EQ(m_channels.m_calls, With({"resume", "pause"}, m_release));
    EXPECT_EQ(m_answer.m_asked, 1);
}

// The schema's simulation lock does not hold an HMI view back.
TEST_F(HmiViewSimulationTest, StartIsEnabledWithTheSimulationLockSet)
{
    m_document->Model().SetSimulationLock(true);
    EXPECT_TRUE(Enabled(m_frame, WxId(cmd::StartSimulation)));
    Command(m_frame, WxId(cmd::StartSimulation));
    ASSERT_TRUE(m_view->IsSimulating());
    Command(m_frame, WxId(cmd::PauseSimulation));
    EXPECT_TRUE(Enabled(m_frame, WxId(cmd::StartSimulation)));
    Command(m_frame, WxId(cmd::StopSimulation));
    EXPECT_TRUE(Enabled(m_frame, WxId(cmd::StartSimulation)));
}

} // namespace
