#pragma once

#include "comm/BroadcastTable.h"
#include "comm/NetworkConfig.h"

#include <cstdint>
#include <memory>
#include <span>

// Message 50, the network configuration a controller holds: a u32 point-to-point flag and a u32
// multi-drop flag, then for each network present (point-to-point first) its configuration, its
// non-critical broadcast table and its critical broadcast table, one after the other.
struct NetworkConfigMessage
{
    struct Network
    {
        CNetworkConfig m_config;
        CBroadcastTable m_nonCritical;
        CBroadcastTable m_critical;
    };

    std::unique_ptr<Network> m_pointToPoint;
    std::unique_ptr<Network> m_multiDrop;

    // 0, or 28749 when a section is damaged or the message ends inside one: then nothing of it
    // is kept.
    int Read(std::span<const uint8_t> bytes);
};
