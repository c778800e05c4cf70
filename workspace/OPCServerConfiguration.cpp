/*
 * Loads the four pages from one server node and writes them back on Apply, which does not call
 * Check itself: the caller must do so first.
 */
#include "workspace/OPCServerConfiguration.h"

#include "workspace/OPCServerNodeItem.h"
#include "workspace/Workspace.h"

COPCServerConfiguration::COPCServerConfiguration(CWorkspace& workspace, COPCServerNodeItem& node)
    : m_workspace(workspace), m_node(node)
{
    m_general.LoadFromNode(node);
    m_networks.LoadFromNode(workspace, node);
    m_broadcasts.LoadFromNode(workspace, node);
    m_receivers.LoadFromNode(workspace, node);
}

int COPCServerConfiguration::Check() const
{
    return m_general.Check(m_workspace, m_node);
}

void COPCServerConfiguration::Apply()
{
    m_general.ApplyToNode(m_node);
    m_networks.ApplyToNode(m_node);
    m_broadcasts.ApplyToNode(m_node);
    m_receivers.ApplyToNode(m_node);
    // Set whatever the pages held, so an unchanged sheet marks the node too.
    m_node.m_modified = 1;
}
