#pragma once

#include "comm/BroadcastTableOwner.h"
#include "comm/LinkTables.h"
#include "comm/NetworkConfig.h"

// A channel's network configuration: the real configuration, whose default file is named for
// the station that owns the channel's end of the line.
class CLinkNetworkConfig : public ILinkNetworkConfig, private IBroadcastTableOwner
{
public:
    explicit CLinkNetworkConfig(uint8_t ownStation);

    bool IsStationOnline(uint8_t station) const override;
    void CountError(uint8_t station) override;
    void ClearErrors(uint8_t station) override;
    uint16_t NetworkVersion() const override;
    uint32_t NetworkId() const override;
    std::vector<LinkNetworkNode> Nodes() const override;
    int ReadFile(const std::string& path) override;

    CNetworkConfig& Config() { return m_config; }
    const CNetworkConfig& Config() const { return m_config; }

private:
    uint8_t OwnStationId() const override { return m_ownStation; }

    const uint8_t m_ownStation;
    CNetworkConfig m_config;
};
