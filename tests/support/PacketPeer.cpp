/*
 * Plays the controller's side of the packet protocol on a thread of its own. Run finds a valid
 * six-byte header, records it and passes it to OnHeader, which compares the stations with the PC's
 * to choose between receiving a packet and sending one. A header moves a message by one packet at
 * most, so progress is kept between headers per id, source and destination. Tests set scripts and
 * read records under m_lock, while the input buffer and the message progress belong to the peer's
 * thread and take no lock.
 */
#include "support/PacketPeer.h"

#include "support/PacketBytes.h"

#include <algorithm>
#include <utility>

namespace {

// Length of one read on the line, and so about how long Stop can go unnoticed while the peer waits
// for bytes.
constexpr auto kReadTimeout = std::chrono::milliseconds(50);
constexpr auto kPacketTimeout = std::chrono::milliseconds(3000);

// The protocol's fixed payload lengths, written out on the test side; other ids used in the tests
// carry the 3-byte length field.
int FixedLength(uint8_t id)
{
    switch (id) {
    case 0:
    case 15:
    case 39:
        return 1;
    case 3:
    case 56:
        return 2;
    case 41:
    case 42:
    case 53:
        return 3;
    case 4:
    case 19:
    case 21:
    case 37:
    case 52:
        return 4;
    case 35:
        return 6;
    case 13:
    case 18:
        return 7;
    case 8:
        return 8;
    case 20:
    case 31:
    case 32:
    case 34:
    case 44:
    case 45:
    case 46:
    case 47:
    case 49:
        return 0;
    // Negative tells callers that a 3-byte length follows the sequence; a length of 0 still means
    // a packet, with only sequence and trailer.
    default:
        return -1;
    }
}

std::vector<uint8_t> U32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

} // namespace

CPacketPeer::CPacketPeer(std::unique_ptr<IPeerLine> line, uint8_t station, uint8_t pcStation)
    : m_line(std::move(line)), m_station(station), m_pcStation(pcStation)
{
    // Started in the body, once the members Run uses have been initialized.
    m_thread = std::thread([this] { Run(); });
}

CPacketPeer::~CPacketPeer()
{
    Stop();
}

void CPacketPeer::Stop()
{
    // Must not run on the peer's own thread, for instance from a hook, since a thread cannot join
    // itself. The joinable test lets the destructor call this again after an explicit Stop.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CPacketPeer::SetPingStatus(uint8_t status)
{
    std::lock_guard lock(m_lock);
    m_pingStatus = status;
}

void CPacketPeer::SetVersion(uint16_t version)
{
    std::lock_guard lock(m_lock);
    m_version = version;
}

void CPacketPeer::SetReply(uint8_t id, std::vector<uint8_t> data, int source)
{
    std::lock_guard lock(m_lock);
    // The key is id, then source; the remote replies put the station first.
    m_replies[{id, source < 0 ? m_station : static_cast<uint8_t>(source)}] = std::move(data);
}

void CPacketPeer::SetRemoteReply(uint8_t remote, uint8_t id, std::vector<uint8_t> data)
{
    std::lock_guard lock(m_lock);
    m_remoteReplies[{remote, id}] = std::move(data);
}

void CPacketPeer::QueueStrayPassthrough(uint8_t remote, uint8_t id, std::vector<uint8_t> data)
{
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> answer = {remote, m_pcStation, id};
    const auto length = U32(static_cast<uint32_t>(data.size()));
    answer.insert(answer.end(), length.begin(), length.end());
    answer.insert(answer.end(), data.begin(), data.end());
    m_answers[{28, m_station, m_pcStation}] = std::move(answer);
    // The pending entry makes the next ping show bit 1 and lists the answer in the next message
    // 29.
    m_pendingRequests.push_back({m_station, m_pcStation, 28, 0});
}

void CPacketPeer::DropHeaders(int count)
{
    std::lock_guard lock(m_lock);
    m_dropHeaders = count;
}

void CPacketPeer::CorruptNextPacket()
{
    std::lock_guard lock(m_lock);
    m_corruptNext = true;
}

void CPacketPeer::DelayNextPacket(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_lock);
    m_delayNext = delay;
}

void CPacketPeer::SetSilent(bool silent)
{
    std::lock_guard lock(m_lock);
    m_silent = silent;
}

void CPacketPeer::SetEcho(bool echo)
{
    std::lock_guard lock(m_lock);
    m_echo = echo;
}

void CPacketPeer::ForceNextConfirmationState(uint8_t state)
{
    std::lock_guard lock(m_lock);
    m_forcedConfirmation = state;
}

std::vector<CPacketPeer::Message> CPacketPeer::Messages() const
{
    std::lock_guard lock(m_lock);
    return m_messages;
}

std::vector<std::vector<uint8_t>> CPacketPeer::Headers() const
{
    std::lock_guard lock(m_lock);
    return m_headers;
}

std::vector<std::vector<uint8_t>> CPacketPeer::ConfirmationsReceived() const
{
    std::lock_guard lock(m_lock);
    return m_confirmations;
}

bool CPacketPeer::WaitForMessages(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    // Counts messages since construction, not since this call; false means the timeout passed
    // first.
    return m_changed.wait_for(lock, timeout, [&] { return m_messages.size() >= count; });
}

bool CPacketPeer::WaitForHeaders(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_headers.size() >= count; });
}

bool CPacketPeer::Take(uint8_t* data, size_t n, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (m_buffer.size() < n) {
        // Checked only between reads, so a wait can overrun by one read. On failure the bytes
        // gathered so far stay in m_buffer for the next call.
        if (m_stop || std::chrono::steady_clock::now() >= until)
            return false;
        std::vector<uint8_t> bytes;
        if (!m_line->Read(bytes, kReadTimeout))
            continue;
        bool echo = false;
        {
            std::lock_guard lock(m_lock);
            echo = m_echo;
        }
        // A shared line: everything sent comes back to the sender too.
        if (echo)
            m_line->Write(bytes);
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    }
    std::copy_n(m_buffer.begin(), n, data);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
}

void CPacketPeer::Send(std::vector<uint8_t> bytes)
{
    m_line->Write(bytes);
}

void CPacketPeer::Run()
{
    while (!m_stop) {
        uint8_t header[6];
        // A byte other than 0xAA is dropped alone, which lets the peer find the next header after
        // stray or unread data.
        if (!Take(header, 1, kReadTimeout) || header[0] != 0xAA)
            continue;
        if (!Take(header + 1, 5, kPacketTimeout))
            continue;
        unsigned sum = 0;
        for (uint8_t b : header)
            sum += b;
        // The six bytes must sum to 0 modulo 256: 0xAA, 126, 127, 8, 0 add up to 431, so the sixth
        // must be 81 to reach 512.
        if ((sum & 0xFF) != 0)
            continue;
        {
            std::lock_guard lock(m_lock);
            m_headers.emplace_back(header, header + 6);
        }
        // Recorded before the drop and silence scripts apply, so ignored headers count too, and a
        // waiter can wake before the peer has answered.
        m_changed.notify_all();
        OnHeader(header[3], header[1], header[2], header[4]);
    }
}

void CPacketPeer::OnHeader(uint8_t id, uint8_t source, uint8_t destination, uint8_t flags)
{
    {
        std::lock_guard lock(m_lock);
        if (m_dropHeaders > 0) {
            --m_dropHeaders;
            return;
        }
        if (m_silent)
            return;
    }
    // 0 starts a message, 1 goes on with it, 2 discards its progress and 3 does nothing.
    uint8_t kind = flags & 3;
    // With bit 2 set, six more bytes follow the header; they are read but not examined. Flags 5
    // then go on with the message, and flags 4 end it.
    if (flags & 4) {
        uint8_t block[6];
        if (!Take(block, 6, kPacketTimeout))
            return;
        kind = (flags & 1) ? 1 : 2;
    }
    const Key key{id, source, destination};
    if (kind == 2) {
        m_incoming.erase(key);
        m_outgoing.erase(key);
        return;
    }
    if (kind == 3)
        return;
    if (source == m_pcStation) {
        if (kind == 0)
            m_incoming[key] = Message{id, source, destination, flags, {}};
        ReceivePacket(key, flags);
    } else if (destination == m_pcStation) {
        if (kind == 0) {
            std::vector<uint8_t> data;
            // Without a reply nothing is sent, so the PC sees only silence.
            if (!ReplyFor(id, source, data))
                return;
            // A new start replaces an unfinished send under the same key, so the data goes out
            // again from its first byte.
            m_outgoing[key] = Outgoing{std::move(data), 0, 0};
        }
        SendPacket(key, flags);
    }
}

void CPacketPeer::ReceivePacket(const Key& key, uint8_t flags)
{
    auto it = m_incoming.find(key);
    if (it == m_incoming.end())
        return;
    Message& message = it->second;
    const uint8_t id = std::get<0>(key);
    std::vector<uint8_t> packet(1);
    if (!Take(packet.data(), 1, kPacketTimeout))
        return;
    const bool variable = FixedLength(id) < 0;
    uint32_t length = variable ? 0 : static_cast<uint32_t>(FixedLength(id));
    if (variable) {
        uint8_t field[3];
        if (!Take(field, 3, kPacketTimeout))
            return;
        packet.insert(packet.end(), field, field + 3);
        length = field[0] | (field[1] << 8) | (field[2] << 16);
    }
    // Before the last packet the length is the whole message's: 600 bytes come as 256 and 256 with
    // length 600, then 88 with length 88. The one byte more read below is the trailer.
    const size_t n = std::min<uint32_t>(length, 256);
    std::vector<uint8_t> data(n + 1);
    if (!Take(data.data(), n + 1, kPacketTimeout))
        return;
    packet.insert(packet.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : packet)
        sum += b;
    const bool last = packet[0] == 255;
    // Only the first packet after a start sets the total; bit 0, set in m_flags further down,
    // keeps later ones from replacing it.
    if ((message.m_flags & 3) == 0 && message.m_data.empty())
        m_totals[key] = length;
    const uint32_t total = m_totals[key];
    message.m_data.insert(message.m_data.end(), data.begin(), data.end() - 1);
    // 4 answers a bad checksum, 2 a good last packet and 3 a good packet with more to come.
    uint8_t state = (sum & 0xFF) != 0 ? 4 : last ? 2 : 3;
    if (flags & 8) {
        std::lock_guard lock(m_lock);
        // Used up only when a confirmation is asked for, and it alters just the byte sent:
        // completion below still goes by the checksum.
        if (m_forcedConfirmation >= 0) {
            state = static_cast<uint8_t>(m_forcedConfirmation);
            m_forcedConfirmation = -1;
        }
    }
    if (flags & 8)
        Send(PacketBytes::Confirmation(last ? static_cast<uint32_t>(message.m_data.size()) : total, state));
    message.m_flags |= 1;
    if (last && (sum & 0xFF) == 0) {
        // Copied before the erase, which destroys what message refers to. The copy takes the last
        // header's flags, whose bit 3 OnComplete tests.
        Message done = message;
        done.m_flags = flags;
        m_incoming.erase(it);
        OnComplete(done);
    }
}

void CPacketPeer::SendPacket(const Key& key, uint8_t flags)
{
    auto it = m_outgoing.find(key);
    if (it == m_outgoing.end())
        return;
    Outgoing& out = it->second;
    const uint8_t id = std::get<0>(key);
    const size_t left = out.m_data.size() - out.m_done;
    // Exactly 256 bytes left do not make a last packet, so 512 bytes go out as packets 1 and 2 and
    // an empty packet 255.
    const bool last = left < 256;
    const size_t n = last ? left : 256;
    if (!last)
        out.m_counter = out.m_counter == 240 ? 0 : out.m_counter + 1;
    std::vector<uint8_t> bytes = PacketBytes::Packet(
        last ? 255 : static_cast<uint8_t>(out.m_counter),
        {out.m_data.begin() + static_cast<std::ptrdiff_t>(out.m_done),
         out.m_data.begin() + static_cast<std::ptrdiff_t>(out.m_done + n)},
        FixedLength(id) < 0, last ? static_cast<uint32_t>(n) : static_cast<uint32_t>(out.m_data.size()));
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(m_lock);
        if (m_corruptNext) {
            // Changing the trailer after it was computed breaks the checksum and leaves the data
            // intact.
            bytes.back() ^= 0x5A;
            m_corruptNext = false;
        }
        // Taken and cleared in one step, so the delay hits one packet. The sleep comes after the
        // lock is released, so tests can still use the peer meanwhile.
        delay = std::exchange(m_delayNext, std::chrono::milliseconds(0));
    }
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    Send(bytes);
    out.m_done += n;
    if (flags & 8) {
        uint8_t block[6];
        if (Take(block, 6, kPacketTimeout)) {
            std::lock_guard lock(m_lock);
            m_confirmations.emplace_back(block, block + 6);
        }
    }
    if (last) {
        m_outgoing.erase(it);
        std::lock_guard lock(m_lock);
        // A passthrough answer is dropped only after its last packet, so a get that is started
        // over still finds it.
        if (id == 28 || id == 35)
            m_answers.erase(key);
    }
}

bool CPacketPeer::ReplyFor(uint8_t id, uint8_t source, std::vector<uint8_t>& data)
{
    std::lock_guard lock(m_lock);
    switch (id) {
    case 8:
        if (source != m_station)
            return false;
        // Bit 1 is added while requests are pending, turning a set status of 1 into 3.
        data = {static_cast<uint8_t>(m_pingStatus | (m_pendingRequests.empty() ? 0 : 2)),
                0,
                0,
                0,
                0,
                0,
                0,
                m_station};
        return true;
    case 3:
        data = {static_cast<uint8_t>(m_version), static_cast<uint8_t>(m_version >> 8)};
        return true;
    case 29:
        data = {static_cast<uint8_t>(m_pendingRequests.size())};
        for (const auto& request : m_pendingRequests)
            data.insert(data.end(), request.begin(), request.end());
        // The list is handed over once, which also ends bit 1 in the ping unless the set status
        // has it; the answers themselves wait in m_answers.
        m_pendingRequests.clear();
        return true;
    case 28:
    case 35: {
        auto it = m_answers.find({id, source, m_pcStation});
        if (it == m_answers.end())
            return false;
        data = it->second;
        return true;
    }
    default: {
        // Runs with m_lock held, so the responder must not call this peer's locking methods: the
        // mutex is not recursive.
        if (m_responder && m_responder(id, source, data))
            return true;
        auto it = m_replies.find({id, source});
        if (it == m_replies.end())
            return false;
        data = it->second;
        return true;
    }
    }
}

void CPacketPeer::SetResponder(std::function<bool(uint8_t, uint8_t, std::vector<uint8_t>&)> responder)
{
    std::lock_guard lock(m_lock);
    m_responder = std::move(responder);
}

void CPacketPeer::SetMessageHook(std::function<void(const Message&)> hook)
{
    std::lock_guard lock(m_lock);
    m_messageHook = std::move(hook);
}

void CPacketPeer::OnComplete(const Message& message)
{
    std::function<void(const Message&)> hook;
    {
        std::lock_guard lock(m_lock);
        // Copied so that the hook runs without the lock and may call the peer's setters. It
        // finishes before the message is recorded, so a test woken by WaitForMessages sees its
        // effects.
        hook = m_messageHook;
    }
    if (hook)
        hook(message);
    std::lock_guard lock(m_lock);
    m_messages.push_back(message);
    // Inner source, destination, id and four further bytes come before the payload, hence the
    // minimum of 7.
    if (message.m_id == 25 && message.m_data.size() >= 7) {
        const uint8_t source = message.m_data[0], destination = message.m_data[1], id = message.m_data[2];
        const std::vector<uint8_t> payload(message.m_data.begin() + 7, message.m_data.end());
        if (source == m_pcStation) {
            if (message.m_flags & 8) {
                // Six bytes, the fixed length of message 35: the id, state 2 and the payload's
                // size.
                std::vector<uint8_t> answer = {id, 2};
                const auto length = U32(static_cast<uint32_t>(payload.size()));
                answer.insert(answer.end(), length.begin(), length.end());
                m_answers[{35, destination, m_pcStation}] = answer;
                m_pendingRequests.push_back({destination, m_pcStation, 35, 0});
            }
        } else if (auto it = m_remoteReplies.find({source, id}); it != m_remoteReplies.end()) {
            // With the default PC station, a 3-byte reply from remote 5 to id 30 becomes 5, 126,
            // 30, 3, 0, 0, 0 and the three bytes.
            std::vector<uint8_t> answer = {source, m_pcStation, id};
            const auto length = U32(static_cast<uint32_t>(it->second.size()));
            answer.insert(answer.end(), length.begin(), length.end());
            answer.insert(answer.end(), it->second.begin(), it->second.end());
            m_answers[{28, m_station, m_pcStation}] = answer;
            m_pendingRequests.push_back({m_station, m_pcStation, 28, 0});
        }
    }
    m_changed.notify_all();
}
