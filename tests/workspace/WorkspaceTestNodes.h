#pragma once

#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/HMINodeItem.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/SchemaNodeItem.h"

#include <memory>
#include <string>

// Small makers the workspace tests share.
inline std::shared_ptr<CBroadcastSignal> MakeSignal(const std::string& name, CBroadcastNetwork* network,
                                                    NetSignalKind kind = NetSignalKind::Analog)
{
    auto signal = std::make_shared<CBroadcastSignal>();
    signal->m_name = name;
    signal->m_kind = static_cast<uint8_t>(kind);
    signal->m_network = network;
    if (network)
        signal->m_medium = network->m_type;
    return signal;
}

// Joins the node to the network the way the dialogs do: the joining rules, then the member list.
inline void Join(CNodeItem& node, CBroadcastNetwork& network)
{
    node.JoinNetwork(&network);
    network.AddMember(&node);
}
