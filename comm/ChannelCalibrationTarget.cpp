/*
 * Carries out each calibration step as one or two transfers through the channel manager and blocks
 * the caller until they end. Send and Get build a TransferRequest, whose direction follows from
 * which station is the source, and Await submits it and waits on its completion. Both ask
 * m_channel for the handle anew, so a changed channel is followed from one transfer to the next.
 * Connect resumes a paused channel so that transfers can move; Disconnect pauses it again.
 */
#include "comm/ChannelCalibrationTarget.h"

#include "comm/ChannelManager.h"

#include <chrono>
#include <thread>

namespace {

constexpr auto kWaitSlice = std::chrono::milliseconds(20);
constexpr uint8_t kConfirmed = 2;
constexpr uint8_t kConfirmationWanted = 8;
constexpr uint8_t kReadInputPrefix = 0x34;
constexpr int kInProgress = 28773;
// One submission and up to 2000 repeats, each after a pause of 1 ms, so the retries last about two
// seconds or more before Await gives up.
constexpr int kInProgressRetries = 2000;
constexpr auto kInProgressPause = std::chrono::milliseconds(1);

} // namespace

CChannelCalibrationTarget::CChannelCalibrationTarget(CChannelManager& manager,
                                                     std::function<std::optional<ChannelHandle>()> channel,
                                                     uint8_t station)
    : m_manager(manager), m_channel(std::move(channel)), m_station(station)
{
}

int CChannelCalibrationTarget::Connect(std::stop_token cancel)
{
    const auto channel = m_channel();
    if (!channel)
        return kBusy;
    if (cancel.stop_requested())
        return kCancelled;
    // An old failure of the channel must not end this operation's first wait.
    m_manager.ResetFailureSignal(*channel);
    // Resumed after the reset, not before: a failure of the freshly resumed channel must not be
    // wiped.
    return m_manager.ResumeChannel(*channel);
}

int CChannelCalibrationTarget::Disconnect()
{
    // Without a channel there is nothing to pause, and that counts as success.
    if (const auto channel = m_channel())
        m_manager.PauseChannel(*channel);
    return 0;
}

int CChannelCalibrationTarget::StopProcessing(std::vector<std::string>& notes, std::stop_token cancel)
{
    bool refused = false;
    const int result = Send(kStopProcessing, {}, cancel, &refused);
    // Only a confirmation state other than 2 sets refused; a cancel, a missing channel or a failed
    // transfer is passed on as an error.
    if (result != 0 && refused) {
        notes.push_back("Warning: the controller refused to stop processing its schema; the calibration goes on "
                        "with the schema running.");
        return 0;
    }
    return result;
}

int CChannelCalibrationTarget::StartProcessing()
{
    // An empty stop token can never ask for a stop, so no cancel cuts this step short.
    return Send(kStartProcessing, {}, {});
}

int CChannelCalibrationTarget::SendRecord(CalibrationData& record, uint8_t marker, std::stop_token cancel)
{
    return Send(kSetCalibration, record.ToBuffer(marker), cancel);
}

int CChannelCalibrationTarget::ReceiveRecord(CalibrationData& into, std::stop_token cancel)
{
    std::vector<uint8_t> reply;
    // The record is left alone unless a non-empty reply arrived; from there AcceptRecord decides
    // what goes into it.
    if (int result = Get(kGetCalibration, reply, cancel); result != 0)
        return result;
    return AcceptRecord(reply, into);
}

int CChannelCalibrationTarget::SetOutput(uint16_t code, uint16_t count, std::stop_token cancel)
{
    // Both values go low byte first: code 3 with count 1000 (0x03E8) is sent as 03 00 E8 03.
    return Send(kSetAnalogOutput,
                {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(count),
                 static_cast<uint8_t>(count >> 8)},
                cancel);
}

int CChannelCalibrationTarget::ReadInput(uint16_t code, uint16_t& count, std::stop_token cancel)
{
    // Reading takes two transfers: the first names the input, the second fetches the value. The
    // order matters, as the get itself carries no input code.
    if (int result = Send(kReadAnalogInput,
                          {kReadInputPrefix, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8), 0}, cancel);
        result != 0)
        return result;
    std::vector<uint8_t> reply;
    if (int result = Get(kAnalogInputValue, reply, cancel); result != 0)
        return result;
    if (reply.size() < 4)
        return kMessageError;
    // Low byte first again: E8 at index 2 and 03 at index 3 give 1000. The size check keeps both
    // indexes inside the reply, and count is unchanged on every error.
    count = static_cast<uint16_t>(reply[2] | reply[3] << 8);
    return 0;
}

int CChannelCalibrationTarget::Send(uint8_t id, std::vector<uint8_t> data, std::stop_token cancel, bool* refused)
{
    const auto channel = m_channel();
    if (!channel)
        return kBusy;
    TransferRequest request;
    request.m_channel = *channel;
    request.m_id = id;
    request.m_source = CChannelManager::kPcStation;
    request.m_destination = m_station;
    request.m_flags = kConfirmationWanted;
    request.m_data = std::move(data);
    request.m_completion = std::make_shared<CTransferCompletion>();
    if (int result = Await(request, cancel); result != 0)
        return result;
    // A result of 0 from Await says that the transfer ended well, not that the controller agreed;
    // that is in the confirmation state.
    if (request.m_completion->ConfirmationState() != kConfirmed) {
        if (refused != nullptr)
            *refused = true;
        return kCouldNotSend;
    }
    return 0;
}

int CChannelCalibrationTarget::Get(uint8_t id, std::vector<uint8_t>& reply, std::stop_token cancel)
{
    const auto channel = m_channel();
    if (!channel)
        return kBusy;
    TransferRequest request;
    request.m_channel = *channel;
    request.m_id = id;
    // The station as source and the PC as destination turn the request into a get; no confirmation
    // is asked for.
    request.m_source = m_station;
    request.m_destination = CChannelManager::kPcStation;
    request.m_completion = std::make_shared<CTransferCompletion>();
    if (int result = Await(request, cancel); result != 0)
        return result;
    reply = request.m_completion->Reply();
    if (reply.empty())
        return kMessageError;
    return 0;
}

int CChannelCalibrationTarget::Await(const TransferRequest& request, std::stop_token cancel)
{
    if (cancel.stop_requested())
        return kCancelled;
    // Keeps the channel alive during the wait; it is null when the handle no longer leads to a
    // channel.
    auto failure = m_manager.FailureSignal(request.m_channel);
    // The channel finishes a completion just before it lets the transfer record go: the same
    // message sent again at once can find the old record for a moment.
    int submitted = m_manager.SubmitTransfer(request);
    for (int retry = 0; submitted == kInProgress && retry < kInProgressRetries; ++retry) {
        if (cancel.stop_requested())
            return kCancelled;
        std::this_thread::sleep_for(kInProgressPause);
        submitted = m_manager.SubmitTransfer(request);
    }
    if (submitted != 0)
        return submitted;
    const auto& completion = *request.m_completion;
    // Completion is checked first, so a finished transfer counts by its own outcome even if the
    // failure signal is set as well. A cancel is noticed after about one slice of 20 ms; the hook
    // runs on the waiting thread, so its own time adds to that.
    while (!completion.WaitFinished(kWaitSlice)) {
        // Leaving here ends the wait but does not withdraw the queued transfer; its record holds
        // its own reference to the completion, so the request may go.
        if (cancel.stop_requested())
            return kCancelled;
        if (failure && failure->TryWait())
            return kCouldNotSend;
        if (m_waitHook)
            m_waitHook();
    }
    return completion.Outcome() == TransferOutcome::done ? 0 : kCouldNotSend;
}
