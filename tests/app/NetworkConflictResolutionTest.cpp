// The Yes to an export's network conflict, on the workspace.
#include "app/NetworkConflictResolution.h"
#include "comm/BroadcastTable.h"
#include "comm/NetworkConfig.h"
#include "comm/SchemaExportJob.h"
#include "support/TempFolder.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NetworkTypes.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkConflictResolution, YesBumpsTheNetworkFoundByIdAndRewritesTheJobsFiles)
{
    TempFolder folder;
    CWorkspace workspace;
    CBroadcastNetwork plant("Plant");
    plant.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    // The job repeats this id and carries no index or name, so the id alone ties it to the
    // network.
    plant.m_networkId = 0x77;
    plant.m_version = 3;
    workspace.AddNetwork(plant);

    SchemaExportJob job;
    job.m_pointToPointNetworkId = 0x77;
    job.m_pointToPointBroadcastPath = folder.Path("ptb.cfg");
    job.m_pointToPointCriticalPath = folder.Path("ptc.cfg");
    job.m_pointToPointConfigPath = folder.Path("ptnet.cfg");
    // With false the job's point-to-point id and paths are used; version 3 becomes 4 in the
    // workspace, and the config file must carry the same 4.
    ASSERT_TRUE(OverwriteStoredNetwork(workspace, false, job));
    EXPECT_EQ(workspace.GetNetwork(0)->m_version, 4);
    CNetworkConfig written;
    // ReadFile gives 0 on success; asserting it keeps the checks below from running on a config
    // that was not loaded.
    ASSERT_EQ(written.ReadFile(job.m_pointToPointConfigPath), 0);
    EXPECT_EQ(written.GetNetworkId(), 0x77u);
    EXPECT_EQ(written.GetNetworkVersion(), 4);
    // No broadcast was added to the network, yet its critical file must still read back as a
    // table.
    CBroadcastTable table;
    EXPECT_EQ(table.ReadFile(job.m_pointToPointCriticalPath), 0);

    // Gone while the export waited, or of the other kind: answered as No, nothing changed.
    EXPECT_FALSE(OverwriteStoredNetwork(workspace, true, job));
    // No network in the workspace has id 0x78, as if it had been removed.
    job.m_pointToPointNetworkId = 0x78;
    EXPECT_FALSE(OverwriteStoredNetwork(workspace, false, job));
    EXPECT_EQ(workspace.GetNetwork(0)->m_version, 4);
}

} // namespace
