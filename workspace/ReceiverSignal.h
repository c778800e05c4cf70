#pragma once

#include "workspace/NetworkTypes.h"

#include <cstdint>
#include <string>

class CBroadcastNetwork;

// One signal an OPC-server node receives. Held in memory only: the workspace file keeps none.
class CReceiverSignal
{
public:
    std::string m_signalName;
    std::string m_nodeTitle;
    int32_t m_maxDeadTime = 1000;
    uint8_t m_medium = static_cast<uint8_t>(CommMedium::None);
    int32_t m_receiverKind = 1;
    CBroadcastNetwork* m_network = nullptr;
};
