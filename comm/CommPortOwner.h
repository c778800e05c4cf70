#pragma once

#include <cstdint>
#include <string>

class CCommPort;
struct QueuedMessage;
struct TransferNode;

// What a port's protocol procedures hand to the channel that owns the port: transfers that
// start, complete and progress, and the errors it would show the user.
class ICommPortOwner
{
public:
    virtual ~ICommPortOwner() = default;
    // A header of kind 0 in which this station takes part: 0 or a string-table id.
    virtual int OnIncomingHeader(CCommPort& port, uint8_t id, uint8_t source, uint8_t destination) = 0;
    // 0 or a string-table id; the record is still in the link state.
    virtual int OnMessageReceived(CCommPort& port, TransferNode& node) = 0;
    virtual void OnMessageSent(CCommPort& port, TransferNode& node) = 0;
    virtual void ReportSendProgress(CCommPort& port, const TransferNode& node) = 0;
    virtual void ReportReceiveProgress(CCommPort& port, const TransferNode& node) = 0;
    // The transfer of a queued message ended with result.
    virtual void OnTransferFinished(CCommPort& port, QueuedMessage& message, int result) = 0;
    // An error that the port shows the user (opening and closing errors), with what the line
    // said of it (may be empty).
    virtual void ShowPortError(int id, const std::string& detail) = 0;
};
