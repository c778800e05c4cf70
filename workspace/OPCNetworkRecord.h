#pragma once

#include "comm/BroadcastTable.h"

#include <cstdint>
#include <string>
#include <vector>

// One network as the local OPC server sees it: its identity, the server's place on it, its
// stations and the signals it carries. Built from an OPC-server node for each membership and
// written to the configuration file and the definition the server is programmed with.
struct OPCStationEntry
{
    std::string m_title;
    uint8_t m_stationId = 0;
    uint8_t m_masterRank = 0;
    uint8_t m_attribute = 0;
};

struct OPCSignalEntry
{
    std::string m_name; // without the qualifier
    uint8_t m_messageId = 0;
    uint8_t m_medium = 0;
    float m_map0 = 0.0f;
    float m_map100 = 0.0f;
    uint8_t m_digital = 0;
    uint8_t m_bitPosition = 0;
    int32_t m_deadTime = 0;
};

struct OPCSignalPair
{
    BroadcastEntry m_broadcast;
    OPCSignalEntry m_signal;
};

struct OPCNetworkRecord
{
    std::string m_networkName;
    uint32_t m_networkId = 0;
    uint16_t m_networkVersion = 0;
    uint8_t m_stationId = 0;
    uint8_t m_stationType = 0;
    uint8_t m_access = 0;
    uint8_t m_networkType = 0;
    uint8_t m_hardwareMode = 0;
    uint8_t m_port = 0;
    std::vector<OPCStationEntry> m_stations;
    std::vector<OPCSignalPair> m_nonCritical;
    std::vector<OPCSignalPair> m_critical;
};
