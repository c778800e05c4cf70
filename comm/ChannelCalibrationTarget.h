#pragma once

#include "comm/CalibrationController.h"
#include "comm/TransferRequest.h"

#include <functional>
#include <optional>

class CChannelManager;

// Calibration over the packet protocol on the default channel, to one station: messages sent
// with a confirmation wanted (31, 32, 52, 21, 12) must be confirmed with state 2; gets (9, 2)
// take the controller's reply. Every wait ends on completion, on the channel's failure signal or
// on the cancel token.
class CChannelCalibrationTarget : public ICalibrationController
{
public:
    CChannelCalibrationTarget(CChannelManager& manager, std::function<std::optional<ChannelHandle>()> channel,
                              uint8_t station = 127);

    // Called between the slices of a wait (a manual transfer keeps its windows painted).
    void SetWaitHook(std::function<void()> hook) { m_waitHook = std::move(hook); }

    int Connect(std::stop_token cancel) override;
    int Disconnect() override;
    int StopProcessing(std::vector<std::string>& notes, std::stop_token cancel) override;
    int StartProcessing() override;
    bool ReceivesOnItsOwnConnection() const override { return false; }
    int SendRecord(CalibrationData& record, uint8_t marker, std::stop_token cancel) override;
    int ReceiveRecord(CalibrationData& into, std::stop_token cancel) override;
    int SetOutput(uint16_t code, uint16_t count, std::stop_token cancel) override;
    int ReadInput(uint16_t code, uint16_t& count, std::stop_token cancel) override;

    static constexpr uint8_t kStopProcessing = 31;
    static constexpr uint8_t kStartProcessing = 32;
    static constexpr uint8_t kSetAnalogOutput = 52;
    static constexpr uint8_t kReadAnalogInput = 21;
    static constexpr uint8_t kSetCalibration = 12;
    static constexpr uint8_t kAnalogInputValue = 9;
    static constexpr uint8_t kGetCalibration = 2;

private:
    // A send that wants a confirmation; refused is set when the controller answered otherwise
    // than with state 2.
    int Send(uint8_t id, std::vector<uint8_t> data, std::stop_token cancel, bool* refused = nullptr);
    int Get(uint8_t id, std::vector<uint8_t>& reply, std::stop_token cancel);
    int Await(const TransferRequest& request, std::stop_token cancel);

    CChannelManager& m_manager;
    std::function<std::optional<ChannelHandle>()> m_channel;
    uint8_t m_station;
    std::function<void()> m_waitHook;
};
