#pragma once

#include <cstdint>
#include <functional>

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

    // The channel held, or one opened now with these settings (opened runs once on it); the
    // no-channel index when the open was refused.
    uint8_t Get(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId, uint8_t port,
                const std::function<void(uint8_t)>& opened = {});
    void Close();
    bool IsOpen() const { return m_open; }

private:
    uint8_t m_index = 0;
    bool m_open = false;
};
