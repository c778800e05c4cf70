#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"
#include "simulation/RunningSimulations.h"

#include <gtest/gtest.h>

namespace {
using Env = UiTestEnvironment;

// Start, pause, resume and stop through the Simulation menu of a schema view; a second view of
// the document cannot start while the first simulates, and a view closed while simulating
// leaves nothing registered.
TEST(SchemaViewSimulation, MenuCommandsDriveTheRunAndClosingStopsIt)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    wxWindow* frame = view->GetFrame();
    const CSimulationRun& run = view->SimulationRun();

    EXPECT_TRUE(Enabled(frame, WxId(cmd::StartSimulation)));
    EXPECT_FALSE(Enabled(frame, WxId(cmd::PauseSimulation)));
    EXPECT_FALSE(Enabled(frame, WxId(cmd::StopSimulation)));
    Command(frame, WxId(cmd::StartSimulation));
    ASSERT_EQ(run.GetState(), SimulationState::running);
    EXPECT_TRUE(TheRunningSimulations().IsDocumentSimulating(document));
    EXPECT_FALSE(Enabled(frame, WxId(cmd::StartSimulation)));
    EXPECT_TRUE(Enabled(frame, WxId(cmd::PauseSimulation)));
    EXPECT_TRUE(Enabled(frame, WxId(cmd::StopSimulation)));

    // A second view of the same document stays stopped.
    CSchemaView second;
    EXPECT_FALSE(second.SimulationRun().IsStartEnabled(
        false, false, TheRunningSimulations().IsDocumentSimulating(document)));

    Command(frame, WxId(cmd::PauseSimulation));
    EXPECT_EQ(run.GetState(), SimulationState::paused);
    EXPECT_TRUE(Enabled(frame, WxId(cmd::StartSimulation)));
    Command(frame, WxId(cmd::StartSimulation)); // resumes
    EXPECT_EQ(run.GetState(), SimulationState::running);
    EXPECT_EQ(document->Model().GetExecSchema(), run.GetSchema());

    Command(frame, WxId(cmd::StopSimulation));
    EXPECT_EQ(run.GetState(), SimulationState::stopped);
    EXPECT_FALSE(TheRunningSimulations().IsDocumentSimulating(document));

    // Simulating again, then closing the document with the run going.
    Command(frame, WxId(cmd::StartSimulation));
    ASSERT_EQ(run.GetState(), SimulationState::running);
    Env::Pump(150); // a refresh tick or so
    document->Modify(false);
    document->Close();
    document->DeleteAllViews();
    Env::Pump(20);
    EXPECT_EQ(TheRunningSimulations().GetCount(), 0u);
}

} // namespace
