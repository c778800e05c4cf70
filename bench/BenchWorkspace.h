#pragma once

// The benchmarks' large workspace: 200 nodes in 40 nested folders, 20 networks (every node on
// two) and 2,000 signals, each node's on its first network.
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/Folder.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <memory>
#include <string>

namespace benchws {
constexpr int kNodes = 200;
constexpr int kFolders = 40;
constexpr int kNetworks = 20;
constexpr int kSignalsPerNode = 10;

inline void Join(CNodeItem& node, CBroadcastNetwork& network)
{
    node.JoinNetwork(&network);
    network.AddMember(&node);
}

// Every node on two networks (20 networks of 20 members), its signals on its first network.
inline void BuildWorkspace(CWorkspace& ws)
{
    ws.SetPathName("/bench/plant/plant.qsw");
    for (int f = 0; f < kFolders; ++f) {
        CFolder folder;
        folder.m_name = "Folder " + std::to_string(f);
        ws.AddFolder(folder);
        if (f > 0)
            ws.GetFolder(f / 2)->AddChild(ws.GetFolder(f));
    }
    for (int n = 0; n < kNetworks; ++n) {
        CBroadcastNetwork network("Network " + std::to_string(n));
        ws.AddNetwork(network);
    }
    for (int i = 0; i < kNodes; ++i) {
        CNodeItem* node = ws.GetNode(
            ws.AddNode(std::make_unique<CSchemaNodeItem>("/bench/plant/s" + std::to_string(i) + ".scm")));
        ws.GetFolder(i % kFolders)->AddChild(node);
        Join(*node, *ws.GetNetwork(i % kNetworks));
        Join(*node, *ws.GetNetwork((i + 7) % kNetworks));
        for (int s = 0; s < kSignalsPerNode; ++s) {
            auto signal = std::make_shared<CBroadcastSignal>();
            signal->m_name = "s" + std::to_string(i) + ".B" + std::to_string(s);
            signal->m_kind = static_cast<uint8_t>(s % 2 ? NetSignalKind::Digital : NetSignalKind::Analog);
            signal->m_network = ws.GetNetwork(i % kNetworks);
            signal->m_medium = 0;
            node->AddBroadcastSignal(signal);
        }
    }
}

} // namespace benchws
