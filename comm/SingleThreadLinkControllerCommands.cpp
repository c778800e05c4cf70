/*
 * Carries out the controller commands that callers start directly, such as code download, schema
 * erase and retrieval, queries, restart, calibration and analog channels. Most take the link for
 * one command, connect, exchange frames and disconnect before returning. SendCalibration and the
 * two analog calls are session operations instead: they neither open nor close the port, so Begin
 * must have connected it. A link that is held elsewhere is refused before anything is sent.
 */
#include "comm/SingleThreadLink.h"

#include "comm/SingleThreadLinkGuard.h"
#include "comm/SingleThreadLinkResults.h"

#include <cstdio>

using namespace FramedLink;

namespace {

constexpr uint32_t kSerialNumberPauseMs = 500;
constexpr uint32_t kCalibrationPauseMs = 500;
constexpr uint32_t kAnalogPauseMs = 100;
constexpr uint8_t kErasedStatus = 245;
constexpr size_t kSerialNumberBytes = 4;
constexpr size_t kAnalogValueBytes = 2;

// The format must hold one conversion that fits the type of value, since snprintf cannot check it.
// Text beyond 63 characters is cut off.
std::string Format(const char* format, auto value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Skips the version check, so a controller whose version Connect would refuse can still be given
// new code. The value returned is that of the download; the restart after it reports its own
// outcome.
int CSingleThreadLink::DownloadExecutionCode(const std::vector<uint8_t>& code)
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    int result = Connect(false);
    int32_t length = 0;
    uint8_t status = 0;
    if (result == LinkResult::Ok)
        result = RequestAcknowledge(Command::DownloadCode, code, "Transmitting File: ", length, status);
    // The acknowledged length must equal the bytes sent before the status is looked at.
    if (result == LinkResult::Ok && length != static_cast<int32_t>(code.size())) {
        PurgeOnError();
        result = LinkResult::MessageError;
    } else if (result == LinkResult::Ok) {
        result = StatusResult(status, LinkResult::CouldNotSend);
        // Called without a test because id 0 shows nothing.
        m_host.ReportError(result);
    }
    if (result == LinkResult::Ok)
        m_host.ReportError(LinkResult::RestartToApply);
    // The restart opens the port again through Connect, so this connection has to end first. The
    // guard stays held over both.
    Disconnect();
    // The new code runs once the controller restarts.
    if (result == LinkResult::Ok)
        RestartOnItsOwnConnection();
    return result;
}

int CSingleThreadLink::EraseSchema()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    int result = Connect(true);
    if (result == LinkResult::Ok) {
        m_host.ShowStatusText("Erasing schema...");
        int32_t length = 0;
        uint8_t status = 0;
        result = RequestAcknowledge(Command::EraseSchema, {}, {}, length, status);
        // Erasing has its own success status, 245 with a length of 0, so StatusResult is not used
        // here.
        if (result == LinkResult::Ok && (length != 0 || status != kErasedStatus)) {
            PurgeOnError();
            result = LinkResult::MessageError;
        }
        // The question comes only after a confirmed erase. Cancel leaves result at Ok, and the
        // schema counts as erased without a restart.
        if (result == LinkResult::Ok && m_host.AskOkCancel(LinkResult::AskRestartToApply))
            result = SendRestart(kRestartByte);
        // The restart's own text (28744) is shown as well as any failure.
        m_host.ReportError(result);
    }
    Disconnect();
    // ControllerRestarting is a success with a text, so the caller gets Ok for it.
    return result == LinkResult::ControllerRestarting ? LinkResult::Ok : result;
}

int CSingleThreadLink::QueryControlCodeVersion()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    // No check here, so that a version which Connect would refuse can still be shown.
    int result = Connect(false);
    if (result == LinkResult::Ok) {
        m_host.ShowStatusText("Querying controller...");
        uint8_t version = 0;
        result = GetVersion(version);
        // A version byte of 111 is shown as 1.11.
        if (result == LinkResult::Ok)
            m_host.ShowInformation(Format("Control Code Version:  %3.2f", version / 100.0));
        else
            m_host.ReportError(result);
    }
    Disconnect();
    return result;
}

int CSingleThreadLink::QuerySerialNumber()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    int result = Connect(true);
    if (result == LinkResult::Ok) {
        m_host.ShowStatusText("Querying controller...");
        std::vector<uint8_t> data;
        result = RequestData(Command::SerialNumber, nullptr, 0, Reply::SerialNumber, kSerialNumberBytes,
                             kMaxSmallReply, data, LinkResult::MessageError, kSerialNumberPauseMs);
        if (result == LinkResult::Ok) {
            // The minimum reply length of four makes these reads valid. The lowest byte comes
            // first: 2A 00 00 00 is 42. FF FF FF FF is shown as -1, because the cast through
            // int32_t keeps the sign where long has 64 bits.
            const uint32_t serial = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                                    uint32_t{data[3]} << 24;
            // The controller's number is a signed long on its side.
            m_host.ShowInformation(
                Format("Controller Serial Number:  %ld", static_cast<long>(static_cast<int32_t>(serial))));
        } else {
            m_host.ReportError(result);
        }
    }
    Disconnect();
    return result;
}

// Takes the guard and leaves the work to RestartOnItsOwnConnection, which DownloadExecutionCode
// shares.
int CSingleThreadLink::ResetController()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    return RestartOnItsOwnConnection();
}

// Takes no guard of its own: the caller must already hold the link and must have closed its
// connection.
int CSingleThreadLink::RestartOnItsOwnConnection()
{
    int result = Connect(true);
    if (result == LinkResult::Ok) {
        m_host.ShowStatusText("Resetting controller...");
        result = SendRestart(kRestartByte);
        m_host.ReportError(result);
    }
    Disconnect();
    return result == LinkResult::ControllerRestarting ? LinkResult::Ok : result;
}

// Adds the reply to the end of schemaFile, so bytes the caller already had there stay in front.
int CSingleThreadLink::RetrieveSchema(std::vector<uint8_t>& schemaFile)
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    int result = Connect(true);
    if (result == LinkResult::Ok) {
        result = SendFrame(Command::RetrieveSchema, nullptr, 0, kOrdinaryValue, {});
        uint8_t character = 0, status = 0;
        // Remembered so that a reply of the wrong kind can be taken off again: with 100 bytes held
        // and 40 received, the resize goes back to 100.
        const size_t before = schemaFile.size();
        if (result == LinkResult::Ok)
            result =
                ReadReplyToStream(character, status, schemaFile, "Retrieving schema:  ", kMaxSchemaReply);
        if (result == LinkResult::Ok && character != Reply::Schema) {
            schemaFile.resize(before);
            PurgeOnError();
            result = LinkResult::MessageError;
        }
        m_host.ReportError(result);
    }
    Disconnect();
    return result;
}

// Goes round Connect and Disconnect, and so shows none of their status texts or error boxes. False
// also stands for a busy link or a port that did not open. After an open the port is closed
// whatever the answer was, which leaves it free for the next user.
bool CSingleThreadLink::ProbeSingleThreadProtocol()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return false;
    if (OpenPort(m_portNumber) != LinkResult::Ok)
        return false;
    const bool answered = Handshake() == LinkResult::Ok;
    ClosePort();
    return answered;
}

// True means that no connection was made, a busy link included. Once connected it returns false,
// and the outcome of the exit command is only reported to the user.
bool CSingleThreadLink::ExitToDosPrompt()
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return true;
    const int result = Connect(true);
    if (result == LinkResult::Ok)
        m_host.ReportError(SendRestart(kExitToPromptByte));
    // The port is closed on every path, so that the next attempt can open it.
    Disconnect();
    return result != LinkResult::Ok;
}

int CSingleThreadLink::RetrieveCalibration(std::vector<uint8_t>& record)
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    int result = Connect(true);
    if (result == LinkResult::Ok) {
        m_host.ShowStatusText("Retrieving calibration data...");
        // A minimum length of 0 lets an empty calibration reply count as a success, so the caller
        // must expect an empty record.
        result = RequestData(Command::RetrieveCalibration, nullptr, 0, Reply::Calibration, 0,
                             kMaxCalibrationReply, record, LinkResult::LinkFailure, kCalibrationPauseMs);
    }
    Disconnect();
    // Bytes left from a failed transfer must not look like a record.
    if (result != LinkResult::Ok)
        record.clear();
    // Only failures: whether the bytes make a valid record is for the caller to say.
    m_host.ReportError(result);
    return result;
}

// Works inside an open session and returns its failures unreported. Success needs both an
// acknowledged length equal to the bytes sent and a good status.
int CSingleThreadLink::SendCalibration(const std::vector<uint8_t>& rowStream)
{
    COperationGuard guard(*this, true);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    m_host.ShowStatusText("Transmitting calibration data...");
    int32_t length = 0;
    uint8_t status = 0;
    int result = RequestAcknowledge(Command::SendCalibration, rowStream, {}, length, status);
    if (result == LinkResult::Ok && length != static_cast<int32_t>(rowStream.size()))
        result = LinkResult::LinkFailure;
    if (result == LinkResult::Ok)
        result = StatusResult(status, LinkResult::LinkFailure);
    return result;
}

// The controller answers twice: an acknowledge for the channel code, then a frame with the value.
// Both have to be read in this order, and value changes only when both are good.
int CSingleThreadLink::ReadAnalogInput(uint16_t channelCode, std::array<uint8_t, 2>& value)
{
    COperationGuard guard(*this, true);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    int32_t length = 0;
    uint8_t status = 0;
    // The low byte goes first, so channel 0x0102 is sent as 02 01.
    const std::vector<uint8_t> channel = {static_cast<uint8_t>(channelCode),
                                          static_cast<uint8_t>(channelCode >> 8)};
    int result = RequestAcknowledge(Command::ReadAnalogInput, channel, {}, length, status, kAnalogPauseMs);
    if (result == LinkResult::Ok && status != kMessageAckStatus) {
        PurgeOnError();
        result = LinkResult::MessageError;
    }
    uint8_t character = 0;
    std::vector<uint8_t> reply;
    // After a refused or missing acknowledge no second frame is waited for.
    if (result == LinkResult::Ok)
        result = ReadReply(character, reply, length, status, {}, kMaxSmallReply);
    // The size is tested before the two bytes are read. They are handed on in the order received,
    // and joining them is left to the caller.
    if (result == LinkResult::Ok && (character != Reply::AnalogInput || reply.size() < kAnalogValueBytes)) {
        PurgeOnError();
        result = LinkResult::MessageError;
    }
    if (result == LinkResult::Ok)
        value = {reply[0], reply[1]};
    return result;
}

int CSingleThreadLink::SetAnalogOutput(uint16_t channelCode, uint16_t value)
{
    COperationGuard guard(*this, true);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    // Channel and then value, each with its low byte first: channel 0x0102 with value 0x0FA0 is
    // sent as 02 01 A0 0F.
    const std::vector<uint8_t> data = {static_cast<uint8_t>(channelCode),
                                       static_cast<uint8_t>(channelCode >> 8), static_cast<uint8_t>(value),
                                       static_cast<uint8_t>(value >> 8)};
    int32_t length = 0;
    uint8_t status = 0;
    int result = RequestAcknowledge(Command::SetAnalogOutput, data, {}, length, status, kAnalogPauseMs);
    // The acknowledge is the whole answer here, with no second frame to read. A wrong status gives
    // LinkFailure, where ReadAnalogInput gives MessageError.
    if (result == LinkResult::Ok && status != kMessageAckStatus) {
        PurgeOnError();
        result = LinkResult::LinkFailure;
    }
    return result;
}
