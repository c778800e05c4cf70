// The export and import sequences against the simulated controller, with network files and the
// controller's stored configuration built on the test side.
#include "app/CommOperationHost.h"
#include "app/NetworkConflictResolution.h"
#include "app/ProgressService.h"
#include "comm/SchemaExportJob.h"
#include "platform/Dispatcher.h"
#include "support/RecordingReporter.h"
#include "tests/app/FakeUserPrompts.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NetworkTypes.h"
#include "workspace/Workspace.h"
#include "support/BroadcastTableBytes.h"
#include "support/NetworkConfigBytes.h"
#include "support/TempFolder.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// These two tables are used both for the files on disk and for the reply that describes what the
// controller stores. The broadcast parts therefore match, and a conflict in these tests can only
// come from the network configuration.
const Bytes kTable = BroadcastTableBytes({{1, 1, 100, 50}});
const Bytes kCritical = BroadcastTableBytes({{2, 2, 5, 10}});

// The string is built from the two iterators so that zero bytes inside the tables are kept;
// building it from a character pointer would stop at the first one.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

// Message 50 with the point-to-point network stored in the controller.
Bytes StoredPointToPoint(const Bytes& config)
{
    // Two 32-bit words lead the reply, 1 and then 0, and the sections of a single network follow.
    // A reply of eight zero bytes, used further down, is the same start with no network after it.
    ByteBuilder b;
    b.u32(1).u32(0);
    Bytes bytes = b.bytes();
    for (const Bytes& section : {config, kTable, kCritical})
        bytes.insert(bytes.end(), section.begin(), section.end());
    return bytes;
}

// The network files, the schema file and a job naming them.
struct ExportFiles
{
    // The two configurations differ in id and version, so a mix-up of the two shows in the bytes
    // sent. The table files are shared by both networks.
    ExportFiles()
    {
        WriteBytes(m_folder.Path("ptnet.cfg"), NetworkConfigBytes(0x77, 3, 2));
        WriteBytes(m_folder.Path("mdnet.cfg"), NetworkConfigBytes(0x88, 1, 1));
        for (const char* name : {"ptb.cfg", "mdb.cfg"})
            WriteBytes(m_folder.Path(name), kTable);
        for (const char* name : {"ptc.cfg", "mdc.cfg"})
            WriteBytes(m_folder.Path(name), kCritical);
        TempFolder::Write(m_folder.Path("import.scm"), "schema file");
    }

    // Builds a job that passes every check by default, so that a test changes only what it is
    // about. The paths are filled in either way; it is the networks flag that decides whether the
    // files are sent, giving messages 20 and 6 without it and eight messages with it.
    std::unique_ptr<SchemaExportJob> Job(bool networks)
    {
        auto job = std::make_unique<SchemaExportJob>();
        job->m_schema = std::make_unique<CExecSchema>(2, 2);
        // The performance tests compare against these 10 ms: it is the second number in a warning
        // such as "dialog 218 12/10".
        job->m_schema->Image().loopTimeMs = 10;
        job->m_requiredVersion = 100;
        job->m_hasNetworks = networks;
        job->m_pointToPointConfigPath = m_folder.Path("ptnet.cfg");
        job->m_multiDropConfigPath = m_folder.Path("mdnet.cfg");
        job->m_pointToPointBroadcastPath = m_folder.Path("ptb.cfg");
        job->m_multiDropBroadcastPath = m_folder.Path("mdb.cfg");
        job->m_pointToPointCriticalPath = m_folder.Path("ptc.cfg");
        job->m_multiDropCriticalPath = m_folder.Path("mdc.cfg");
        job->m_schemaFilePath = m_folder.Path("import.scm");
        return job;
    }

    // Jobs hold only paths into this folder, not its contents, so it has to exist until the export
    // that reads them has ended.
    TempFolder m_folder;
};

// The bases are destroyed in reverse order, so the folder goes before the rig with its thread. A
// test therefore waits until the thread is idle before it returns.
struct ExportRig : CommThreadRig, ExportFiles
{
    ExportRig()
    {
        // A controller without an export password.
        m_peer.m_peer.SetReply(13, {0, 'A', 'B', 'C', 'D', 'E', 'F'});
    }

    // Hands the job over to the thread and waits for the operation to end, so the log and the
    // controller's messages are complete when it returns. A time-out makes the assertion leave
    // this helper only; the calling test carries on with its own checks.
    void Export(std::unique_ptr<SchemaExportJob> job)
    {
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = m_peer.m_channel;
        request->m_export = std::move(job);
        m_thread.Post(CommOperation::ExportSchema, std::move(request));
        ASSERT_TRUE(WaitIdle(std::chrono::milliseconds(30000)));
    }
};

TEST(CommThreadExport, VersionsDecidePasswordAndRefusal)
{
    {
        ExportRig rig;
        rig.m_peer.m_peer.SetVersion(179);
        rig.Export(rig.Job(false));
        EXPECT_EQ(rig.MessageIds(), (Bytes{20, 6}));
        // The headers are searched because requests that the controller answers, such as 13 or 50,
        // do not show in the list of message ids. The fourth byte of a header is the message id.
        for (const auto& header : rig.m_peer.m_peer.Headers())
            EXPECT_NE(header[3], 13) << "no password asked of a 1.79 controller";
        // The image sent is the one written for this controller's version.
        CExecSchema expected(2, 2);
        // The job sets the loop time but no controller version, so the export has to write 179
        // into the image itself before saving it. Message 1 is the image, after the erase.
        expected.Image().loopTimeMs = 10;
        expected.Image().controllerVersion = 179;
        EXPECT_EQ(rig.m_peer.m_peer.Messages()[1].m_data, expected.SaveToBuffer());
    }
    {
        ExportRig rig;
        rig.m_peer.m_peer.SetVersion(200);
        auto job = rig.Job(false);
        // The schema needs 2.10 and the controller runs 2.00. The refusal has to come before
        // message 20, or the controller would lose its schema and get none in return.
        job->m_requiredVersion = 210;
        rig.Export(std::move(job));
        EXPECT_TRUE(rig.MessageIds().empty()) << "refused before the erase";
        EXPECT_EQ(rig.m_host.Log().back(), "error 28738");
    }
}

// Only the same network at the same non-zero version that differs is a conflict; No aborts
// before the erase, Yes lets the files go.
TEST(CommThreadExport, StoredNetworksAreReconciledBeforeTheErase)
{
    // The full sequence when networks go along: the erase first, the image last and the network
    // files between them. Position 3, message 51, carries the point-to-point configuration.
    const Bytes all = {20, 24, 16, 51, 22, 17, 23, 6};
    struct Case
    {
        const char* m_name;
        Bytes m_stored;
        bool m_yes;
        bool m_asks;
        Bytes m_messages;
    };
    // The job's file has id 0x77 and version 3. Only the last two rows match both and still differ
    // in content, through the fourth argument, so only they ask. The version 0 row differs by the
    // same byte and must stay quiet.
    const Case cases[] = {
        {"foreign id", NetworkConfigBytes(0x99, 3, 2), false, false, all},
        {"version 0", NetworkConfigBytes(0x77, 0, 2, 1), false, false, all},
        {"same", NetworkConfigBytes(0x77, 3, 2), false, false, all},
        {"one attribute byte, No", NetworkConfigBytes(0x77, 3, 2, 1), false, true, {}},
        {"one attribute byte, Yes", NetworkConfigBytes(0x77, 3, 2, 1), true, true, all},
    };
    for (const Case& c : cases) {
        ExportRig rig;
        rig.m_peer.m_peer.SetReply(50, StoredPointToPoint(c.m_stored));
        // The answer is set beforehand because the question comes up on the communications thread
        // while the export runs.
        rig.m_host.ResolveConflicts(c.m_yes);
        rig.Export(rig.Job(true));
        const auto log = rig.m_host.Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "conflict point-to-point"), c.m_asks ? 1 : 0) << c.m_name;
        EXPECT_EQ(rig.MessageIds(), c.m_messages) << c.m_name;
        if (c.m_asks && !c.m_yes) {
            EXPECT_EQ(log.back(), "error 28752") << c.m_name;
        }
        // What arrives is the configuration from the job's file, not the stored one, also after a
        // Yes. The check is skipped for the row that sends nothing, where there is no fourth
        // message to look at.
        if (!c.m_messages.empty()) {
            EXPECT_EQ(rig.m_peer.m_peer.Messages()[3].m_data, NetworkConfigBytes(0x77, 3, 2)) << c.m_name;
        }
    }
}

TEST(CommThreadExport, PerformanceTestWarnsOfALoopTooShortAndImportInformationFollows)
{
    ExportRig rig;
    ByteBuilder resources;
    // Free volatile memory, free non-volatile memory and a maximum execution time of 12 ms, which
    // is above the loop time of 10.
    resources.u32(60'000).u32(200'000).u32(12);
    rig.m_peer.m_peer.SetReply(5, resources.bytes());
    auto job = rig.Job(false);
    job->m_testPerformance = true;
    job->m_enableImport = true;
    rig.Export(std::move(job));
    // The warning does not stop the export: 45 comes from the performance test and 11 follows with
    // the bytes of the schema file for a later import.
    EXPECT_EQ(rig.MessageIds(), (Bytes{20, 6, 45, 11}));
    EXPECT_EQ(rig.m_peer.m_peer.Messages()[3].m_data, (Bytes{'s', 'c', 'h', 'e', 'm', 'a', ' ', 'f', 'i', 'l', 'e'}));
    const auto log = rig.m_host.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "dialog 218 12/10"), log.end());
}

// The loop time the controller needs comes from its resources, read by the reply's layout: the
// maximum of a 12-byte reply and of a 44-byte one (whose fourth word on are thread times, not
// statistics), the average plus one and a half deviations of a 24- and a 56-byte one; only a
// need above the schema's 10 ms warns.
TEST(CommThreadExport, ResourcesGiveTheLoopTimeThePerformanceTestWarnsOf)
{
    constexpr uint32_t kRam = 60'000, kNonVolatile = 200'000;
    // Six thread times, the overhead and the processor time: busy threads, a 4250 ms clock.
    const std::vector<uint32_t> kThreads = {50, 10, 20, 30, 40, 5, 100, 4250};
    // Puts the thread words behind a head of three or six words, which gives 3 + 8 = 11 words (44
    // bytes) or 6 + 8 = 14 words (56 bytes).
    const auto with = [](std::vector<uint32_t> head, const std::vector<uint32_t>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case
    {
        const char* m_name;
        std::vector<uint32_t> m_words;
        const char* m_warning; // nullptr: none
    };
    // With statistics, 8 + 2 x 1.5 = 11 warns and 7 + 2 x 1.5 = 10 does not, as it only equals the
    // loop. The 99s would warn if the maximum counted there. In the 44-byte rows, reading the
    // thread times 10 and 20 as average and deviation would give 40 and a false warning.
    const Case cases[] = {
        {"12 bytes, maximum within the loop", {kRam, kNonVolatile, 9}, nullptr},
        {"12 bytes, maximum above the loop", {kRam, kNonVolatile, 12}, "dialog 218 12/10"},
        {"24 bytes, 8 + 2 x 1.5", {kRam, kNonVolatile, 0, 0, 8, 2}, "dialog 218 11/10"},
        {"24 bytes, 8 + 4 x 1.5", {kRam, kNonVolatile, 99, 0, 8, 4}, "dialog 218 14/10"},
        {"24 bytes, exactly the loop", {kRam, kNonVolatile, 99, 0, 7, 2}, nullptr},
        {"24 bytes, neither maximum nor minimum counts", {kRam, kNonVolatile, 99, 99, 4, 0}, nullptr},
        {"44 bytes, maximum within the loop", with({kRam, kNonVolatile, 9}, kThreads), nullptr},
        {"44 bytes, maximum above the loop", with({kRam, kNonVolatile, 13}, kThreads), "dialog 218 13/10"},
        {"56 bytes, statistics before the threads", with({kRam, kNonVolatile, 99, 1, 8, 2}, kThreads),
         "dialog 218 11/10"},
        {"56 bytes, statistics within the loop", with({kRam, kNonVolatile, 99, 1, 6, 2}, kThreads), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        ExportRig rig;
        ByteBuilder resources;
        for (uint32_t word : c.m_words)
            resources.u32(word);
        rig.m_peer.m_peer.SetReply(5, resources.bytes());
        auto job = rig.Job(false);
        job->m_testPerformance = true;
        rig.Export(std::move(job));
        const auto log = rig.m_host.Log();
        const auto warning = std::find_if(log.begin(), log.end(),
                                          [](const std::string& line) { return line.rfind("dialog 218", 0) == 0; });
        // The text streamed after a check is evaluated only if the check fails. In the branch
        // without a warning the iterator is therefore read only when it points at a real line.
        if (c.m_warning)
            EXPECT_TRUE(warning != log.end() && *warning == c.m_warning)
                << (warning == log.end() ? std::string("no warning") : *warning);
        else
            EXPECT_EQ(warning, log.end()) << *warning;
        for (const std::string& line : log)
            EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(rig.MessageIds(), (Bytes{20, 6, 45}));
    }
}

// Two exports queued at once each send their own network files, and each job's files go with it.
TEST(CommThreadExport, QueuedExportsSendTheirOwnFilesAndTakeThemAlong)
{
    ExportRig rig;
    // Eight zero bytes mean that no network is stored, so neither export stops for a question.
    rig.m_peer.m_peer.SetReply(50, {0, 0, 0, 0, 0, 0, 0, 0});
    const Bytes configs[] = {NetworkConfigBytes(0x77, 3, 2), NetworkConfigBytes(0x77, 4, 3)};
    std::vector<std::string> folders;
    for (const Bytes& config : configs) {
        auto job = rig.Job(true);
        // The job gets a folder of its own, and only its point-to-point configuration goes there.
        // The other files are still the rig's, which must survive both exports.
        ASSERT_TRUE(job->m_files.Create());
        job->m_pointToPointConfigPath = job->m_files.Path("PTNetConfig.tmp");
        WriteBytes(job->m_pointToPointConfigPath, config);
        // The folder's name is copied now, because the job is moved into the request below and is
        // out of reach afterwards.
        folders.push_back(job->m_files.Folder());
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = rig.m_peer.m_channel;
        request->m_export = std::move(job);
        rig.m_thread.Post(CommOperation::ExportSchema, std::move(request));
    }
    ASSERT_TRUE(rig.WaitIdle(std::chrono::milliseconds(30000)));
    const Bytes one = {20, 24, 16, 51, 22, 17, 23, 6};
    Bytes both = one;
    both.insert(both.end(), one.begin(), one.end());
    ASSERT_EQ(rig.MessageIds(), both);
    const auto messages = rig.m_peer.m_peer.Messages();
    EXPECT_EQ(messages[3].m_data, configs[0]);
    // The second export starts at index 8, so its configuration is at 8 + 3 = 11. Versions 3 and 4
    // tell the two apart; a shared file would show the same bytes twice.
    EXPECT_EQ(messages[one.size() + 3].m_data, configs[1]);
    // Each folder has to be gone once its export has ended, while the rig still exists; otherwise
    // every export would leave files behind.
    for (const std::string& folder : folders)
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// Cancel while the image is on its way ends the export silently, and the next operation finds
// the channel its own: its first transfer is not aborted by what the cancelled one left behind.
TEST(CommThreadExport, AnExportCancelledMidImageLeavesTheNextQueryWhole)
{
    ExportRig rig;
    const std::string definition = rig.m_folder.Path("definition.bin");
    WriteBytes(definition, Bytes(64 * 1024, 0x5A));
    auto job = rig.Job(false);
    // With no schema object the job sends the definition file as its image. 64 KiB is large enough
    // to take many packets, which leaves time to cancel in the middle.
    job->m_schema.reset();
    job->m_definitionPath = definition;
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = rig.m_peer.m_channel;
    request->m_export = std::move(job);
    rig.m_thread.Post(CommOperation::ExportSchema, std::move(request));
    // Counts packets and not messages: a header is recorded for each packet heard, while the
    // message list gets an entry only once a message is whole.
    const auto imagePackets = [&] {
        const auto headers = rig.m_peer.m_peer.Headers();
        return std::count_if(headers.begin(), headers.end(),
                             [](const Bytes& header) { return header.size() >= 4 && header[3] == 6; });
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (imagePackets() < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(imagePackets(), 3);
    // The controller goes silent before the cancel, so the image cannot complete while the abort
    // is under way and the transfer has to be given up.
    rig.m_peer.m_peer.SetSilent(true);
    rig.m_thread.RequestUserAbort();
    ASSERT_TRUE(rig.WaitIdle(std::chrono::milliseconds(5000)));
    EXPECT_EQ(rig.MessageIds(), Bytes{20}) << "the image never arrived whole";
    EXPECT_EQ(rig.m_host.Log().back(), "end");
    for (const std::string& line : rig.m_host.Log())
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;

    // The controller answers again before the next operation, so a failure of that query could
    // only come from what the cancelled export left behind.
    rig.m_peer.m_peer.SetSilent(false);
    rig.m_peer.m_peer.SetReply(56, {1, 2});
    rig.Post(CommOperation::QueryStationIds);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.m_host.Log().back(), "box RS232 Station ID: 1      RS485 Station ID: 2");
}

// The conflict's Yes goes to the user-interface thread, which finds the network by its id in the
// workspace as it is then: bumped, its files rewritten and sent; deleted while the export waited
// in the queue, the Yes counts as No and nothing is erased.
TEST(CommThreadExport, AConflictsYesSendsTheBumpedNetworkOrFailsWhenItWasDeleted)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "kept");
        // Work meant for the user-interface thread stays in this queue until RunPending is called,
        // so the test itself plays that thread and decides when the question is answered.
        CQueueDispatcher dispatcher;
        SetDispatcher(&dispatcher);
        RecordingReporter reporter;
        FakeUserPrompts prompts;
        prompts.m_answers = {true};
        CProgressService progress;
        CCommOperationHost host(prompts, progress, dispatcher);
        CWorkspace workspace;
        CBroadcastNetwork plant("Plant");
        plant.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
        plant.m_networkId = 0x77;
        plant.m_version = 3;
        workspace.AddNetwork(plant);
        host.SetNetworkResolver([&](bool multiDrop, const SchemaExportJob& job) {
            return OverwriteStoredNetwork(workspace, multiDrop, job);
        });
        ExportFiles files;
        ChannelOnPeer peer;
        peer.m_peer.SetReply(13, {0, 'A', 'B', 'C', 'D', 'E', 'F'});
        // Id and version match the workspace's network and one attribute byte differs, which is
        // what makes the export ask.
        peer.m_peer.SetReply(50, StoredPointToPoint(NetworkConfigBytes(0x77, 3, 2, 1)));
        {
            CCommThread thread(peer.m_manager, host, peer.m_monitor);
            // Declared after the communications thread object, so it is destroyed first: its
            // destructor requests the stop and joins before the object it runs on goes away.
            std::jthread runner([&](std::stop_token stop) { thread.Run(stop); });
            auto job = files.Job(true);
            job->m_pointToPointNetworkId = 0x77;
            auto request = std::make_unique<CommThreadRequest>();
            request->m_channel = peer.m_channel;
            request->m_export = std::move(job);
            thread.Post(CommOperation::ExportSchema, std::move(request));
            // The deletion is certain to come before the answer, however far the export has got,
            // because nothing in the dispatcher's queue runs until the loop below.
            if (deleted)
                workspace.RemoveNetwork("Plant");
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Waiting alone would not do: the export cannot go on until its question has been
            // handled here, so the loop keeps running the queue between short sleeps.
            while ((thread.HasOperationPending() || dispatcher.PendingCount() > 0) &&
                   std::chrono::steady_clock::now() < until) {
                dispatcher.RunPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_FALSE(thread.HasOperationPending());
            // Runs what the operation queued just before it ended, such as its error message,
            // before the results are looked at.
            dispatcher.RunPending();
        }
        ASSERT_EQ(prompts.m_shown.size(), 1u);
        EXPECT_EQ(prompts.m_shown[0].rfind("ask:", 0), 0u);
        Bytes ids;
        for (const auto& message : peer.m_peer.Messages())
            ids.push_back(message.m_id);
        if (deleted) {
            EXPECT_TRUE(ids.empty());
            EXPECT_EQ(reporter.ids, std::vector<int>{28752});
        } else {
            EXPECT_EQ(ids, (Bytes{20, 24, 16, 51, 22, 17, 23, 6}));
            // Version 3 has become 4, and the configuration is rebuilt from the workspace's
            // network: the third argument is 0 here, not the 2 of the file the job started with.
            EXPECT_EQ(peer.m_peer.Messages()[3].m_data, NetworkConfigBytes(0x77, 4, 0));
            EXPECT_EQ(workspace.GetNetwork(0)->m_version, 4);
            EXPECT_TRUE(reporter.ids.empty());
        }
        SetDispatcher(nullptr);
    }
}

TEST(CommThreadImport, VersionDecidesPasswordAndExecutionImage)
{
    // 179 and 180 are the two sides of the limit. Both controllers could answer the password
    // request and hold an execution image, so an empty image at 179 shows that the import did not
    // take it.
    for (uint16_t version : {uint16_t{179}, uint16_t{180}}) {
        CommThreadRig rig;
        rig.m_peer.m_peer.SetVersion(version);
        rig.m_peer.m_peer.SetReply(13, {0, 'A', 'B', 'C', 'D', 'E', 'F'});
        rig.m_peer.m_peer.SetReply(7, {'s', 'c', 'm'});
        rig.m_peer.m_peer.SetReply(1, {1, 2, 3, 4});
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = rig.m_peer.m_channel;
        request->m_import = std::make_unique<SchemaImportResult>();
        rig.m_thread.Post(CommOperation::ImportSchema, std::move(request));
        ASSERT_TRUE(rig.WaitIdle());
        auto imported = rig.m_host.TakeImported();
        ASSERT_NE(imported, nullptr) << version;
        EXPECT_EQ(imported->m_codeVersion, version);
        EXPECT_EQ(imported->m_schemaFile, (Bytes{'s', 'c', 'm'}));
        EXPECT_EQ(imported->m_execution, version >= 180 ? (Bytes{1, 2, 3, 4}) : Bytes{});
    }
    CommThreadRig empty;
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = empty.m_peer.m_channel;
    request->m_import = std::make_unique<SchemaImportResult>();
    empty.m_peer.m_peer.SetVersion(179);
    // An empty schema file counts as nothing to import: the host gets no result and the operation
    // ends with an error instead of handing over an empty schema.
    empty.m_peer.m_peer.SetReply(7, {});
    empty.m_thread.Post(CommOperation::ImportSchema, std::move(request));
    ASSERT_TRUE(empty.WaitIdle());
    EXPECT_EQ(empty.m_host.TakeImported(), nullptr);
    EXPECT_EQ(empty.m_host.Log().back(), "error 28749");
}

} // namespace
