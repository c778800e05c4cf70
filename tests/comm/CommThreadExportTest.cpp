// The export and import sequences against the simulated controller, with network files and the
// controller's stored configuration built on the test side.
#include "comm/SchemaExportJob.h"
#include "support/BroadcastTableBytes.h"
#include "support/NetworkConfigBytes.h"
#include "support/TempFolder.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kTable = BroadcastTableBytes({{1, 1, 100, 50}});
const Bytes kCritical = BroadcastTableBytes({{2, 2, 5, 10}});

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

// Message 50 with the point-to-point network stored in the controller.
Bytes StoredPointToPoint(const Bytes& config)
{
    ByteBuilder b;
    b.u32(1).u32(0);
    Bytes bytes = b.bytes();
    for (const Bytes& section : {config, kTable, kCritical})
        bytes.insert(bytes.end(), section.begin(), section.end());
    return bytes;
}

struct ExportRig : CommThreadRig
{
    ExportRig()
    {
        WriteBytes(m_folder.Path("ptnet.cfg"), NetworkConfigBytes(0x77, 3, 2));
        WriteBytes(m_folder.Path("mdnet.cfg"), NetworkConfigBytes(0x88, 1, 1));
        for (const char* name : {"ptb.cfg", "mdb.cfg"})
            WriteBytes(m_folder.Path(name), kTable);
        for (const char* name : {"ptc.cfg", "mdc.cfg"})
            WriteBytes(m_folder.Path(name), kCritical);
        TempFolder::Write(m_folder.Path("import.scm"), "schema file");
        // A controller without an export password.
        m_peer.m_peer.SetReply(13, {0, 'A', 'B', 'C', 'D', 'E', 'F'});
    }

    std::unique_ptr<SchemaExportJob> Job(bool networks)
    {
        auto job = std::make_unique<SchemaExportJob>();
        job->m_schema = std::make_unique<CExecSchema>(2, 2);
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

    void Export(std::unique_ptr<SchemaExportJob> job)
    {
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = m_peer.m_channel;
        request->m_export = std::move(job);
        m_thread.Post(CommOperation::ExportSchema, std::move(request));
        ASSERT_TRUE(WaitIdle(std::chrono::milliseconds(30000)));
    }

    TempFolder m_folder;
};

TEST(CommThreadExport, VersionsDecidePasswordAndRefusal)
{
    {
        ExportRig rig;
        rig.m_peer.m_peer.SetVersion(179);
        rig.Export(rig.Job(false));
        EXPECT_EQ(rig.MessageIds(), (Bytes{20, 6}));
        for (const auto& header : rig.m_peer.m_peer.Headers())
            EXPECT_NE(header[3], 13) << "no password asked of a 1.79 controller";
        // The image sent is the one written for this controller's version.
        CExecSchema expected(2, 2);
        expected.Image().loopTimeMs = 10;
        expected.Image().controllerVersion = 179;
        EXPECT_EQ(rig.m_peer.m_peer.Messages()[1].m_data, expected.SaveToBuffer());
    }
    {
        ExportRig rig;
        rig.m_peer.m_peer.SetVersion(200);
        auto job = rig.Job(false);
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
    const Bytes all = {20, 24, 16, 51, 22, 17, 23, 6};
    struct Case
    {
        const char* m_name;
        Bytes m_stored;
        bool m_yes;
        bool m_asks;
        Bytes m_messages;
    };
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
        rig.m_host.ResolveConflicts(c.m_yes);
        rig.Export(rig.Job(true));
        const auto log = rig.m_host.Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "conflict point-to-point"), c.m_asks ? 1 : 0) << c.m_name;
        EXPECT_EQ(rig.MessageIds(), c.m_messages) << c.m_name;
        if (c.m_asks && !c.m_yes) {
            EXPECT_EQ(log.back(), "error 28752") << c.m_name;
        }
        if (!c.m_messages.empty()) {
            EXPECT_EQ(rig.m_peer.m_peer.Messages()[3].m_data, NetworkConfigBytes(0x77, 3, 2)) << c.m_name;
        }
    }
}

TEST(CommThreadExport, PerformanceTestWarnsOfALoopTooShortAndImportInformationFollows)
{
    ExportRig rig;
    ByteBuilder resources;
    resources.u32(60'000).u32(200'000).u32(12);
    rig.m_peer.m_peer.SetReply(5, resources.bytes());
    auto job = rig.Job(false);
    job->m_testPerformance = true;
    job->m_enableImport = true;
    rig.Export(std::move(job));
    EXPECT_EQ(rig.MessageIds(), (Bytes{20, 6, 45, 11}));
    EXPECT_EQ(rig.m_peer.m_peer.Messages()[3].m_data, (Bytes{'s', 'c', 'h', 'e', 'm', 'a', ' ', 'f', 'i', 'l', 'e'}));
    const auto log = rig.m_host.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "dialog 218 12/10"), log.end());
}

TEST(CommThreadImport, VersionDecidesPasswordAndExecutionImage)
{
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
    empty.m_peer.m_peer.SetReply(7, {});
    empty.m_thread.Post(CommOperation::ImportSchema, std::move(request));
    ASSERT_TRUE(empty.WaitIdle());
    EXPECT_EQ(empty.m_host.TakeImported(), nullptr);
    EXPECT_EQ(empty.m_host.Log().back(), "error 28749");
}

} // namespace
