#include "comm/MultiThreadProbe.h"

#include "comm/ChannelManager.h"

#include <chrono>

bool ProbeMultiThreadProtocol(CChannelManager& channels, ChannelHandle channel,
                              const std::function<void()>& waitHook)
{
    constexpr uint8_t kVersionId = 3;
    constexpr auto kSlice = std::chrono::milliseconds(20);
    channels.ResetFailureSignal(channel);
    // Held, not resumed: an HMI simulation that shares the channel keeps it running afterwards.
    if (channels.HoldChannel(channel) != 0)
        return false;
    TransferRequest request;
    request.m_channel = channel;
    request.m_id = kVersionId;
    request.m_source = CChannelManager::kAttachedStation;
    request.m_destination = CChannelManager::kPcStation;
    request.m_priority = 1;
    request.m_completion = std::make_shared<CTransferCompletion>();
    bool answered = false;
    if (channels.SubmitTransfer(request) == 0) {
        // The channel finishes the transfer however it ends (its own time-outs included).
        while (!request.m_completion->WaitFinished(kSlice))
            if (waitHook)
                waitHook();
        answered = request.m_completion->Outcome() == TransferOutcome::done && !request.m_completion->Reply().empty();
    }
    channels.ReleaseChannel(channel);
    return answered;
}
