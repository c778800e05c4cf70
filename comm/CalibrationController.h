#pragma once

#include "comm/CalibrationData.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

// The controller side of a calibration: the packet protocol over the default channel, or the
// single-thread link. Every call runs on the calibration thread (or on the user-interface thread
// for a manual transfer); a stop request on the token ends the call's waits with 28794.
class ICalibrationController
{
public:
    virtual ~ICalibrationController() = default;
    // Takes the controller for a job or a manual transfer, and gives it back. Disconnect follows
    // every Connect, a failed one too, and is not cancellable, so that it always finishes.
    virtual int Connect(std::stop_token cancel) = 0;
    virtual int Disconnect() = 0;
    // Stops and restarts the schema's processing around a job; notes are lines for the monitor
    // and the log (a refused stop, a link that cannot stop the schema).
    virtual int StopProcessing(std::vector<std::string>& notes, std::stop_token cancel) = 0;
    virtual int StartProcessing() = 0;
    // True when ReceiveRecord takes the controller itself and must come before Connect.
    virtual bool ReceivesOnItsOwnConnection() const = 0;
    // Sends the record marked with row (0..4, or 255 for the whole record).
    virtual int SendRecord(CalibrationData& record, uint8_t marker, std::stop_token cancel) = 0;
    // Reads the controller's whole record into into; 28749 (into untouched) when it is not one.
    virtual int ReceiveRecord(CalibrationData& into, std::stop_token cancel) = 0;
    virtual int SetOutput(uint16_t code, uint16_t count, std::stop_token cancel) = 0;
    virtual int ReadInput(uint16_t code, uint16_t& count, std::stop_token cancel) = 0;
    // From another thread: ends the command that runs now.
    virtual void CancelCommand() {}

    // Takes a received buffer only when it is a whole record with a matching sum.
    static int AcceptRecord(const std::vector<uint8_t>& buffer, CalibrationData& into)
    {
        CalibrationData received;
        if (buffer.size() != CalibrationData::kBufferSize || buffer[0] != CalibrationData::kWholeRecord ||
            !received.FromBuffer(buffer))
            return kMessageError;
        into = received;
        return 0;
    }

    static constexpr int kMessageError = 28749;
    static constexpr int kCouldNotSend = 28752;
    static constexpr int kBusy = 28765;
    static constexpr int kUserAbort = 28772;
    static constexpr int kCancelled = 28794;
};
