// The Controller commands in both communication modes, down to the simulated controller: the
// communication thread's dialogs and boxes come back through the dispatcher that the test thread
// drains, as the user-interface thread would.
#include "app/CommOperationHost.h"
#include "app/ExecutionCodeChoice.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NetworkTypes.h"
#include "workspace/SchemaNodeItem.h"
#include "app/ControllerCommands.h"
#include "app/ExportPreparation.h"
#include "app/ExportStampUndo.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ProcessingFixtures.h"
#include "app/ProgressService.h"
#include "app/WorkerThreads.h"
#include "comm/CommThread.h"
#include "platform/Dispatcher.h"
#include "res/CommandIds.h"
#include "support/ChannelOnPeer.h"
#include "support/ExecutionCodeBytes.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "comm/ExecutionCodeFile.h"
#include "platform/SettingsStore.h"
#include "tests/app/FakeUserPrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

class ControllerCommandsTest : public ::testing::Test
{
protected:
    ControllerCommandsTest()
    {
        SetDispatcher(&m_dispatcher);
        m_progress.SetView(&m_view);
        m_progress.SetCancelHandler([this] { m_thread.RequestUserAbort(); });
        m_thread.SetSleep([](uint32_t, std::stop_token) {});
    }
    ~ControllerCommandsTest() override
    {
        m_workers.StopAndJoinAll();
        m_progress.SetView(nullptr);
        SetDispatcher(nullptr);
    }

    CControllerCommands Commands()
    {
        CControllerCommands::Wiring wiring;
        wiring.m_singleThreadMode = [this] { return m_singleThread; };
        wiring.m_defaultChannel = [this]() -> std::optional<ChannelHandle> {
            return m_hasChannel ? std::optional(m_peer.m_channel) : std::nullopt;
        };
        wiring.m_useIrdaPort = [] { return false; };
        wiring.m_commThread = [this]() -> CCommThread& {
            if (!m_started) {
                m_started = true;
                m_workers.Start([this](std::stop_token stop) { m_thread.Run(stop); });
            }
            return m_thread;
        };
        wiring.m_singleThreadCommand = [this](int id) {
            m_linkCalls.push_back(id);
            return 0;
        };
        wiring.m_calibrationRunning = [this] { return m_calibrating; };
        wiring.m_reportError = [](int id) { ReportErrorById(id); };
        wiring.m_chooseExecutionCode = [this] { return CExecutionCodeChoice(m_settings, m_prompts).Choose(m_folder.Root()); };
        wiring.m_showMessage = [this](const std::string& text) { m_prompts.ShowInformation(text); };
        wiring.m_askOkCancel = [this](const std::string& text) { return m_prompts.AskOkCancel(text); };
        wiring.m_singleThreadDownload = [this](const Bytes& code) {
            m_downloaded = code;
            return 0;
        };
        wiring.m_singleThreadImport = [this](Bytes& schemaFile) {
            m_events.push_back("link import");
            schemaFile = {'s', 'c', 'm'};
            return m_linkImportResult;
        };
        wiring.m_importComplete = [this](std::unique_ptr<SchemaImportResult> result) {
            m_imported.push_back(std::move(result));
        };
        wiring.m_singleThreadExport = [this](const SchemaExportJob& job) {
            m_events.push_back(job.m_enableImport ? "link export, import" : "link export");
            return 0;
        };
        wiring.m_promptSchemaSave = [this] { return m_promptSchemaSave; };
        wiring.m_storePromptSchemaSave = [this](int rule) {
            m_promptSchemaSave = rule;
            m_events.push_back("preferences written");
        };
        wiring.m_askRecordDownloadDate = [this] {
            m_events.push_back("dialog 239");
            return m_prompts.AskRecordDownloadDate();
        };
        return CControllerCommands(std::move(wiring));
    }

    // Drains the dispatcher as the user-interface thread would until the thread is idle.
    bool RunUntilIdle()
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        do {
            m_dispatcher.RunPending();
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(2ms);
        } while (m_thread.HasOperationPending());
        m_dispatcher.RunPending();
        return true;
    }

    struct View : IProgressView
    {
        void OpenProgress() override { m_calls.push_back("open"); }
        void RefreshProgress() override {}
        void CloseProgress() override { m_calls.push_back("close"); }
        std::vector<std::string> m_calls;
    };

    CQueueDispatcher m_dispatcher;
    RecordingReporter m_reporter;
    FakeUserPrompts m_prompts;
    View m_view;
    CProgressService m_progress;
    ChannelOnPeer m_peer;
    CCommOperationHost m_host{m_prompts, m_progress, m_dispatcher};
    CCommThread m_thread{m_peer.m_manager, m_host, m_peer.m_monitor};
    CWorkerThreads m_workers;
    bool m_started = false;
    bool m_singleThread = false;
    bool m_hasChannel = true;
    bool m_calibrating = false;
    std::vector<int> m_linkCalls;
    CMemorySettingsStore m_settings;
    TempFolder m_folder;
    Bytes m_downloaded;
    std::vector<std::string> m_events;
    int m_linkImportResult = 0;
    std::vector<std::unique_ptr<SchemaImportResult>> m_imported;
    int m_promptSchemaSave = 0;
};

// Every command in every mode: posted, handed to the framed link, or refused.
TEST_F(ControllerCommandsTest, CommandAndModeDecideWhereTheCommandGoes)
{
    struct Case
    {
        int m_command;
        bool m_singleThread;
        bool m_hasChannel;
        bool m_calibrating;
        std::vector<int> m_reported;
        std::vector<int> m_linkCalls;
        bool m_started;
    };
    const Case cases[] = {
        {cmd::TestIrda, true, true, false, {28762}, {}, false},
        {cmd::EraseSchema, true, true, false, {}, {cmd::EraseSchema}, false},
        {cmd::QuerySerial, true, false, false, {}, {cmd::QuerySerial}, false},
        {cmd::RestartDevice, false, false, false, {28765}, {}, false},
        {cmd::RestartDevice, false, true, true, {28765}, {}, false},
        {cmd::TestIrda, false, true, false, {}, {}, true},
    };
    for (const Case& c : cases) {
        m_singleThread = c.m_singleThread;
        m_hasChannel = c.m_hasChannel;
        m_calibrating = c.m_calibrating;
        m_reporter.ids.clear();
        m_linkCalls.clear();
        Commands().Run(c.m_command);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(m_reporter.ids, c.m_reported) << c.m_command;
        EXPECT_EQ(m_linkCalls, c.m_linkCalls) << c.m_command;
        EXPECT_EQ(m_started, c.m_started) << c.m_command;
    }
}

TEST_F(ControllerCommandsTest, PostedRestartReachesTheControllerInsideTheProgressDialog)
{
    Commands().Run(cmd::RestartDevice);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(m_peer.m_peer.WaitForMessages(1, 2s)) << "written, then taken by the controller";
    EXPECT_EQ(m_peer.m_peer.Messages()[0].m_id, 15);
    EXPECT_EQ(m_peer.m_peer.Messages()[0].m_data, Bytes{'['});
    EXPECT_EQ(m_view.m_calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(m_progress.IsOpen());
    EXPECT_TRUE(m_reporter.ids.empty());
}

// The password dialog is shown by the user-interface thread and its answer gates the erase.
TEST_F(ControllerCommandsTest, EraseAsksForThePasswordThroughTheUserInterfaceThread)
{
    m_peer.m_peer.SetReply(13, {1, 'S', 'E', 'C', 'R', 'E', 'T'});
    m_prompts.m_texts = {std::string("SECRET")};
    Commands().Run(cmd::EraseSchema);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(m_prompts.m_shown, (std::vector<std::string>{"password?:"}));
    ASSERT_EQ(m_peer.m_peer.Messages().size(), 1u);
    EXPECT_EQ(m_peer.m_peer.Messages()[0].m_id, 20);

    m_prompts.m_shown.clear();
    m_peer.m_peer.SetReply(4, {0x39, 0x30, 0, 0});
    Commands().Run(cmd::QuerySerial);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(m_prompts.m_shown, (std::vector<std::string>{"info:Controller Serial Number:  12345"}));
}

// Cancel in the progress dialog ends the running wait; the dialog keeps neither Cancel nor bar
// while lines still arrive.
TEST_F(ControllerCommandsTest, ProgressCancelAbortsTheOperationSilently)
{
    m_peer.m_peer.SetSilent(true);
    Commands().Run(cmd::QuerySerial);
    ASSERT_TRUE(m_peer.m_peer.WaitForHeaders(1, 2s));
    m_dispatcher.RunPending();
    ASSERT_TRUE(m_progress.State().m_showCancel);
    m_progress.Cancel();
    m_progress.SetProgressText(1, "still arriving");
    EXPECT_FALSE(m_progress.State().m_showCancel);
    EXPECT_FALSE(m_progress.State().m_showBar);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(m_reporter.ids, std::vector<int>{});
    EXPECT_TRUE(m_prompts.m_shown.empty());
}

// A ".$cc" file as its producer makes it: per block of up to 1,024 code bytes 25 check words,
// whole pairs exchanged under one key each, the short tail as it is; then the trailer's 25 check
// words.
std::string ScrambledFile(const Bytes& code, int32_t seed)
{
    const std::vector<uint8_t> file =
        ScrambleExecutionCode(code, ExecutionCodeFile::UniformKeyStream(seed, 0.0, 4294967295.0));
    return std::string(file.begin(), file.end());
}

// The download checks the warnings, the key and the file before anything is posted.
TEST_F(ControllerCommandsTest, CodeDownloadSendsTheUnscrambledCodeOnlyWithTheKeySet)
{
    const Bytes code = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    TempFolder::Write(m_folder.Path("Ctrlv212.$cc"), ScrambledFile(code, 4711));
    m_prompts.m_codeFile = m_folder.Path("Ctrlv212.$cc");

    Commands().Run(cmd::DownloadCode);
    EXPECT_EQ(m_prompts.m_shown.back(), std::string("warning:") + CExecutionCodeChoice::kMissingKeyText);
    EXPECT_FALSE(m_started);

    m_settings.WriteInt(CExecutionCodeChoice::kSection, CExecutionCodeChoice::kSeedValue, 4711);
    m_settings.WriteString(CExecutionCodeChoice::kSection, CExecutionCodeChoice::kMinimumValue, "0");
    m_settings.WriteString(CExecutionCodeChoice::kSection, CExecutionCodeChoice::kMaximumValue, "4294967295");
    m_prompts.m_confirmCodeDownload = false;
    m_prompts.m_shown.clear();
    Commands().Run(cmd::DownloadCode);
    EXPECT_EQ(m_prompts.m_shown, (std::vector<std::string>{"dialog:219"}));

    m_prompts.m_confirmCodeDownload = true;
    m_singleThread = true;
    Commands().Run(cmd::DownloadCode);
    EXPECT_EQ(m_downloaded, code);
    EXPECT_FALSE(m_started);

    m_singleThread = false;
    Commands().Run(cmd::DownloadCode);
    ASSERT_TRUE(RunUntilIdle());
    // The restart counts as sent once written; the controller takes it a moment later.
    ASSERT_TRUE(m_peer.m_peer.WaitForMessages(2, 2s));
    const auto messages = m_peer.m_peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].m_id, 14);
    EXPECT_EQ(messages[0].m_data, code);
    EXPECT_EQ(messages[1].m_id, 15);
    EXPECT_EQ(m_reporter.ids, std::vector<int>{29456}) << "the restart warning, waited for";

    // A wrong key shows in the first check words; damage in the second block's check words is
    // found there. Neither sends anything.
    Bytes twoBlocks(1500);
    for (size_t i = 0; i < twoBlocks.size(); ++i)
        twoBlocks[i] = static_cast<uint8_t>(i * 7 + 3);
    std::string damaged = ScrambledFile(twoBlocks, 4711);
    damaged[1124 + 40] ^= 0x01;
    const std::pair<std::string, int> refused[] = {{ScrambledFile(code, 4712), 28680}, {damaged, 28682}};
    m_singleThread = true;
    for (const auto& [file, id] : refused) {
        TempFolder::Write(m_folder.Path("Ctrlv212.$cc"), file);
        m_reporter.ids.clear();
        m_downloaded.clear();
        Commands().Run(cmd::DownloadCode);
        EXPECT_EQ(m_reporter.ids, std::vector<int>{id});
        EXPECT_TRUE(m_downloaded.empty());
    }
    // The same two-block file undamaged goes out whole.
    TempFolder::Write(m_folder.Path("Ctrlv212.$cc"), ScrambledFile(twoBlocks, 4711));
    Commands().Run(cmd::DownloadCode);
    EXPECT_EQ(m_downloaded, twoBlocks);
}

// The OPC server is programmed over its own channel, with or without a default channel.
TEST_F(ControllerCommandsTest, OPCServerProgrammingGoesOverTheServersChannel)
{
    m_singleThread = true;
    Commands().ProgramOPCServer(m_peer.m_channel, "/tmp/OPCDef.tmp");
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28762});
    EXPECT_FALSE(m_started);

    m_singleThread = false;
    m_hasChannel = false;
    m_reporter.ids.clear();
    Commands().ProgramOPCServer(m_peer.m_channel, "/tmp/OPCDef.tmp");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(m_started);
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28776}) << "no server process wired: none found";
}

// The analysis needs the network's master; the thread gets a copy of the network.
TEST_F(ControllerCommandsTest, NetworkAnalysisAsksForTheMasterAndPostsACopyOfTheNetwork)
{
    CBroadcastNetwork network("Plant");
    network.m_networkId = 0x030201;
    CSchemaNodeItem boiler("/w/boiler.scm"), pump("/w/pump.scm");
    for (CSchemaNodeItem* node : {&boiler, &pump}) {
        node->JoinNetwork(&network);
        network.AddMember(node);
    }
    pump.SetStationId(&network, 6);

    Commands().AnalyzeNetwork(network);
    EXPECT_EQ(m_prompts.m_shown.back(), "info:You must download a schema to the network before performing the network "
                                        "analysis (no master station has been defined yet.)");
    EXPECT_FALSE(m_started);

    pump.SetStationType(&network, static_cast<uint8_t>(StationType::Master));
    m_prompts.m_answers = {false};
    Commands().AnalyzeNetwork(network);
    EXPECT_EQ(m_prompts.m_shown.back().rfind("ask:Please make sure your serial communications cable is attached to the "
                                             "network master  before proceeding.  The master station is pump (station #6).",
                                             0),
              0u);
    EXPECT_FALSE(m_started);

    m_singleThread = true;
    Commands().AnalyzeNetwork(network);
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28762});
    m_singleThread = false;

    m_prompts.m_answers = {true};
    m_peer.m_peer.SetReply(40, {});
    Commands().AnalyzeNetwork(network);
    network.SetName("Renamed while queued");
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_FALSE(m_peer.m_peer.Messages().empty());
    EXPECT_EQ(m_peer.m_peer.Messages()[0].m_id, 39);
}

// The export's checks run in order and each refusal stops the ones after it; a prepared job goes
// to the framed link or, posted, to the controller.
TEST_F(ControllerCommandsTest, ExportChecksRunInOrderAndThePreparedJobGoesWhereTheModeSays)
{
    struct Case
    {
        const char* m_name;
        bool m_simulating;
        bool m_unlocked;
        bool m_generators;
        bool m_stationChosen;
        bool m_singleThread;
        std::vector<int> m_reported;
        std::vector<std::string> m_events;
    };
    const Case cases[] = {
        {"simulating", true, false, true, false, false, {28734}, {}},
        {"password refused", false, false, true, true, false, {}, {"unlock"}},
        {"generators", false, true, true, true, false, {28689}, {"unlock"}},
        {"station cancelled", false, true, false, false, false, {}, {"unlock", "station"}},
        {"single-thread", false, true, false, true, true, {},
         {"unlock", "station", "clear", "refresh", "prepare, import", "link export, import"}},
    };
    CSchemaNodeItem station("/plant/boiler.scm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_singleThread = c.m_singleThread;
        m_reporter.ids.clear();
        m_events.clear();
        CControllerCommands::ExportSource source;
        source.m_isSimulating = [&] { return c.m_simulating; };
        source.m_unlock = [&] {
            m_events.push_back("unlock");
            return c.m_unlocked;
        };
        source.m_hasGenerators = [&] { return c.m_generators; };
        source.m_chooseStation = [&](CNodeItem*& node) {
            m_events.push_back("station");
            node = &station;
            return c.m_stationChosen;
        };
        source.m_clearMessages = [&] { m_events.push_back("clear"); };
        source.m_refreshNetworks = [&](CNodeItem& node) {
            EXPECT_EQ(&node, &station);
            m_events.push_back("refresh");
        };
        source.m_prepare = [&](CNodeItem* node, SchemaExportJob& job) {
            EXPECT_EQ(node, &station);
            m_events.push_back(job.m_enableImport ? "prepare, import" : "prepare");
            return true;
        };
        Commands().ExportSchema(true, source);
        EXPECT_EQ(m_reporter.ids, c.m_reported);
        EXPECT_EQ(m_events, c.m_events);
        EXPECT_FALSE(m_started);
    }

    // Multi-thread: the job is posted and the export starts with the version query; a controller
    // older than the schema needs refuses it before anything is erased.
    m_singleThread = false;
    m_reporter.ids.clear();
    m_peer.m_peer.SetVersion(100);
    CControllerCommands::ExportSource source;
    source.m_prepare = [](CNodeItem* node, SchemaExportJob& job) {
        EXPECT_EQ(node, nullptr);
        EXPECT_FALSE(job.m_enableImport);
        job.m_requiredVersion = 210;
        return true;
    };
    EXPECT_EQ(Commands().ExportSchema(false, source), 0);
    EXPECT_TRUE(m_started);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28738});
    EXPECT_TRUE(m_peer.m_peer.Messages().empty());

    // A failed preparation posts nothing.
    m_reporter.ids.clear();
    source.m_prepare = [](CNodeItem*, SchemaExportJob&) { return false; };
    EXPECT_EQ(Commands().ExportSchema(false, source), 1);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(m_reporter.ids.empty());
}

// Single-thread: the framed link's schema file completes the import at once, a failure completes
// nothing. Multi-thread: the import is posted and the thread's completion comes back through the
// host on this (the user-interface) thread.
TEST_F(ControllerCommandsTest, ImportCompletesFromTheLinkOrThroughTheCommunicationThread)
{
    m_singleThread = true;
    EXPECT_EQ(Commands().Run(cmd::ImportSchema), 0);
    ASSERT_EQ(m_imported.size(), 1u);
    EXPECT_EQ(m_imported[0]->m_schemaFile, (Bytes{'s', 'c', 'm'}));
    EXPECT_FALSE(m_imported[0]->m_withExecution);
    m_linkImportResult = 28749;
    Commands().Run(cmd::ImportSchema);
    EXPECT_EQ(m_imported.size(), 1u);
    EXPECT_EQ(m_events, (std::vector<std::string>{"link import", "link import"}));
    EXPECT_FALSE(m_started);

    m_singleThread = false;
    m_imported.clear();
    m_host.SetImportHandler([this](std::unique_ptr<SchemaImportResult> result) {
        m_imported.push_back(std::move(result));
    });
    m_peer.m_peer.SetVersion(210);
    m_peer.m_peer.SetReply(13, {0, 'A', 'B', 'C', 'D', 'E', 'F'});
    m_peer.m_peer.SetReply(7, {'s', 'c', 'm'});
    m_peer.m_peer.SetReply(1, {1, 2, 3, 4});
    EXPECT_EQ(Commands().Run(cmd::ImportSchema), 0);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(m_imported.size(), 1u);
    EXPECT_EQ(m_imported[0]->m_schemaFile, (Bytes{'s', 'c', 'm'}));
}


// A station export opened its document hidden: nPromptSchemaSave and the answer to dialog 239
// decide whether the download date is saved and the choice remembered; the document is closed
// whatever happens, and the job is posted in each case.
TEST_F(ControllerCommandsTest, StationExportRecordsTheDownloadDateAsTheUserChose)
{
    using Answer = IUserPrompts::DownloadDateAnswer;
    struct Case
    {
        const char* m_name;
        int m_rule;
        Answer m_answer;
        bool m_singleThread;
        bool m_hidden;
        std::vector<std::string> m_events;
        int m_ruleAfter;
    };
    const Case cases[] = {
        {"ask, Yes, choice kept", 0, {true, 0}, false, true, {"prepare", "dialog 239", "save", "close"}, 0},
        {"ask, Yes, save from now on", 0, {true, 1}, false, true,
         {"prepare", "dialog 239", "preferences written", "save", "close"}, 1},
        {"ask, Yes, never save from now on", 0, {true, 2}, false, true,
         {"prepare", "dialog 239", "preferences written", "save", "close"}, 2},
        {"ask, No, choice changed", 0, {false, 2}, false, true, {"prepare", "dialog 239", "close"}, 0},
        {"ask, No", 0, {false, 0}, false, true, {"prepare", "dialog 239", "close"}, 0},
        {"always save", 1, {true, 2}, false, true, {"prepare", "save", "close"}, 1},
        {"never save", 2, {true, 1}, false, true, {"prepare", "close"}, 2},
        {"document was open", 0, {true, 1}, false, false, {"prepare"}, 0},
        {"single-thread", 0, {true, 1}, true, true, {"prepare", "link export", "close"}, 0},
    };
    m_peer.m_peer.SetVersion(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_promptSchemaSave = c.m_rule;
        m_prompts.m_downloadDateAnswer = c.m_answer;
        m_singleThread = c.m_singleThread;
        m_events.clear();
        m_reporter.ids.clear();
        CControllerCommands::ExportSource source;
        source.m_prepare = [this](CNodeItem*, SchemaExportJob& job) {
            m_events.push_back("prepare");
            // Older than the controller: the posted export stops at the version check.
            job.m_requiredVersion = 210;
            return true;
        };
        CControllerCommands::HiddenDocument hidden;
        hidden.m_save = [this] { m_events.push_back("save"); };
        hidden.m_close = [this] { m_events.push_back("close"); };
        EXPECT_EQ(Commands().ExportStation(false, source, c.m_hidden ? &hidden : nullptr), 0);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(m_events, c.m_events);
        EXPECT_EQ(m_promptSchemaSave, c.m_ruleAfter);
        EXPECT_EQ(m_reporter.ids, c.m_singleThread ? std::vector<int>{} : std::vector<int>{28738}) << "posted";
    }
    EXPECT_TRUE(m_peer.m_peer.Messages().empty());
}

// Every stop before the post closes the hidden document, asks nothing and saves nothing; without
// a default channel nothing is recorded as downloaded.
TEST_F(ControllerCommandsTest, StationExportStoppedEarlyClosesTheHiddenDocument)
{
    struct Case
    {
        const char* m_name;
        bool m_simulating;
        bool m_unlocked;
        bool m_generators;
        bool m_prepared;
        bool m_hasChannel;
        std::vector<int> m_reported;
    };
    const Case cases[] = {
        {"simulating", true, true, false, true, true, {28734}},
        {"password cancelled", false, false, false, true, true, {}},
        {"generators", false, true, true, true, true, {28689}},
        {"processing failed", false, true, false, false, true, {}},
        {"no default channel", false, true, false, true, false, {28765}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_hasChannel = c.m_hasChannel;
        m_events.clear();
        m_reporter.ids.clear();
        CControllerCommands::ExportSource source;
        source.m_isSimulating = [&] { return c.m_simulating; };
        source.m_unlock = [&] { return c.m_unlocked; };
        source.m_hasGenerators = [&] { return c.m_generators; };
        source.m_prepare = [&](CNodeItem*, SchemaExportJob&) { return c.m_prepared; };
        CControllerCommands::HiddenDocument hidden;
        hidden.m_save = [this] { m_events.push_back("save"); };
        hidden.m_close = [this] { m_events.push_back("close"); };
        EXPECT_NE(Commands().ExportStation(true, source, &hidden), 0);
        EXPECT_EQ(m_events, std::vector<std::string>{"close"});
        EXPECT_EQ(m_reporter.ids, c.m_reported);
        EXPECT_TRUE(m_prompts.m_shown.empty());
    }
    EXPECT_FALSE(m_started);
}


// While it lives, no regular file of this process can grow: a write fails as on a full disk, for
// root too.
class NoFileGrowth
{
public:
    NoFileGrowth()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileGrowth()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
};

// The network tables of a real preparation cannot be written: 28675, once, and nothing goes to
// the controller or stays behind in the private folder.
TEST_F(ControllerCommandsTest, AnExportTableThatCannotBeWrittenStopsTheExport)
{
    static const bool registered = [] {
        RegisterAllExecBlocks(TheExecBlockFactory());
        return true;
    }();
    (void)registered;
    CRecordingMessageSink sink;
    CSchemaDoc doc;
    doc.SetPathName("/plant/boiler.scm");
    BuildDelayRingSchema(doc, 3);
    CBroadcastNetwork network("Plant");
    network.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    CSchemaNodeItem station("/plant/boiler.scm");
    station.JoinNetwork(&network);
    network.AddMember(&station);

    CControllerCommands::ExportSource source;
    source.m_chooseStation = [&](CNodeItem*& node) {
        node = &station;
        return true;
    };
    source.m_prepare = [&](CNodeItem* node, SchemaExportJob& job) {
        const NoFileGrowth full;
        return CExportPreparation::PrepareExport(doc, doc.GetPathName(), node, job, 1'700'000'000);
    };
    EXPECT_NE(Commands().ExportSchema(false, source), 0);
    EXPECT_EQ(m_reporter.ids, std::vector<int>{CExportPreparation::kFileCreationError});
    EXPECT_FALSE(m_started);
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(PrivateTempFolder()))
        EXPECT_NE(entry.path().filename().string().rfind("job-", 0), 0u) << entry.path();

    // With room again the same export is posted (and refused by this old controller).
    m_peer.m_peer.SetVersion(1);
    source.m_prepare = [&](CNodeItem* node, SchemaExportJob& job) {
        return CExportPreparation::PrepareExport(doc, doc.GetPathName(), node, job, 1'700'000'000);
    };
    m_reporter.ids.clear();
    EXPECT_EQ(Commands().ExportSchema(false, source), 0);
    EXPECT_TRUE(m_started);
    network.RemoveMember(&station);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28738});
}

// Cancel in the progress dialog while an export waits on the controller, at several points of the
// sequence: the export ends without a box ("Could not send message." or any other), and the
// schema takes back the download date and the modified flag its preparation gave it. A schema the
// user edited meanwhile keeps its changes and its flag.
TEST_F(ControllerCommandsTest, ACancelledExportEndsQuietlyAndGivesTheDocumentBack)
{
    static const bool registered = [] {
        RegisterAllExecBlocks(TheExecBlockFactory());
        return true;
    }();
    (void)registered;
    CRecordingMessageSink sink;
    constexpr int64_t kEarlier = 1'600'000'000;
    constexpr int64_t kNow = 1'700'000'000;
    struct Case
    {
        const char* m_name;
        // Messages the controller takes before it falls silent.
        size_t m_answered;
        bool m_editedMeanwhile;
    };
    const Case cases[] = {
        {"waiting for the version", 0, false},
        {"waiting for the erase's confirmation", 1, false},
        {"waiting for the image's confirmation", 2, false},
        {"edited while it waited", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_reporter.ids.clear();
        m_prompts.m_shown.clear();
        m_peer.m_peer.SetSilent(false);
        // 1.79: no password asked; new enough for any schema.
        m_peer.m_peer.SetVersion(179);
        CSchemaDoc doc;
        doc.SetPathName("/plant/boiler.scm");
        BuildDelayRingSchema(doc, 3);
        doc.GetProperties().SetDownloadDate(kEarlier);
        doc.SetModifiedFlag(false);

        const size_t before = m_peer.m_peer.Messages().size();
        auto undo = std::make_shared<std::optional<CExportStampUndo>>();
        CControllerCommands::ExportSource source;
        source.m_prepare = [&](CNodeItem* node, SchemaExportJob& job) {
            undo->emplace(doc);
            const bool ready = CExportPreparation::PrepareExport(doc, doc.GetPathName(), node, job, kNow);
            if (ready)
                (*undo)->Prepared(doc);
            return ready;
        };
        source.m_onCancelled = [&doc, undo] { (*undo)->Undo(doc); };
        CSchemaNodeItem station("/plant/boiler.scm");
        source.m_chooseStation = [&](CNodeItem*& node) {
            node = &station;
            return true;
        };
        if (c.m_answered == 0)
            m_peer.m_peer.SetSilent(true);
        ASSERT_EQ(Commands().ExportSchema(false, source), 0)
            << ::testing::PrintToString(sink.m_texts) << ::testing::PrintToString(m_reporter.ids);
        EXPECT_EQ(doc.GetProperties().GetDownloadDate(), kNow);
        EXPECT_TRUE(doc.IsModified());
        if (c.m_answered > 0) {
            ASSERT_TRUE(m_peer.m_peer.WaitForMessages(before + c.m_answered, 5s));
            m_peer.m_peer.SetSilent(true);
        }
        // The thread is now waiting on a controller that does not answer.
        std::this_thread::sleep_for(100ms);
        m_dispatcher.RunPending();
        ASSERT_TRUE(m_progress.State().m_showCancel);
        if (c.m_editedMeanwhile) {
            doc.GetProperties().SetTitle("Boiler, edited");
            doc.SetModifiedFlag();
        }
        m_progress.Cancel();
        ASSERT_TRUE(RunUntilIdle());

        EXPECT_EQ(m_reporter.ids, std::vector<int>{});
        EXPECT_TRUE(m_prompts.m_shown.empty()) << m_prompts.m_shown.front();
        if (c.m_editedMeanwhile) {
            EXPECT_EQ(doc.GetProperties().GetDownloadDate(), kNow);
            EXPECT_TRUE(doc.IsModified());
        } else {
            EXPECT_EQ(doc.GetProperties().GetDownloadDate(), kEarlier);
            EXPECT_FALSE(doc.IsModified());
        }
        // The cancel was the export's own: the next operation runs as usual.
        m_peer.m_peer.SetSilent(false);
        m_peer.m_peer.SetReply(4, {0x39, 0x30, 0, 0});
        Commands().Run(cmd::QuerySerial);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(m_prompts.m_shown, (std::vector<std::string>{"info:Controller Serial Number:  12345"}));
    }
}

} // namespace
