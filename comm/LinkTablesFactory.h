#pragma once

#include "comm/LinkTables.h"

// Gives each channel's link state the real broadcast tables and network configuration, which
// read the files the application writes from the workspace's networks.
class CLinkTableFactory : public ILinkTableFactory
{
public:
    std::unique_ptr<ILinkBroadcastTable> CreateBroadcastTable(uint8_t ownStation) override;
    std::unique_ptr<ILinkNetworkConfig> CreateNetworkConfig(uint8_t ownStation) override;
};
