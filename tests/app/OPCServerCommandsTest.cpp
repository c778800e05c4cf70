/*
 * Checks how the server commands process a server's networks and then either hand a definition
 * file to the communication side or write a configuration file. Both routes process first and stop
 * on errors, before any job is queued or any dialog is opened. The callbacks given to the commands
 * only record their arguments, so the tests read the outcome from the lists of jobs and message
 * ids, the message sink and the files on disk. The last test covers the route that merely starts
 * the server process.
 */
#include "app/OPCServerCommands.h"
#include "FakeUserPrompts.h"
#include "FakeWorkspaceShell.h"
#include "app/NumberedRecentFileList.h"
#include "app/PreferencesData.h"
#include "app/WorkerThreads.h"
#include "app/WorkspaceCommands.h"
#include "comm/IOPCServerProcess.h"
#include "platform/Dispatcher.h"
#include "platform/SettingsStore.h"
#include "support/FakeWorkspaceHost.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/OPCConfigurationFile.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Members are built in declaration order and destroyed in reverse, so the two command objects must
// stay below everything their constructor arguments refer to, and m_commands below
// m_workspaceCommands. m_bus and m_server only point at objects reached through m_ws.
class OPCServerCommandsTest : public ::testing::Test
{
protected:
    // The save dialog is replaced by a callback that counts its calls and returns m_savePath; an
    // empty optional plays the user cancelling. The last argument, left empty here, is where
    // another test supplies a folder for the definition file.
    OPCServerCommandsTest()
        : m_recent(0, "Recent Workspace List", "Workspace%d", 4, 30),
          m_workspaceCommands({m_ws, m_prefs, m_settings, m_prompts, m_shell,
                               [this](int id) { m_reported.push_back(id); }, &m_recent, [] {}}),
          m_commands({m_workspaceCommands,
                      m_prefs,
                      m_prompts,
                      [this](int id) { m_reported.push_back(id); },
                      [this](OPCProgramJob job) { m_jobs.push_back(job); },
                      [this] {
                          ++m_dialogs;
                          return m_savePath;
                      },
                      {}})
    {
        CBroadcastNetwork bus("Bus");
        // The network is fetched back from the workspace because the local bus ends with this
        // constructor.
        m_bus = m_ws.GetNetwork(m_ws.AddNetwork(bus));
        m_server = static_cast<COPCServerNodeItem*>(
            m_ws.GetNode(m_ws.AddNode(std::make_unique<COPCServerNodeItem>())));
        m_server->m_name = "Plant";
        // Membership is recorded on both sides: the server joins the network, and the network
        // lists the server.
        m_server->JoinNetwork(m_bus);
        m_bus->AddMember(m_server);
        AddSignal("Plant.Flow");
    }

    // Names are not checked here, so repeating a name makes the duplicate that processing must
    // report as an error. The constructor has already used "Plant.Flow".
    void AddSignal(const std::string& name)
    {
        auto signal = std::make_shared<CBroadcastSignal>();
        signal->m_name = name;
        signal->m_network = m_bus;
        signal->m_medium = m_bus->m_type;
        m_server->AddBroadcastSignal(signal);
    }

    TempFolder m_folder;
    CWorkspace m_ws;
    CPreferencesData m_prefs;
    CMemorySettingsStore m_settings;
    FakeUserPrompts m_prompts;
    FakeWorkspaceShell m_shell;
    // Neither the channels nor the sink is passed to the commands, yet the tests read the opened
    // channels and the message texts from them.
    FakeNetworkChannels m_channels;
    CRecordingMessageSink m_sink;
    CNumberedRecentFileList m_recent;
    std::vector<int> m_reported;
    std::vector<OPCProgramJob> m_jobs;
    std::optional<std::string> m_savePath;
    int m_dialogs = 0;
    CWorkspaceCommands m_workspaceCommands;
    COPCServerCommands m_commands;
    CBroadcastNetwork* m_bus = nullptr;
    COPCServerNodeItem* m_server = nullptr;
};

TEST_F(OPCServerCommandsTest, ProgrammingWritesAHeaderlessDefinitionPerRequestAndHandsItOver)
{
    // Processing alone leaves an unranked station as it is; programming ranks the networks.
    m_server->SetMasterRank(m_bus, 0);
    m_server->SetStationType(m_bus, static_cast<uint8_t>(StationType::None));
    m_commands.ProcessServer(*m_server);
    EXPECT_EQ(m_server->GetMasterRank(m_bus), 0);
    ASSERT_TRUE(m_commands.ProgramServer(*m_server));
    EXPECT_NE(m_server->GetMasterRank(m_bus), 0);
    // A second request for the same server must get its own path, so that it does not overwrite
    // the definition belonging to the first job.
    ASSERT_TRUE(m_commands.ProgramServer(*m_server));
    ASSERT_EQ(m_jobs.size(), 2u);
    EXPECT_NE(m_jobs[0].m_definitionPath, m_jobs[1].m_definitionPath);
    const std::filesystem::path path = m_jobs[0].m_definitionPath;
    EXPECT_EQ(path.filename(), "OPCDef.tmp");
    struct stat st
    {
    };
    // Going up twice from the file passes its own folder and reaches the enclosing one; the mask
    // 077 picks out the group and other permission bits, which must all be clear.
    ASSERT_EQ(::stat(path.parent_path().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u); // inside the private temporary folder

    std::vector<uint8_t> expected;
    // Built after programming, so the records reflect the ranks that programming has just
    // assigned.
    ASSERT_TRUE(EncodeOPCNetworkRecords(m_server->BuildNetworkRecords(), expected));
    const std::string stored = TempFolder::Read(path);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), expected);
    EXPECT_EQ(stored[0], 1); // the record count opens it: no file header
    // Addressed through the server's own channel, opened for station 126.
    ASSERT_TRUE(m_jobs[0].m_channel);
    EXPECT_EQ(m_channels.m_opens.back().stationId, 126);
    EXPECT_EQ(m_sink.m_texts.front(), "Updating broadcast network:  Bus");
    EXPECT_EQ(m_sink.m_texts.back(), "Processing Summary: 0 error(s), 0 warning(s)");
}

TEST_F(OPCServerCommandsTest, SingleThreadModeProcessingErrorsAndUnwritableFoldersStopProgramming)
{
    // Thread mode 0 is refused before processing starts: one message id is reported and the sink
    // stays empty.
    m_prefs.m_defaultCommThreadMode = 0;
    EXPECT_FALSE(m_commands.ProgramServer(*m_server));
    EXPECT_EQ(m_reported, std::vector<int>{28762});
    EXPECT_TRUE(m_sink.m_texts.empty());

    m_prefs.m_defaultCommThreadMode = 1;
    m_reported.clear();
    // This instance gets a folder that does not exist. Processing succeeds, so the failure comes
    // from writing the definition, and no job may be queued for it.
    COPCServerCommands nowhere({m_workspaceCommands,
                                m_prefs,
                                m_prompts,
                                [this](int id) { m_reported.push_back(id); },
                                [this](OPCProgramJob job) { m_jobs.push_back(job); },
                                {},
                                [this] { return m_folder.Path("missing/folder"); }});
    EXPECT_FALSE(nowhere.ProgramServer(*m_server));
    EXPECT_EQ(m_reported, std::vector<int>{28675});

    AddSignal("Plant.Flow"); // a duplicate: an error
    m_reported.clear();
    EXPECT_FALSE(m_commands.ProgramServer(*m_server));
    EXPECT_FALSE(m_commands.CreateConfigurationFile(*m_server));
    EXPECT_TRUE(m_jobs.empty());
    // Processing errors show up in the summary text only; no message id is reported for them.
    EXPECT_TRUE(m_reported.empty());
    // The dialog is not reached, so the user is never asked to name a file that could not be
    // written.
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_EQ(m_sink.m_texts.back(), "Processing Summary: 1 error(s), 0 warning(s)");
}

TEST_F(OPCServerCommandsTest, ConfigurationFileIsWrittenWhereChosenOrSaysWhyNot)
{
    // Cancelling returns false after the dialog has been shown once.
    m_savePath.reset();
    EXPECT_FALSE(m_commands.CreateConfigurationFile(*m_server));
    EXPECT_EQ(m_dialogs, 1);

    m_savePath = m_folder.Path("plant.dat");
    ASSERT_TRUE(m_commands.CreateConfigurationFile(*m_server));
    std::vector<uint8_t> expected;
    // The saved file uses the configuration file encoding, unlike the bare network records handed
    // over for programming.
    ASSERT_TRUE(EncodeOPCConfigurationFile(m_server->BuildNetworkRecords(), expected));
    const std::string stored = TempFolder::Read(*m_savePath);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), expected);

    m_savePath = m_folder.Path("no/such/plant.dat");
    EXPECT_FALSE(m_commands.CreateConfigurationFile(*m_server));
    ASSERT_FALSE(m_prompts.m_shown.empty());
    // The message must contain the chosen path, so the user can see which file failed.
    EXPECT_NE(m_prompts.m_shown.back().find(*m_savePath), std::string::npos) << m_prompts.m_shown.back();
}

// Stands in for the real server process. Launching always succeeds, so the two flags alone decide
// whether the server's path is found and whether it becomes ready.
class ScriptedServer : public IOPCServerProcess
{
public:
    bool FindOPCServerPath(std::string& path) override
    {
        path = "/opt/server";
        return m_registered;
    }
    bool LaunchProgram(const std::string&) override { return true; }
    bool WaitForOPCServerReady(unsigned, std::stop_token) override { return m_ready; }
    bool m_registered = true;
    bool m_ready = true;
};

TEST_F(OPCServerCommandsTest, WithoutTheCommunicationThreadTheServerIsStartedAndTheUserToldNothingWasSent)
{
    CQueueDispatcher dispatcher;
    SetDispatcher(&dispatcher);
    RecordingReporter reporter;
    // Unregistered, the server cannot be found and an error id is reported. Registered and ready,
    // it starts, and the single message must contain "not", because the job itself was not sent.
    // The failing pass comes first, while the shared reporter is still empty.
    for (const bool registered : {false, true}) {
        auto server = std::make_shared<ScriptedServer>();
        server->m_registered = registered;
        server->m_ready = registered;
        CWorkerThreads workers;
        m_sink.m_texts.clear();
        COPCServerCommands::StartServerOnly(workers, server)(OPCProgramJob{"/tmp/x/OPCDef.tmp", {}});
        // Waits up to 500 times 10 ms, about 5 seconds, for the worker to queue its result, and
        // leaves as soon as something is pending.
        for (int i = 0; i < 500 && dispatcher.PendingCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Joining before draining means that the worker can add nothing afterwards; the queued
        // result then runs on this thread.
        workers.StopAndJoinAll();
        dispatcher.RunPending();
        if (registered) {
            ASSERT_EQ(m_sink.m_texts.size(), 1u);
            EXPECT_NE(m_sink.m_texts[0].find("not"), std::string::npos);
        } else {
            EXPECT_EQ(reporter.ids, std::vector<int>{28776});
        }
    }
    // The dispatcher is a local object, so it is unregistered before it goes out of scope.
    SetDispatcher(nullptr);
}

} // namespace
