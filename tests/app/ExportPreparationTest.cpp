// The export's preparation on a processed schema: the station identity in the compiled schema,
// the image copy, and the files it writes into the job's own folder.
#include "app/ExportPreparation.h"
#include "comm/BroadcastTable.h"
#include "comm/NetworkConfig.h"
#include "comm/SchemaExportJob.h"
#include "operators/MathOperators.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecSchema.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ProcessingFixtures.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NetworkTypes.h"
#include "workspace/SchemaNodeItem.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
// A fixed time handed to PrepareExport, so that the stamped download date can be compared exactly.
constexpr int64_t kNow = 1'700'000'000;

// Holds a processed schema that the tests export. The sink is declared before the document, so it
// is built first and destroyed last.
class ExportPreparationTest : public ::testing::Test
{
protected:
    ExportPreparationTest()
    {
        // The image copy is read back through the application's block factory.
        static const bool registered = [] {
            // The initializer of a static local runs once, so the blocks are registered a single
            // time although the fixture is built anew for every test.
            RegisterAllExecBlocks(TheExecBlockFactory());
            return true;
        }();
        (void)registered;
        m_doc.SetPathName("/plant/boiler.scm");
        BuildDelayRingSchema(m_doc, 3);
    }

    // Links both sides: the node learns of the network and the network of the node. The id and
    // type are then set per network, since one node can be in two networks with different
    // identities. The networks stay with the caller, who takes the node out again with
    // RemoveMember.
    static void Join(CNodeItem& node, CBroadcastNetwork& network, uint8_t id, uint8_t type)
    {
        node.JoinNetwork(&network);
        network.AddMember(&node);
        node.SetStationId(&network, id);
        node.SetStationType(&network, type);
    }

    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
};

TEST_F(ExportPreparationTest, WritesTheStationIdentityOfEachNetworkIntoTheCompiledSchema)
{
    CBroadcastNetwork serial("Serial");
    serial.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    serial.m_networkId = 0x21;
    CBroadcastNetwork bus("Bus");
    bus.m_type = static_cast<uint8_t>(NetworkType::MultiDrop);
    bus.m_networkId = 0x42;

    // Slot 0 of types and ids belongs to the point-to-point network and slot 1 to the multi-drop
    // one. A network the node has not joined shows kStationTypeNone with id 127, and the RS485
    // flag follows the multi-drop membership.
    struct Case
    {
        bool pointToPoint;
        bool multiDrop;
        uint8_t types[2];
        uint8_t ids[2];
        bool rs485;
    };
    const Case cases[] = {
        {false, false, {kStationTypeNone, kStationTypeNone}, {127, 127}, false},
        {true, false, {kStationTypeMaster, kStationTypeNone}, {5, 127}, false},
        {false, true, {kStationTypeNone, kStationTypeSlave}, {127, 9}, true},
        {true, true, {kStationTypeMaster, kStationTypeSlave}, {5, 9}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointToPoint << c.multiDrop);
        // A new node for each row, while the two networks serve all rows.
        CSchemaNodeItem node("/plant/boiler.scm");
        if (c.pointToPoint)
            Join(node, serial, 5, kStationTypeMaster);
        if (c.multiDrop)
            Join(node, bus, 9, kStationTypeSlave);
        SchemaExportJob job;
        ASSERT_TRUE(CExportPreparation::PrepareExport(m_doc, m_doc.GetPathName(), &node, job, kNow));
        // In the third row the node joins the bus alone, as slave 9: slot 0 must read none and
        // 127, slot 1 slave and 9.
        for (int network = 0; network < 2; ++network) {
            EXPECT_EQ(job.m_schema->GetStationType(network), c.types[network]);
            EXPECT_EQ(job.m_schema->GetStationId(network), c.ids[network]);
        }
        EXPECT_EQ(job.m_schema->IsRS485Present(), c.rs485);
        EXPECT_EQ(job.m_hasNetworks, c.pointToPoint || c.multiDrop);
        // The point-to-point file is expected even when the node is on the bus alone, because a
        // station on either network gets the files of both kinds.
        EXPECT_EQ(fs::exists(job.m_pointToPointConfigPath), c.pointToPoint || c.multiDrop);
        // The node dies at the end of this pass and the networks live on. Without the removal the
        // next row would start with the old node still a member.
        if (c.pointToPoint)
            serial.RemoveMember(&node);
        if (c.multiDrop)
            bus.RemoveMember(&node);
    }
}

TEST_F(ExportPreparationTest, WithoutNodeOrImportTheJobCarriesTheImageCopyAndNoFiles)
{
    SchemaExportJob job;
    ASSERT_TRUE(CExportPreparation::PrepareExport(m_doc, m_doc.GetPathName(), nullptr, job, kNow));
    // The preparation changes the document itself: it stamps the date and marks it modified.
    EXPECT_EQ(m_doc.GetProperties().GetDownloadDate(), kNow);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(job.m_testPerformance);
    EXPECT_FALSE(job.m_hasNetworks);
    EXPECT_EQ(job.m_requiredVersion, m_doc.GetRequiredVersion());
    EXPECT_TRUE(job.m_schemaFilePath.empty());
    // With no node and no import there is nothing to write, so the job has no folder of its own.
    EXPECT_FALSE(job.m_files.Valid());

    // The copy is the document's image at the export version, and the document keeps that version.
    const CExecSchema& own = *m_doc.GetExecSchema();
    EXPECT_EQ(own.Image().controllerVersion, CExportPreparation::kExportImageVersion);
    EXPECT_EQ(job.m_schema->Image().controllerVersion, CExportPreparation::kExportImageVersion);
    // Byte for byte, but for the cell word: the copy counts the cells its blocks use.
    std::vector<uint8_t> copied = job.m_schema->SaveToBuffer();
    std::vector<uint8_t> original = own.SaveToBuffer();
    ASSERT_EQ(copied.size(), original.size());
    // Bytes 14 and 15 are indexed next, so the size checks are assertions that end the test before
    // an index can go out of range.
    ASSERT_GT(copied.size(), 16u);
    // Makes the cell word equal in both buffers, so the comparison below covers all the other
    // bytes.
    copied[14] = original[14];
    copied[15] = original[15];
    EXPECT_EQ(copied, original);
    // The job must own a separate schema, not point at the one inside the document.
    EXPECT_NE(job.m_schema.get(), &own);
}

// A station on one network gets all six network files: its network's, and an empty network (id 0,
// version 0) for the other kind. The schema file is written only with import enabled.
TEST_F(ExportPreparationTest, AStationOnOneNetworkGetsSixFilesAndTheSchemaFileOnlyWithImport)
{
    struct Case
    {
        const char* m_name;
        NetworkType m_type;
        bool m_enableImport;
    };
    const Case cases[] = {
        {"point-to-point, import", NetworkType::PointToPoint, true},
        {"multi-drop, no import", NetworkType::MultiDrop, false},
    };
    const char* names[] = {"PTBroadcast.tmp", "PTCriticalBroadcast.tmp", "PTNetConfig.tmp",
                           "MDBroadcast.tmp", "MDCriticalBroadcast.tmp", "MDNetConfig.tmp"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        const bool multiDrop = c.m_type == NetworkType::MultiDrop;
        CBroadcastNetwork network("Line");
        network.m_type = static_cast<uint8_t>(c.m_type);
        network.m_networkId = 0x21;
        network.m_version = 3;
        CSchemaNodeItem node("/plant/boiler.scm");
        Join(node, network, 5, kStationTypeMaster);
        // A schema of stored operators only, so that it can be written whole.
        CSchemaDoc doc;
        doc.SetPathName("/plant/empty.scm");
        // Declared outside the inner block so that the folder's path outlives the job and can be
        // checked once the job is gone.
        std::string folder;
        {
            SchemaExportJob job;
            job.m_enableImport = c.m_enableImport;
            ASSERT_TRUE(CExportPreparation::PrepareExport(doc, doc.GetPathName(), &node, job, kNow));
            folder = job.m_files.Folder();
            // The network's id goes into the field of its own kind; the field of the other kind
            // must stay zero.
            EXPECT_EQ(multiDrop ? job.m_multiDropNetworkId : job.m_pointToPointNetworkId, 0x21u);
            EXPECT_FALSE(multiDrop ? job.m_pointToPointNetworkId : job.m_multiDropNetworkId);
            // Listed in the same order as names: broadcast, critical and configuration file for
            // point-to-point, then the same three for multi-drop. The index arithmetic below
            // depends on this order.
            const std::string paths[] = {job.m_pointToPointBroadcastPath, job.m_pointToPointCriticalPath,
                                         job.m_pointToPointConfigPath,    job.m_multiDropBroadcastPath,
                                         job.m_multiDropCriticalPath,     job.m_multiDropConfigPath};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(fs::path(paths[i]), fs::path(folder) / names[i]);

            // The station's network, and the empty default network for the other kind.
            const int own = multiDrop ? 3 : 0;
            const int other = multiDrop ? 0 : 3;
            CNetworkConfig config;
            // ReadFile answers 0 on success. An assertion is used because the values below mean
            // nothing if the file could not be read.
            ASSERT_EQ(config.ReadFile(paths[own + 2]), 0);
            EXPECT_EQ(config.GetNetworkId(), 0x21u);
            EXPECT_EQ(config.GetNetworkVersion(), network.m_version);
            EXPECT_EQ(config.GetNodeCount(), 1);

            // The schema broadcasts nothing: four readable, empty tables.
            for (int i : {own, own + 1, other, other + 1}) {
                CBroadcastTable table;
                ASSERT_EQ(table.ReadFile(paths[i]), 0) << names[i];
                EXPECT_EQ(table.GetCount(), 0) << names[i];
            }
            CNetworkConfig emptyConfig;
            ASSERT_EQ(emptyConfig.ReadFile(paths[other + 2]), 0);
            EXPECT_EQ(emptyConfig.GetNetworkId(), 0u);
            EXPECT_EQ(emptyConfig.GetNetworkVersion(), 0);
            EXPECT_EQ(emptyConfig.GetNodeCount(), 0);

            if (c.m_enableImport) {
                // The schema file reads back as the document.
                EXPECT_EQ(fs::path(job.m_schemaFilePath), fs::path(folder) / "qst_11.tmp");
                CSchemaDoc imported;
                // Has to be read while the job lives, since the folder goes with it. Finding kNow
                // in the file also shows that the document is stamped before it is written out.
                imported.LoadFromFile(job.m_schemaFilePath);
                EXPECT_EQ(imported.GetObjectCount(), doc.GetObjectCount());
                EXPECT_EQ(imported.GetProperties().GetDownloadDate(), kNow);
            } else {
                EXPECT_TRUE(job.m_schemaFilePath.empty());
                EXPECT_FALSE(fs::exists(fs::path(folder) / "qst_11.tmp"));
            }
        }
        // The files go with the job.
        EXPECT_FALSE(fs::exists(folder));
        network.RemoveMember(&node);
    }
}

TEST_F(ExportPreparationTest, SchemaErrorsStopBeforeAnythingIsStamped)
{
    auto* a = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{300, 100});
    auto* b = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{500, 100});
    // The two operators feed each other, a closed loop that makes the preparation fail.
    ConnectOperators(m_doc, *a, 0, *b, 0);
    ConnectOperators(m_doc, *b, 0, *a, 0);
    // Building the loop changes the document, so the flag is cleared first; if it is set
    // afterwards, PrepareExport set it.
    m_doc.SetModifiedFlag(false);
    const int64_t created = m_doc.GetProperties().GetDownloadDate();
    SchemaExportJob job;
    // Import is on, so a schema file would be due if the preparation got that far. The failed call
    // must leave no schema and no folder in the job.
    job.m_enableImport = true;
    EXPECT_FALSE(CExportPreparation::PrepareExport(m_doc, m_doc.GetPathName(), nullptr, job, kNow));
    EXPECT_EQ(m_doc.GetProperties().GetDownloadDate(), created);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(job.m_schema);
    EXPECT_FALSE(job.m_files.Valid());
}

} // namespace
