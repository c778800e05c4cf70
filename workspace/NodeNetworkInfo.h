#pragma once

#include "workspace/HeldChannel.h"
#include "workspace/NetworkTypes.h"

#include <cstdint>

class CBroadcastNetwork;

// One node's membership in one network. It may hold a channel of the channel manager, which it
// closes when its settings change and when it is destroyed.
class CNodeNetworkInfo
{
public:
    CNodeNetworkInfo() = default;
    // A copy holds no channel.
    CNodeNetworkInfo(const CNodeNetworkInfo& other);
    CNodeNetworkInfo& operator=(const CNodeNetworkInfo&) = delete;
    ~CNodeNetworkInfo();

    // The message id for the node's next digital signal (packing 16 to a message).
    uint8_t NextDigitalMessageId();
    void SetPort(uint8_t port);
    void SetChannelType(uint8_t type);
    void SetHardwareMode(uint8_t mode);
    // The channel to use: the default one for port 254, else one opened for this membership.
    std::optional<ChannelHandle> GetChannel();
    void CloseChannel();
    bool HoldsChannel() const { return m_channel.IsOpen(); }

    CBroadcastNetwork* m_network = nullptr;
    uint8_t m_stationId = 0;
    uint8_t m_stationType = 0;
    uint8_t m_lastDigitalMessageId = 0;
    uint8_t m_digitalBitCounter = netconst::kLastDigitalBit;
    int32_t m_masterRank = 0;
    uint8_t m_port = netconst::kDefaultPort;
    uint8_t m_hardwareMode = static_cast<uint8_t>(HardwareMode::RS485);
    uint8_t m_channelType = 0;

private:
    CHeldChannel m_channel;
};
