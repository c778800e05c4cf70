#pragma once

#include <string>

class CNodeItem;
class CWorkspace;
class IHmiChannelControl;

// The workspace station an HMI run uses, taken when the run starts, so that the run's end
// releases that station's channels without asking the user which station again.
class CHmiStationRelease
{
public:
    CHmiStationRelease(const CWorkspace& workspace, CNodeItem& node);

    // Stops the broadcast polling and one pinging on the channel of the point-to-point network,
    // then closes the node's channels on its point-to-point and multi-drop networks. Nothing when
    // the node has left the workspace during the run (its channels went with it).
    void Release(IHmiChannelControl& channels) const;

private:
    const CWorkspace* m_workspace;
    CNodeItem* m_node;
    std::string m_fullName;
};
