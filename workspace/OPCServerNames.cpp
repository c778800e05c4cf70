/*
 * Searches the workspace's nodes for another OPC server of the same name; the comparison is exact,
 * so names that differ in case are distinct.
 */
#include "workspace/OPCServerNames.h"

#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"

int CheckOPCServerName(const CWorkspace& workspace, const std::string& name, const CNodeItem* server)
{
    if (name.empty())
        return kOPCServerNameInUse;
    for (int i = 0; i < workspace.GetNodeCount(); ++i) {
        const CNodeItem* node = workspace.GetNode(i);
        // Skipping server itself lets a node keep its present name.
        if (node != server && node->GetKind() == NodeKind::OPCServer && node->m_name == name)
            return kOPCServerNameInUse;
    }
    return 0;
}
