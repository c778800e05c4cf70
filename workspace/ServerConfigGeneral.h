#pragma once

#include <string>

class CWorkspace;
class COPCServerNodeItem;

// The general page of an OPC-server node: its name and its own channel, as list indexes.
class CServerConfigGeneral
{
public:
    static constexpr int kPointToPointIndex = 0;
    static constexpr int kMultiDropIndex = 1;

    void LoadFromNode(const COPCServerNodeItem& node);
    // 0, or 28836 for an empty name or one another OPC server of the workspace has.
    int Check(const CWorkspace& workspace, const COPCServerNodeItem& node) const;
    void ApplyToNode(COPCServerNodeItem& node) const;

    std::string m_name;
    int m_portIndex = 0;
    int m_hardwareModeIndex = 0;
    // -1 when the stored byte matches neither choice: the node keeps it unless one is chosen.
    int m_channelTypeIndex = kPointToPointIndex;
};
