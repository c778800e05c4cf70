/*
 * Exchanges framed commands and replies with a controller over a serial line and lets one
 * operation at a time use it. A send writes a header frame and then its data in chunks, waiting
 * for an acknowledgement between chunks; a reply is read the same way round, with this side
 * acknowledging. Cancel marks the running operation and wakes the port, so waits and transfers end
 * with UserAbort, and ReleaseOperation clears both marks for the next one. Most protocol or line
 * errors purge the port before returning, so stale bytes are not taken for the next reply.
 */
#include "comm/SingleThreadLink.h"

#include "comm/SingleThreadLinkResults.h"
#include "platform/MillisecondClock.h"

#include <algorithm>
#include <cstdio>

using namespace FramedLink;

namespace {

// The port's write deadline: the driver's 1 ms a byte plus 200 ms.
constexpr uint32_t kWriteMsPerByte = 1;
constexpr uint32_t kWriteConstantMs = 200;

} // namespace

// m_host refers to the switch, not to the host passed in, so the host is picked by calling thread
// at each call. The switch must therefore be constructed before m_host.
CSingleThreadLink::CSingleThreadLink(ILinkPort& port, ISingleThreadLinkHost& host,
                                     CSingleThreadLinkPolicy policy)
    : m_port(port), m_hostSwitch(host), m_host(m_hostSwitch), m_policy(policy)
{
    // The hook captures this: the port must not wait with it once the link is destroyed.
    m_port.SetWaitHook([this] { m_host.WaitHook(); }, m_policy.m_waitSliceMs);
}

void CSingleThreadLink::Cancel()
{
    std::lock_guard lock(m_ownerLock);
    // Checked under the owner lock, so a late cancel cannot hit a command that has not started.
    if (!m_inOperation)
        return;
    m_cancelled = true;
    // The flag ends Wait, which does not touch the port; the port's cancel ends a read or write in
    // progress.
    m_port.Cancel();
}

void CSingleThreadLink::SetThreadHost(ISingleThreadLinkHost* host)
{
    m_hostSwitch.Set(host);
}

void CSingleThreadLink::CHostSwitch::Set(ISingleThreadLinkHost* host)
{
    std::lock_guard lock(m_lock);
    // There is one slot, so a later call replaces the earlier host and thread, whichever thread
    // makes it.
    m_threadHost = host;
    m_thread = std::this_thread::get_id();
}

ISingleThreadLinkHost& CSingleThreadLink::CHostSwitch::Current()
{
    std::lock_guard lock(m_lock);
    // The reference is used after the lock is released, so a thread host must outlive the calls
    // made on it.
    return m_threadHost != nullptr && m_thread == std::this_thread::get_id() ? *m_threadHost : m_own;
}

bool CSingleThreadLink::AcquireCommand()
{
    std::lock_guard lock(m_ownerLock);
    // The lock is not held while a command runs, so a command pumped on the same thread is refused
    // here instead of deadlocking.
    if (m_sessionOpen || m_inOperation)
        return false;
    m_inOperation = true;
    m_owner = std::this_thread::get_id();
    m_cancelled = false;
    return true;
}

bool CSingleThreadLink::AcquireSessionOperation()
{
    std::lock_guard lock(m_ownerLock);
    // Only the thread recorded by AcquireCommand may go on with the session. The cancel flag needs
    // no reset, as Cancel sets it only during an operation and ReleaseOperation clears it.
    if (!m_sessionOpen || m_inOperation || m_owner != std::this_thread::get_id())
        return false;
    m_inOperation = true;
    return true;
}

void CSingleThreadLink::ReleaseOperation()
{
    // Holding the lock over all three resets keeps a concurrent Cancel from marking the port after
    // the operation has ended.
    std::lock_guard lock(m_ownerLock);
    m_inOperation = false;
    // The cancel was for the command that ends here; the port may stay open for the next one.
    m_cancelled = false;
    m_port.ResetCancel();
}

int CSingleThreadLink::StatusResult(uint8_t status, int failure)
{
    if (status == 252 || status == 255)
        return LinkResult::Ok;
    if (status == 253)
        return LinkResult::InvalidPassword;
    if (status == 254)
        return LinkResult::RefusedByController;
    // Any other status gives the caller's own id: status 7 with failure 28749 returns 28749.
    return failure;
}

int CSingleThreadLink::ReportAndReturn(int result)
{
    if (result != LinkResult::Ok)
        m_host.ReportError(result);
    return result;
}

int CSingleThreadLink::OpenPort(int portNumber)
{
    m_openFailureDetail.clear();
    if (portNumber < 1 || portNumber > m_policy.m_highestPortNumber)
        return LinkResult::InvalidPort;
    std::string reason;
    if (m_port.Open(portNumber, reason) != 0) {
        m_openFailureDetail = reason;
        m_host.ReportPortFailureReason(reason);
        return LinkResult::CouldNotOpenPort;
    }
    return LinkResult::Ok;
}

int CSingleThreadLink::ClosePort()
{
    return m_port.Close() == 0 ? LinkResult::Ok : LinkResult::CouldNotClosePort;
}

void CSingleThreadLink::PurgeOnError()
{
    m_port.PurgeOnError();
}

bool CSingleThreadLink::Wait(uint32_t ms)
{
    // Sleeps in slices so that a cancel is noticed and the hook runs in between. With 100 ms
    // slices, a wait of 250 ms sleeps about 100, 100 and 50; time spent in the hook counts too,
    // since elapsed time is read from the clock.
    const uint32_t startMs = ReadClockMs();
    for (;;) {
        if (m_cancelled)
            return false;
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), startMs);
        if (elapsed >= ms)
            return true;
        DelayMs(std::min(ms - elapsed, m_policy.m_waitSliceMs));
        m_host.WaitHook();
    }
}

int CSingleThreadLink::WriteAll(const uint8_t* data, size_t size)
{
    // A 100-byte write may take 100 * 1 + 200 = 300 ms. The cap keeps a huge size from wrapping in
    // the 32-bit time-out.
    const auto timeout =
        static_cast<uint32_t>(std::min<size_t>(size * kWriteMsPerByte + kWriteConstantMs, UINT32_MAX));
    switch (m_port.Write(data, size, timeout)) {
    case SerialIoResult::ok:
        return LinkResult::Ok;
    case SerialIoResult::cancelled:
        return LinkResult::UserAbort;
    default:
        // A write that times out also ends here, as LinkFailure; a cancelled one returns above
        // without a purge.
        PurgeOnError();
        return LinkResult::LinkFailure;
    }
}

int CSingleThreadLink::ReadExact(uint8_t* data, size_t size, uint32_t windowMs, int timeoutResult)
{
    // The window limits silence, not the whole read: ten bytes arriving singly 900 ms apart pass a
    // 1,000 ms window though they take about 9 s.
    size_t done = 0;
    while (done < size) {
        // The reply window starts anew with every read that brings data.
        size_t received = 0;
        const SerialIoResult result = m_port.ReadSome(data + done, size - done, received, windowMs);
        if (result == SerialIoResult::ok) {
            done += received;
            continue;
        }
        if (result == SerialIoResult::cancelled)
            return LinkResult::UserAbort;
        PurgeOnError();
        // The caller chooses the time-out's id: silence before a reply header is Timeout, silence
        // within its data is LinkFailure.
        return result == SerialIoResult::timedOut ? timeoutResult : LinkResult::LinkFailure;
    }
    return LinkResult::Ok;
}

void CSingleThreadLink::ShowProgress(const std::string& text, int64_t done, int64_t total, int& lastPercent)
{
    if (text.empty())
        return;
    // Rounds down: 13 of 40 gives 1300 / 40 = 32. The 64-bit arguments keep done * 100 from
    // overflowing for large lengths.
    const int percent = total <= 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    m_host.ShowStatusText(text + std::to_string(percent) + "%");
}

int CSingleThreadLink::SendAcknowledge(uint8_t value, int32_t length)
{
    const auto frame = EncodeCommandFrame({Command::Acknowledge, length, value});
    return WriteAll(frame.data(), frame.size());
}

int CSingleThreadLink::SendFrame(uint8_t command, const uint8_t* data, int32_t length, uint8_t value,
                                 const std::string& progressText)
{
    if (length < 0)
        return LinkResult::CouldNotSend;
    size_t at = 0;
    // Chunks point straight into data without a copy. With length 0 the source is not called, so
    // data may then be null.
    return SendChunks(command, length, value, progressText, [&](size_t count, const uint8_t*& chunk) {
        chunk = data + at;
        at += count;
        return LinkResult::Ok;
    });
}

int CSingleThreadLink::SendChunks(uint8_t command, int32_t length, uint8_t value,
                                  const std::string& progressText, const ChunkSource& source)
{
    const auto frame = EncodeCommandFrame({command, length, value});
    int lastPercent = -1;
    ShowProgress(progressText, 0, length, lastPercent);
    int32_t sent = 0;
    // The body runs at least once, so a command without data still sends its frame. If the chunk
    // size were 100, 250 bytes would go as frame and 100, acknowledgement, 100, acknowledgement,
    // 50; the answer to the last chunk is left to the caller.
    do {
        const auto count = std::min<size_t>(kChunkSize, static_cast<size_t>(length - sent));
        const uint8_t* chunk = nullptr;
        // Taking the chunk first means that a source failing at once leaves the line untouched.
        if (count != 0)
            if (int result = source(count, chunk); result != LinkResult::Ok)
                return result;
        if (sent == 0)
            if (int result = WriteAll(frame.data(), frame.size()); result != LinkResult::Ok)
                return result;
        if (count == 0)
            break;
        if (int result = WriteAll(chunk, count); result != LinkResult::Ok)
            return result;
        sent += static_cast<int32_t>(count);
        if (sent < length) {
            uint8_t status = 0;
            int32_t ackLength = 0;
            const int result = ReadAcknowledge(ackLength, status);
            if (result == LinkResult::UserAbort)
                return result;
            // A time-out or a wrong status halfway through a send becomes LinkFailure; only a
            // cancel keeps its own id.
            if (result != LinkResult::Ok || status != kChunkAckStatus) {
                PurgeOnError();
                return LinkResult::LinkFailure;
            }
        }
        ShowProgress(progressText, sent, length, lastPercent);
    } while (sent < length);
    return LinkResult::Ok;
}

int CSingleThreadLink::SendStream(uint8_t command, const std::vector<uint8_t>& stream, uint8_t value,
                                  const std::string& progressText, bool scrambled)
{
    if (!scrambled) {
        if (stream.size() > static_cast<size_t>(INT32_MAX))
            return LinkResult::CouldNotSend;
        return SendFrame(command, stream.data(), static_cast<int32_t>(stream.size()), value, progressText);
    }
    if (!m_executionCodeKeys)
        return ExecutionCodeFile::kInvalidFormat;
    ExecutionCodeFile::CDescrambler descrambler(stream, m_executionCodeKeys());
    std::vector<uint8_t> plain;
    // A file of impossible length fails here, before the frame goes out.
    if (int result = descrambler.Next(0, plain); result != 0)
        return result;
    if (descrambler.CodeLength() > static_cast<size_t>(INT32_MAX))
        return LinkResult::CouldNotSend;
    // The frame announces the length of the unscrambled code, not the size of the file in stream.
    const auto length = static_cast<int32_t>(descrambler.CodeLength());
    return SendChunks(command, length, value, progressText, [&](size_t count, const uint8_t*& chunk) {
        // The buffer is reused, so a chunk is valid only until the next call; SendChunks writes
        // each one before it asks for another.
        plain.clear();
        const int result = descrambler.Next(count, plain);
        chunk = plain.data();
        return result;
    });
}

int CSingleThreadLink::ReadReply(uint8_t& character, std::vector<uint8_t>& data, int32_t& length,
                                 uint8_t& status, const std::string& progressText, int32_t maxLength)
{
    data.clear();
    return ReadReplyInto(character, length, status, data, progressText, maxLength);
}

int CSingleThreadLink::ReadReplyToStream(uint8_t& character, uint8_t& status, std::vector<uint8_t>& stream,
                                         const std::string& progressText, int32_t maxLength)
{
    // Unlike ReadReply, this appends to what the stream already holds.
    int32_t length = 0;
    return ReadReplyInto(character, length, status, stream, progressText, maxLength);
}

int CSingleThreadLink::ReadReplyInto(uint8_t& character, int32_t& length, uint8_t& status,
                                     std::vector<uint8_t>& sink, const std::string& progressText,
                                     int32_t maxLength)
{
    uint8_t header[kFrameSize];
    const uint32_t window = m_policy.m_replyWindowMs;
    if (int result = ReadExact(header, kFrameSize, window, LinkResult::Timeout); result != LinkResult::Ok)
        return result;
    const auto fields = DecodeReplyFrame(header);
    if (!fields) {
        PurgeOnError();
        return LinkResult::MessageError;
    }
    character = fields->m_code;
    length = fields->m_length;
    status = fields->m_value;
    // An acknowledgement's length field announces no data to follow, so it must return before the
    // bound below. That lets ReadAcknowledge pass a maxLength of 0 and still accept an
    // acknowledgement with a length.
    if (character == kAcknowledge || length == 0)
        return LinkResult::Ok;
    // The length comes from the controller and sizes what the caller receives: bound it.
    if (length < 0 || length > maxLength) {
        PurgeOnError();
        return LinkResult::MessageError;
    }
    // The buffer grows with the data that really comes, not with the length the frame claims.
    const size_t start = sink.size();
    int lastPercent = -1;
    ShowProgress(progressText, 0, length, lastPercent);
    int32_t received = 0;
    while (received < length) {
        const auto chunk =
            static_cast<int32_t>(std::min<size_t>(kChunkSize, static_cast<size_t>(length - received)));
        sink.resize(start + static_cast<size_t>(received + chunk));
        const int result = ReadExact(sink.data() + start + received, static_cast<size_t>(chunk), window,
                                     LinkResult::LinkFailure);
        if (result != LinkResult::Ok) {
            // A failure cuts the sink back to its size before the call, so the caller never sees
            // part of a reply.
            sink.resize(start);
            return result;
        }
        received += chunk;
        // Inner chunks are acknowledged with their own size, the last with the whole length: with
        // chunks of 100, a reply of 250 gets 100, 100 and then 250.
        const int ackResult = received < length ? SendAcknowledge(kChunkAckStatus, chunk)
                                                : SendAcknowledge(kMessageAckStatus, length);
        if (ackResult != LinkResult::Ok) {
            sink.resize(start);
            return ackResult;
        }
        ShowProgress(progressText, received, length, lastPercent);
    }
    return LinkResult::Ok;
}

int CSingleThreadLink::ReadAcknowledge(int32_t& length, uint8_t& status)
{
    uint8_t character = 0;
    std::vector<uint8_t> none;
    const int result = ReadReply(character, none, length, status, {}, 0);
    if (result != LinkResult::Ok)
        return result;
    // A reply with data has already failed in ReadReplyInto; this catches one without data under
    // another character.
    if (character != kAcknowledge) {
        PurgeOnError();
        return LinkResult::MessageError;
    }
    return LinkResult::Ok;
}

bool CSingleThreadLink::WriteRawText(const std::string& text)
{
    return WriteAll(reinterpret_cast<const uint8_t*>(text.data()), text.size()) == LinkResult::Ok;
}

int CSingleThreadLink::RequestData(uint8_t command, const uint8_t* data, int32_t length, uint8_t expected,
                                   size_t minimumBytes, int32_t maxLength, std::vector<uint8_t>& reply,
                                   int wrongReply, uint32_t pauseMs)
{
    if (int result = SendFrame(command, data, length, kOrdinaryValue, {}); result != LinkResult::Ok)
        return result;
    if (pauseMs != 0 && !Wait(pauseMs))
        return LinkResult::UserAbort;
    uint8_t character = 0, status = 0;
    int32_t replyLength = 0;
    if (int result = ReadReply(character, reply, replyLength, status, {}, maxLength);
        result != LinkResult::Ok)
        return result;
    // An acknowledgement in place of data leaves reply empty, so it gives wrongReply unless the
    // caller expects that character and no bytes.
    if (character != expected || reply.size() < minimumBytes) {
        PurgeOnError();
        return wrongReply;
    }
    return LinkResult::Ok;
}

int CSingleThreadLink::RequestAcknowledge(uint8_t command, const std::vector<uint8_t>& data,
                                          const std::string& progressText, int32_t& length, uint8_t& status,
                                          uint32_t pauseMs)
{
    if (int result = SendStream(command, data, kOrdinaryValue, progressText); result != LinkResult::Ok)
        return result;
    if (pauseMs != 0 && !Wait(pauseMs))
        return LinkResult::UserAbort;
    // Ok means only that an acknowledgement came; the caller still has to judge its status.
    return ReadAcknowledge(length, status);
}
