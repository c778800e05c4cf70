/*
 * Runs the build command on schemas placed in memory and checks what it reports, which hooks it
 * calls in which order, and what state it leaves in the document. A report alone needs the
 * document and a path; the two full runs also take hooks that stand in for the simulation and the
 * workspace. Messages land in a recording sink, and the hooks append their names to a shared event
 * list. A station choice that is cancelled ends either kind of run before any processing, so the
 * document then has no image.
 */
#include "app/BuildCommand.h"
#include "operators/MathOperators.h"
#include "schema/IWorkspaceQueries.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr char kPath[] = "/plant/boiler.scm";

class StubNode : public IWorkspaceQueries
{
public:
    bool HasPointToPointNetwork() const override { return false; }
    bool HasRS485Network() const override { return false; }
};

class ProcessingBuildCommand : public ::testing::Test
{
protected:
    // Not handed to the command or the document, yet the command's messages are read from here, so
    // it has to exist before a run starts.
    CRecordingMessageSink m_sink;
    // A schema that processes with one warning (the absolute value's unused output).
    void AddSourceAndAbsoluteValue()
    {
        auto* a = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 20}, 1.0f);
        auto* b = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{200, 100});
        ConnectOperators(m_doc, *a, 0, *b, 0);
    }

    CSchemaDoc m_doc;
    std::vector<std::string> m_events;
};

TEST_F(ProcessingBuildCommand, ReportFramesTheFindingsWithPathAndSummary)
{
    AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{100, 100}); // not used: a warning
    EXPECT_TRUE(CBuildCommand::RunProcessingReport(m_doc, kPath, nullptr));
    EXPECT_EQ(m_sink.m_texts,
              (std::vector<std::string>{"Processing /plant/boiler.scm", "  Warning:  Object is not used", "",
                                        "Processing Summary: 0 error(s), 1 warning(s)"}));
    ASSERT_EQ(m_sink.m_records.size(), 1u);
    EXPECT_EQ(m_sink.m_records[0].m_documentPath, kPath);

    // An error fails the report after the summary.
    auto* a = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{300, 100});
    // The two operators feed each other, which uses both outputs and closes a loop. The loop is
    // the one error, and the first operator, still unconnected, remains the one warning.
    auto* b = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{500, 100});
    ConnectOperators(m_doc, *a, 0, *b, 0);
    ConnectOperators(m_doc, *b, 0, *a, 0);
    m_sink.ClearMessageWindow();
    EXPECT_FALSE(CBuildCommand::RunProcessingReport(m_doc, kPath, nullptr));
    EXPECT_EQ(m_sink.m_texts.back(), "Processing Summary: 1 error(s), 1 warning(s)");
}

TEST_F(ProcessingBuildCommand, StopsTheSimulationFirstAndHonoursACancelledStationChoice)
{
    AddSourceAndAbsoluteValue();
    StubNode node;
    // Captured by reference below, so flipping it later changes the answer of the same hooks for
    // the second run.
    bool cancel = true;
    CBuildCommand::Hooks hooks;
    hooks.isSimulating = [] { return true; };
    hooks.stopSimulation = [this] { m_events.push_back("stop"); };
    hooks.chooseStation = [&](IWorkspaceQueries*& chosen) {
        m_events.push_back("choose");
        // The node is set even when the choice is cancelled: the return value decides, not whether
        // a pointer came back.
        chosen = &node;
        return !cancel;
    };
    hooks.refreshNetworks = [this](IWorkspaceQueries&) { m_events.push_back("refresh"); };
    m_sink.AddMessageText("old line");

    EXPECT_FALSE(CBuildCommand::Run(m_doc, kPath, hooks));
    EXPECT_EQ(m_events, (std::vector<std::string>{"stop", "choose"}));
    EXPECT_EQ(m_sink.m_texts, std::vector<std::string>{"old line"}); // nothing cleared or processed
    EXPECT_EQ(m_doc.GetExecSchema(), nullptr);

    cancel = false;
    m_events.clear();
    EXPECT_TRUE(CBuildCommand::Run(m_doc, kPath, hooks));
    EXPECT_EQ(m_events, (std::vector<std::string>{"stop", "choose", "refresh"}));
    EXPECT_EQ(m_sink.m_clears, 1);
    EXPECT_EQ(m_sink.m_texts.front(), "Processing /plant/boiler.scm");
    ASSERT_NE(m_doc.GetExecSchema(), nullptr);
    EXPECT_EQ(m_doc.GetExecSchema()->GetBlockCount(), 2u);
}

TEST_F(ProcessingBuildCommand, ASimulationStartKeepsTheMessageWindowAndNeedsTheStation)
{
    AddSourceAndAbsoluteValue();
    StubNode node;
    bool cancel = true;
    CBuildCommand::Hooks hooks;
    // Asking leaves a trace in the event list. The list checked at the end holds no such entry, so
    // a run for a simulation start doesn't ask whether one is running, unlike Run.
    hooks.isSimulating = [this] {
        m_events.push_back("asked");
        return true;
    };
    hooks.chooseStation = [&](IWorkspaceQueries*& chosen) {
        chosen = &node;
        return !cancel;
    };
    hooks.refreshNetworks = [this](IWorkspaceQueries&) { m_events.push_back("refresh"); };
    m_sink.AddMessageText("old line");

    EXPECT_FALSE(CBuildCommand::RunForSimulation(m_doc, kPath, hooks));
    EXPECT_EQ(m_doc.GetExecSchema(), nullptr);
    cancel = false;
    ASSERT_TRUE(CBuildCommand::RunForSimulation(m_doc, kPath, hooks));
    // The list isn't cleared between the two runs, so a single refresh also shows that the
    // cancelled run refreshed nothing.
    EXPECT_EQ(m_events, std::vector<std::string>{"refresh"});
    EXPECT_EQ(m_sink.m_clears, 0);
    EXPECT_EQ(m_sink.m_texts.front(), "old line");
    EXPECT_EQ(m_sink.m_texts[1], "Processing /plant/boiler.scm");
    ASSERT_NE(m_doc.GetExecSchema(), nullptr);
    EXPECT_TRUE(m_doc.IsProcessed());
}

TEST_F(ProcessingBuildCommand, WithoutAWorkspaceTheSchemaStillProcesses)
{
    AddSourceAndAbsoluteValue();
    // With no hook set, Run has to skip the simulation check, the station choice and the refresh,
    // and still process.
    CBuildCommand::Hooks hooks; // no simulation, no workspace
    EXPECT_TRUE(CBuildCommand::Run(m_doc, kPath, hooks));
    EXPECT_EQ(m_sink.m_texts.back(), "Processing Summary: 0 error(s), 1 warning(s)");
    EXPECT_TRUE(m_doc.IsProcessed());
}

} // namespace
