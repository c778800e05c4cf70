#pragma once

#include "comm/TransferRequest.h"

#include <cstdint>
#include <functional>
#include <optional>

// A channel of the channel manager that a membership or an OPC-server node holds: opened on
// first use, closed when its settings change and when its holder goes. An open that the channel
// manager refuses holds nothing, so a later close cannot close another holder's channel.
class CHeldChannel
{
public:
    CHeldChannel() = default;
    CHeldChannel(const CHeldChannel&) = delete;
    CHeldChannel& operator=(const CHeldChannel&) = delete;
    ~CHeldChannel() { Close(); }

    // The channel held, or one opened now with these settings (opened runs once on it); none
    // when the open was refused.
    std::optional<ChannelHandle> Get(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId,
                                     uint8_t port, const std::function<void(ChannelHandle)>& opened = {});
    void Close();
    bool IsOpen() const { return m_open; }

private:
    ChannelHandle m_channel = 0;
    bool m_open = false;
};
