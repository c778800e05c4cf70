/*
 * Plays the controller's end of a framed serial link on its own thread. Run looks for command
 * frames in the incoming bytes, collects their data in acknowledged chunks, records them and lets
 * Answer choose the replies, which SendReply writes. All input passes through Fill into m_buffer,
 * which only that thread touches; scripts, the responder and the recorded frames and bytes are
 * shared with the test under m_lock. Stopping shows as a false result from Fill, which ends any
 * read in progress.
 */
#include "support/FramedPeer.h"

#include "comm/FramedLinkFrames.h"
#include "support/ByteBuilder.h"
#include "support/PeerLine.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr uint8_t kCommandLead0 = 0xA8;
constexpr uint8_t kCommandLead1 = 0xB2;
constexpr size_t kChunk = 256;
constexpr int kPollMs = 10;
constexpr size_t kPacedPiece = 32;

// Replies start with the command's two lead bytes in reverse order. The header is always sent
// whole, even where the data after it is cut short.
std::vector<uint8_t> ReplyHeader(uint8_t character, int32_t length, uint8_t status)
{
    return ByteBuilder().u8(0xB2).u8(0xA8).u8(character).i32(length).u8(status).bytes();
}

// Ten bits per byte, in nanoseconds: 9600 baud gives 1,041,666. The baud rate must not be zero, so
// PaceReceived returns before calling this for an unpaced peer.
std::chrono::nanoseconds ByteTime(uint32_t baud)
{
    return std::chrono::nanoseconds(10'000'000'000LL / baud);
}

} // namespace

CFramedPeer::CFramedPeer(uint32_t pacedBaud)
    : m_pacedBaud(pacedBaud), m_handshakeStatus(FramedLink::kDefaultHandshakeStatus)
{
    // Started in the body, once all members exist, because Run uses them at once.
    m_thread = std::thread([this] { Run(); });
}

CFramedPeer::~CFramedPeer()
{
    Stop();
}

// Can be called again, as the destructor does after a test's own call. A waiting Fill sees the
// flag after one poll, about 10 ms.
void CFramedPeer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CFramedPeer::Settle()
{
    // Two idle polls after the call: the second began after everything written before it.
    const uint64_t start = m_idlePolls;
    // A stopped peer makes no more idle polls, so the flag must end the wait as well.
    while (m_idlePolls < start + 2 && !m_stop && m_thread.joinable())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CFramedPeer::Script(uint8_t command, std::vector<PeerReply> replies)
{
    std::lock_guard lock(m_lock);
    m_scripts[command].push_back(std::move(replies));
}

std::vector<PeerFrame> CFramedPeer::Frames() const
{
    std::lock_guard lock(m_lock);
    return m_frames;
}

// Takes no lock itself, since Frames does and the mutex is not recursive.
std::vector<uint8_t> CFramedPeer::Commands() const
{
    std::vector<uint8_t> commands;
    for (const PeerFrame& frame : Frames())
        if (frame.m_command != 39)
            commands.push_back(frame.m_command);
    return commands;
}

std::vector<uint8_t> CFramedPeer::ReceivedBytes() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

bool CFramedPeer::Fill()
{
    while (!m_stop) {
        pollfd fd{m_pair.MasterFd(), POLLIN, 0};
        const int ready = ::poll(&fd, 1, kPollMs);
        if (ready <= 0 || !(fd.revents & POLLIN)) {
            ++m_idlePolls;
            continue;
        }
        uint8_t bytes[4096];
        const ssize_t n = ::read(m_pair.MasterFd(), bytes, sizeof bytes);
        if (n <= 0)
            continue;
        // Waits before the bytes are recorded or parsed, and before locking, so the test can still
        // read the logs meanwhile.
        PaceReceived(static_cast<size_t>(n));
        std::lock_guard lock(m_lock);
        m_received.insert(m_received.end(), bytes, bytes + n);
        m_buffer.insert(m_buffer.end(), bytes, bytes + n);
        return true;
    }
    return false;
}

void CFramedPeer::PaceReceived(size_t bytes)
{
    if (m_pacedBaud == 0)
        return;
    // The bytes could not have arrived sooner than the wire carries them.
    const auto wireTime = ByteTime(m_pacedBaud) * static_cast<long>(bytes);
    // m_rxWire is when the wire falls free. Bytes arriving earlier queue behind it, while the
    // maximum with now keeps an idle spell from counting as credit. At 9600 baud 256 bytes take
    // about 267 ms.
    m_rxWire = std::max(m_rxWire, std::chrono::steady_clock::now()) + wireTime;
    std::this_thread::sleep_until(m_rxWire);
}

bool CFramedPeer::ReadBytes(uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        if (m_buffer.empty() && !Fill())
            return false;
        while (done < size && !m_buffer.empty()) {
            data[done++] = m_buffer.front();
            m_buffer.pop_front();
        }
    }
    return true;
}

bool CFramedPeer::WriteBytes(const std::vector<uint8_t>& bytes)
{
    // Counted before the write, so whoever has received the bytes finds them in SentBytes.
    m_sentBytes += bytes.size();
    return WritePaced(m_pair.MasterFd(), bytes, m_pacedBaud, kPacedPiece);
}

void CFramedPeer::Run()
{
    while (!m_stop) {
        uint8_t lead = 0;
        if (!ReadBytes(&lead, 1))
            return;
        if (lead != kCommandLead0)
            continue; // raw text typed at the prompt: kept in ReceivedBytes only
        if (m_buffer.empty() && !Fill())
            return;
        // Only looked at, not taken: in A8 A8 B2 the second A8 must remain to start the real
        // frame.
        if (m_buffer.front() != kCommandLead1)
            continue;
        // rest[0] is the second lead byte that was only looked at above; the command follows in
        // rest[1], then the length, low byte first.
        uint8_t rest[7];
        if (!ReadBytes(rest, sizeof rest))
            return;
        PeerFrame frame;
        frame.m_command = rest[1];
        frame.m_length = static_cast<int32_t>(uint32_t{rest[2]} | uint32_t{rest[3]} << 8 |
                                              uint32_t{rest[4]} << 16 | uint32_t{rest[5]} << 24);
        frame.m_value = rest[6];
        // An acknowledgement's length is a count, not a promise of data, so waiting for data here
        // would swallow the next frame.
        if (frame.m_command != 39 && frame.m_length > 0) {
            frame.m_data.resize(static_cast<size_t>(frame.m_length));
            for (size_t got = 0; got < frame.m_data.size();) {
                const size_t chunk = std::min(kChunk, frame.m_data.size() - got);
                if (!ReadBytes(frame.m_data.data() + got, chunk))
                    return;
                got += chunk;
                // The last chunk gets no acknowledgement here, because Answer replies to the whole
                // command. 600 bytes come as 256, 256 and 88, with acknowledgements after the
                // first two.
                if (got < frame.m_data.size() &&
                    !WriteBytes(ReplyHeader('\'', static_cast<int32_t>(chunk), m_chunkAckStatus)))
                    return;
            }
        }
        {
            // Recorded before answering, so a test that has seen the reply also finds the frame.
            std::lock_guard lock(m_lock);
            m_frames.push_back(frame);
        }
        if (frame.m_command != 39)
            Answer(frame);
    }
}

void CFramedPeer::SetResponder(std::function<std::vector<PeerReply>(const PeerFrame&)> responder)
{
    std::lock_guard lock(m_lock);
    m_responder = std::move(responder);
}

// A scripted answer comes first, then the responder, then the defaults. An empty scripted answer
// is used up but falls through to the next choice; to send nothing, script PeerReply::Silence.
void CFramedPeer::Answer(const PeerFrame& frame)
{
    std::vector<PeerReply> replies;
    std::function<std::vector<PeerReply>(const PeerFrame&)> responder;
    {
        std::lock_guard lock(m_lock);
        auto it = m_scripts.find(frame.m_command);
        if (it != m_scripts.end() && !it->second.empty()) {
            replies = std::move(it->second.front());
            it->second.pop_front();
        }
        // Copied under the lock and called outside it, so the responder may itself call Frames or
        // Script.
        responder = m_responder;
    }
    if (replies.empty() && responder)
        replies = responder(frame);
    if (replies.empty()) {
        if (frame.m_command == 38)
            replies.push_back(PeerReply::Data(' ', {}, m_handshakeStatus));
        else if (frame.m_command == 41)
            replies.push_back(PeerReply::Data(')', {m_version}));
        else
            replies.push_back(PeerReply::Ack(255, frame.m_length));
    }
    for (const PeerReply& reply : replies)
        SendReply(reply);
}

void CFramedPeer::SendReply(const PeerReply& reply)
{
    if (reply.m_kind == PeerReply::Kind::silence)
        return;
    if (reply.m_kind == PeerReply::Kind::raw) {
        WriteBytes(reply.m_data);
        return;
    }
    WriteBytes(ReplyHeader(reply.m_character, reply.m_length, reply.m_status));
    // The length of an acknowledgement tells how much was received; no data follows it.
    if (reply.m_character == '\'' || reply.m_length <= 0)
        return;
    const size_t declared = static_cast<size_t>(reply.m_length);
    for (size_t sent = 0; sent < reply.m_data.size() && sent < declared;) {
        const size_t chunk = std::min({kChunk, declared - sent, reply.m_data.size() - sent});
        WriteBytes(std::vector<uint8_t>(reply.m_data.begin() + static_cast<long>(sent),
                                        reply.m_data.begin() + static_cast<long>(sent + chunk)));
        sent += chunk;
        // With 600 declared but 300 given, 256 bytes go out and are acknowledged, then 44: neither
        // a full chunk nor the end, so no acknowledgement is awaited.
        const bool wholeChunk = chunk == kChunk || sent == declared;
        if (!wholeChunk)
            return; // truncated: the PC times out
        // The PC acknowledges each chunk; wait for it before the next.
        uint8_t ack[8];
        if (!ReadBytes(ack, sizeof ack))
            return;
        if (ack[0] != kCommandLead0 || ack[1] != kCommandLead1 || ack[2] != 39) {
            // The PC gave up on this reply and sent its next command: serve that one instead.
            m_buffer.insert(m_buffer.begin(), ack, ack + sizeof ack);
            return;
        }
        PeerFrame frame{ack[2],
                        static_cast<int32_t>(uint32_t{ack[3]} | uint32_t{ack[4]} << 8 |
                                             uint32_t{ack[5]} << 16 | uint32_t{ack[6]} << 24),
                        ack[7],
                        {}};
        std::lock_guard lock(m_lock);
        m_frames.push_back(frame);
    }
}
