#pragma once

#include <cstdint>
#include <string>

// What a broadcast operator publishes about its signal to the workspace node its schema stands
// at: the node fills in the station, network and message id.
struct NetworkBroadcastValues
{
    int32_t m_operatorId = 0;
    std::string m_name;     // qualified: the schema qualifier, '.', the operator's name
    uint8_t m_medium = 255; // 1 RS-232 (point-to-point), 0 RS-485 (multi-drop), 255 none
    int32_t m_latency = 1000;
    float m_map0 = 0.0f;
    float m_map100 = 100.0f;
    float m_initialValue = 0.0f;
    uint8_t m_kind = 1;
    uint8_t m_critical = 0;
    bool m_hmiDocument = false; // an HMI station is 126 on a point-to-point network, a schema 127
};
