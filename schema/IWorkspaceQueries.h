#pragma once

// What schema processing asks of the workspace node a schema stands at: the node's networks for
// the network operators' checks and the registration of broadcast signals. The workspace
// implements it; a schema outside any workspace is processed with no node, so that every
// network check fails and nothing is registered.
class IWorkspaceQueries
{
public:
    virtual ~IWorkspaceQueries() = default;
    // The node's point-to-point (RS-232) and multi-drop (RS-485) networks.
    virtual bool HasPointToPointNetwork() const = 0;
    virtual bool HasRS485Network() const = 0;
};
