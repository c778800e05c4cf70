/*
 * Runs the link's connection, its session and the basic request-and-reply commands, and joins them
 * into the schema export. Connect opens the port, shakes hands and may check the version;
 * Disconnect gives back the port, the status text and the busy display. Begin and End keep one
 * connection over several calls, while ExportSchema takes the link for a single connect, transfer
 * and disconnect. Results travel upward as 0 or a string-table id, and the small commands return
 * theirs unreported, so that their caller decides what is shown.
 */
#include "comm/SingleThreadLink.h"

#include "comm/SingleThreadLinkGuard.h"
#include "comm/SingleThreadLinkResults.h"
#include "simulation/ExecSchema.h"

#include <cstdio>

using namespace FramedLink;

namespace {

constexpr uint32_t kLayoutPauseMs = 3000;
constexpr uint32_t kVerifyPauseMs = 3000;
// Controllers before 1.05 have no hardware information; before 1.11 they cannot take a layout.
constexpr uint8_t kFirstHardwareInfoVersion = 105;
// Version bytes hold the version times 100, so 110 is 1.10 and the first version that takes a
// layout is 111.
constexpr uint8_t kLastVersionWithoutLayout = 110;

// Joins four bytes, lowest first: 78 56 34 12 gives 0x12345678. Each byte is widened before its
// shift, so a high bit in p[3] never reaches the sign of an int. The caller makes sure that four
// bytes can be read.
uint32_t LittleEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

} // namespace

int CSingleThreadLink::Connect(bool checkVersion)
{
    // The flag pairs BeginBusy with one EndBusy in Disconnect, so a repeated Connect does not nest
    // the busy display.
    if (!m_busyShown) {
        m_host.BeginBusy();
        m_busyShown = true;
    }
    m_host.ShowStatusText("Initializing connection...");
    if (int result = OpenPort(m_portNumber); result != LinkResult::Ok) {
        m_host.ReportErrorWithReason(result, m_openFailureDetail);
        return result;
    }
    m_host.ShowStatusText("Connecting...");
    if (int result = Handshake(); result != LinkResult::Ok) {
        if (!m_policy.m_probePacketProtocolOnFailedHandshake)
            return ReportAndReturn(result);
        // The port is given up before the probe runs. An empty m_probeMultiThread counts as no
        // answer, and the handshake's own result is then returned.
        ClosePort();
        if (m_probeMultiThread && m_probeMultiThread())
            return ReportAndReturn(LinkResult::UsesPacketProtocol);
        return result;
    }
    if (!checkVersion)
        return LinkResult::Ok;
    uint8_t version = 0;
    if (int result = GetVersion(version); result != LinkResult::Ok) {
        if (m_policy.m_reportVersionQueryError)
            return ReportAndReturn(result);
        ClosePort();
        return ReportAndReturn(LinkResult::IncompatibleExecutionCode);
    }
    // Zero switches this limit off. With the flash-repair value of 120, version 119 passes and 120
    // is refused.
    if (m_policy.m_refusedVersionFrom != 0 && version >= m_policy.m_refusedVersionFrom)
        return ReportAndReturn(LinkResult::IncompatibleExecutionCode);
    return LinkResult::Ok;
}

// Can follow a failed Connect or another Disconnect: a closed port skips the close and its
// message, and the busy display ends only if it was begun. The result is that of the close alone;
// ExportSchema ignores it and keeps the result of its transfer.
int CSingleThreadLink::Disconnect()
{
    int result = LinkResult::Ok;
    if (m_port.IsOpen()) {
        m_host.ShowStatusText("Transmission Complete.");
        result = ClosePort();
        if (result != LinkResult::Ok)
            m_host.ReportError(result);
    }
    m_host.ShowStatusText("");
    if (m_busyShown) {
        m_host.EndBusy();
        m_busyShown = false;
    }
    return result;
}

// Opens a session owned by the calling thread, or gives ChannelBusy when a session or a command is
// already under way. The session stays marked open when Connect fails, so End is needed then too
// before the next Begin.
int CSingleThreadLink::Begin(bool checkVersion)
{
    {
        std::lock_guard lock(m_ownerLock);
        if (m_sessionOpen || m_inOperation)
            return LinkResult::ChannelBusy;
        m_sessionOpen = true;
        m_owner = std::this_thread::get_id();
        m_cancelled = false;
    }
    COperationGuard guard(*this, true);
    return Connect(checkVersion);
}

int CSingleThreadLink::End()
{
    {
        // The inner block releases the guard before m_sessionOpen is cleared, so no new session
        // can begin while this operation still holds the link.
        COperationGuard guard(*this, true);
        if (!guard.Held())
            return LinkResult::ChannelBusy;
        Disconnect();
    }
    std::lock_guard lock(m_ownerLock);
    m_sessionOpen = false;
    return LinkResult::Ok;
}

// Accepts only an empty reply that carries the policy's handshake status. A user abort or a
// time-out passes through unchanged, while a wrong or damaged reply is purged and becomes
// LinkFailure.
int CSingleThreadLink::Handshake()
{
    PurgeOnError();
    if (int result = SendFrame(Command::Handshake, nullptr, 0, kOrdinaryValue, {}); result != LinkResult::Ok)
        return result;
    uint8_t character = 0, status = 0;
    int32_t length = 0;
    std::vector<uint8_t> data;
    const int result = ReadReply(character, data, length, status, {}, 0);
    if (result == LinkResult::UserAbort || result == LinkResult::Timeout)
        return result;
    if (result != LinkResult::Ok || status != m_policy.m_handshakeStatus || length != 0) {
        PurgeOnError();
        return LinkResult::LinkFailure;
    }
    return LinkResult::Ok;
}

int CSingleThreadLink::GetVersion(uint8_t& version)
{
    std::vector<uint8_t> data;
    // Reading data[0] relies on the minimum length of 1 asked for here. On failure version keeps
    // its old value.
    const int result = RequestData(Command::GetVersion, nullptr, 0, Reply::Version, 1, kMaxSmallReply, data,
                                   LinkResult::MessageError);
    if (result == LinkResult::Ok)
        version = data[0];
    return result;
}

int CSingleThreadLink::GetHardwareInfo(uint8_t version, CHardwareInfo& info)
{
    // An older controller is refused before anything is sent.
    if (version < kFirstHardwareInfoVersion)
        return LinkResult::IncompatibleControlCodeVersion;
    std::vector<uint8_t> data;
    if (int result = RequestData(Command::HardwareInfo, nullptr, 0, Reply::HardwareInfo, 0, kMaxSmallReply,
                                 data, LinkResult::MessageError);
        result != LinkResult::Ok)
        return result;
    // The table says four words and the record holds five: take what the reply carries.
    const size_t words = std::min(data.size() / 4, CHardwareInfo::kWordCount);
    // An 18-byte reply gives 18 / 4 = 4 words: the last two bytes are dropped and the fifth word
    // keeps what info held.
    for (size_t i = 0; i < words; ++i)
        info.m_words[i] = LittleEndian32(data.data() + 4 * i);
    return LinkResult::Ok;
}

int CSingleThreadLink::SendRestart(uint8_t how)
{
    int32_t length = 0;
    uint8_t status = 0;
    const int result = RequestAcknowledge(Command::Restart, {how}, {}, length, status);
    // A time-out or a damaged frame keeps its own text, as the other commands report it.
    if (result != LinkResult::Ok)
        return result;
    // The acknowledge repeats the number of bytes received, and one byte was sent.
    if (length != 1) {
        PurgeOnError();
        return LinkResult::LinkFailure;
    }
    if (int statusResult = StatusResult(status, LinkResult::LinkFailure); statusResult != LinkResult::Ok)
        return statusResult;
    // Success comes back as a message id so that the caller can show it. Callers must not take
    // this non-zero value for a failure.
    if (how == kRestartByte)
        return LinkResult::ControllerRestarting;
    return m_policy.m_showExitToPromptResult ? LinkResult::ControllerAtPrompt : LinkResult::Ok;
}

int CSingleThreadLink::SendLayout(const std::vector<uint8_t>& schemaFile)
{
    int32_t length = 0;
    uint8_t status = 0;
    if (int result =
            RequestAcknowledge(Command::SendLayout, schemaFile, "Transmitting layout: ", length, status);
        result != LinkResult::Ok)
        return result;
    if (length != static_cast<int32_t>(schemaFile.size()) || (status != 255 && status != 252)) {
        PurgeOnError();
        return LinkResult::CouldNotSend;
    }
    return LinkResult::Ok;
}

// Connects without the version check because it asks for the version itself: the job's minimum,
// the image, the layout and the hardware query all depend on it. Later steps run only while result
// is Ok, and from there on every path ends in Disconnect.
int CSingleThreadLink::ExportSchema(const CSingleThreadExportJob& job)
{
    COperationGuard guard(*this, false);
    if (!guard.Held())
        return LinkResult::ChannelBusy;
    if (job.m_execSchema == nullptr)
        return LinkResult::CouldNotSend;
    int result = Connect(false);
    uint8_t version = 0;
    if (result == LinkResult::Ok) {
        result = GetVersion(version);
        if (result == LinkResult::Ok && version < job.m_requiredCodeVersion)
            result = LinkResult::UpdateCodeVersion;
        if (result != LinkResult::Ok)
            m_host.ReportError(result);
    } else {
        Disconnect();
        return result;
    }
    // Kept apart from result because the schema may arrive although the controller is too old for
    // the layout; the verification still runs and this id is shown after it.
    int finalResult = LinkResult::SchemaDownloaded;
    if (result == LinkResult::Ok) {
        // The version must be in the image before SaveToBuffer, or the bytes sent would not carry
        // it. This changes the job's own schema object.
        job.m_execSchema->Image().controllerVersion = version;
        const std::vector<uint8_t> image = job.m_execSchema->SaveToBuffer();
        int32_t length = 0;
        uint8_t status = 0;
        result = RequestAcknowledge(Command::ExportImage, image, "Transmitting schema: ", length, status);
        if (result == LinkResult::Ok && length != static_cast<int32_t>(image.size())) {
            PurgeOnError();
            result = LinkResult::CouldNotSend;
        }
        // The status counts only once the length has matched. Other failures except an abort are
        // shown as CouldNotSend, so a time-out (28754) becomes 28752, while an id from
        // StatusResult is kept.
        if (result == LinkResult::Ok)
            result = StatusResult(status, LinkResult::CouldNotSend);
        else if (result != LinkResult::UserAbort)
            result = LinkResult::CouldNotSend;
        if (result != LinkResult::Ok)
            m_host.ReportError(result);
    }
    if (result == LinkResult::Ok && job.m_enableImport) {
        if (version > kLastVersionWithoutLayout) {
            m_host.ShowStatusText("Exporting layout file...");
            // An abort during the pause ends the export, but a layout that fails is only reported:
            // the schema is already across and is still verified.
            if (!Wait(kLayoutPauseMs))
                result = LinkResult::UserAbort;
            else if (int layoutResult = SendLayout(job.m_schemaFile); layoutResult != LinkResult::Ok)
                m_host.ReportError(layoutResult);
        } else {
            finalResult = LinkResult::IncompatibleControlCodeVersion;
        }
    }
    if (result == LinkResult::Ok) {
        m_host.ShowStatusText("Verifying execution...");
        CHardwareInfo info;
        result = Wait(kVerifyPauseMs) ? GetHardwareInfo(version, info) : LinkResult::UserAbort;
        if (result != LinkResult::Ok) {
            m_host.ReportError(result);
        } else if (job.m_execSchema->Image().loopTimeMs < info.MinimumLoopTimeMs()) {
            // With a minimum of 20 ms, a schema asking for 10 ms ends here, while one asking for
            // exactly 20 ms passes.
            m_host.ShowLoopTimeWarning(info.MinimumLoopTimeMs(), job.m_execSchema->Image().loopTimeMs);
            result = LinkResult::LoopTimeTooShort;
        } else {
            // The success text is also an id (28741), so it is shown first and then turned into Ok
            // for the caller.
            m_host.ReportError(finalResult);
            result = finalResult == LinkResult::SchemaDownloaded ? LinkResult::Ok : finalResult;
        }
    }
    Disconnect();
    return result;
}
