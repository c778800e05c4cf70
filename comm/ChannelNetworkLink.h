#pragma once

#include "simulation/ExecNetworkLink.h"

class CChannelManager;
class ILinkBroadcastTable;

// The network blocks' view of the real networks: a channel's broadcast tables through its link
// state, and remote changes through the channel manager's remote sync. The application installs
// one over its channel manager (SetExecNetworkLink) before any simulation starts.
class CChannelNetworkLink final : public IExecNetworkLink
{
public:
    explicit CChannelNetworkLink(CChannelManager& channels) : m_channels(channels) {}

    bool ReadMessage(ExecChannelHandle channel, bool critical, uint8_t messageId,
                     ExecNetworkMessage& message) override;
    bool TestValueBit(ExecChannelHandle channel, bool critical, uint8_t messageId, int bit, bool& set) override;
    bool SetMessageValue(ExecChannelHandle channel, bool critical, uint8_t messageId, uint16_t value) override;
    bool SetValueBit(ExecChannelHandle channel, bool critical, uint8_t messageId, bool set, int bit) override;
    bool EnableMessage(ExecChannelHandle channel, bool critical, uint8_t messageId, bool enable) override;
    // A table is missing while it holds no message (no network file loaded for the channel).
    bool HasTable(ExecChannelHandle channel, bool critical) override;
    void SendRemoteSync(ExecChannelHandle channel, bool critical, uint8_t syncMessage, uint8_t messageId,
                        uint16_t value) override;

private:
    template <class Fn> bool WithTable(ExecChannelHandle channel, bool critical, Fn&& fn);

    CChannelManager& m_channels;
};
