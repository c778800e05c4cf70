/*
 * Looks up one of the job's two networks in the workspace, raises its version and rewrites its
 * files.
 */
#include "app/NetworkConflictResolution.h"

#include "app/ExportPreparation.h"

#include "comm/SchemaExportJob.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NetworkTypes.h"
#include "workspace/Workspace.h"

bool OverwriteStoredNetwork(CWorkspace& workspace, bool multiDrop, const SchemaExportJob& job)
{
    const auto id = multiDrop ? job.m_multiDropNetworkId : job.m_pointToPointNetworkId;
    if (!id)
        return false;
    const auto type = static_cast<uint8_t>(multiDrop ? NetworkType::MultiDrop : NetworkType::PointToPoint);
    CBroadcastNetwork* network = nullptr;
    // The type must match as well as the id. The first match ends the loop.
    for (int i = 0; i < workspace.GetNetworkCount() && !network; ++i)
        if (CBroadcastNetwork* candidate = workspace.GetNetwork(i);
            candidate && candidate->m_networkId == *id && candidate->m_type == type)
            network = candidate;
    if (!network)
        return false;
    // Raised before the files are written from the network; it stays raised if writing fails.
    network->BumpVersion();
    return CExportPreparation::WriteNetworkFiles(*network, multiDrop, job) == 0;
}
