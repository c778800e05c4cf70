#pragma once

#include "support/PseudoTerminalPair.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// One thing the peer sends after a command.
struct PeerReply
{
    enum class Kind
    {
        frame, // a reply frame and its data (data shorter than the length: a truncated reply)
        raw,   // bytes as they are (garbage)
        silence,
    };
    Kind m_kind = Kind::frame;
    uint8_t m_character = 0;
    int32_t m_length = 0;
    uint8_t m_status = 0;
    std::vector<uint8_t> m_data;

    static PeerReply Ack(uint8_t status, int32_t length) { return {Kind::frame, '\'', length, status, {}}; }
    static PeerReply Data(uint8_t character, std::vector<uint8_t> data, uint8_t status = 0)
    {
        const auto length = static_cast<int32_t>(data.size());
        return {Kind::frame, character, length, status, std::move(data)};
    }
    static PeerReply Raw(std::vector<uint8_t> bytes) { return {Kind::raw, 0, 0, 0, std::move(bytes)}; }
    static PeerReply Silence() { return {Kind::silence, 0, 0, 0, {}}; }
};

// A frame the peer received, with its data; the PC's acknowledgements (command 39) are frames too.
struct PeerFrame
{
    uint8_t m_command = 0;
    int32_t m_length = 0;
    uint8_t m_value = 0;
    std::vector<uint8_t> m_data;
};

// A framed-link controller on the master side of a pseudo-terminal pair, run by its own thread.
// By default it answers the handshake, reports its version and acknowledges every command with
// 255; a script replaces the answer to the next occurrences of a command. With a baud rate it
// paces both directions as that wire would (10 bits a byte).
class CFramedPeer
{
public:
    explicit CFramedPeer(uint32_t pacedBaud = 0);
    ~CFramedPeer();

    const std::string& DevicePath() const { return m_pair.SlavePath(); }
    CPseudoTerminalPair& Pair() { return m_pair; }

    void SetVersion(uint8_t version) { m_version = version; }
    void SetHandshakeStatus(uint8_t status) { m_handshakeStatus = status; }
    // The status of the acknowledgements it sends after received chunks ('(' by default).
    void SetChunkAckStatus(uint8_t status) { m_chunkAckStatus = status; }
    // The answers to the next occurrence of command (each call scripts one occurrence).
    void Script(uint8_t command, std::vector<PeerReply> replies);
    // Computes the answer to a command that no script answers (empty: the default answer), for a
    // controller model behind the peer.
    void SetResponder(std::function<std::vector<PeerReply>(const PeerFrame&)> responder);

    std::vector<PeerFrame> Frames() const;
    // Frames without the PC's acknowledgements.
    std::vector<uint8_t> Commands() const;
    // Every byte received, framed or not.
    std::vector<uint8_t> ReceivedBytes() const;
    // How many bytes it has written (frames, data and raw replies).
    uint64_t SentBytes() const { return m_sentBytes.load(); }
    void Stop();
    // Returns once the peer has taken in everything sent so far and waits for more.
    void Settle();

private:
    void Run();
    bool Fill();
    bool ReadBytes(uint8_t* data, size_t size);
    bool WriteBytes(const std::vector<uint8_t>& bytes);
    void Answer(const PeerFrame& frame);
    void SendReply(const PeerReply& reply);
    void PaceReceived(size_t bytes);

    CPseudoTerminalPair m_pair;
    const uint32_t m_pacedBaud;
    std::atomic<uint8_t> m_version{111};
    std::atomic<uint8_t> m_handshakeStatus;
    std::atomic<uint8_t> m_chunkAckStatus{'('};
    mutable std::mutex m_lock;
    std::map<uint8_t, std::deque<std::vector<PeerReply>>> m_scripts;
    std::function<std::vector<PeerReply>(const PeerFrame&)> m_responder;
    std::vector<PeerFrame> m_frames;
    std::vector<uint8_t> m_received;
    std::deque<uint8_t> m_buffer;
    std::atomic<uint64_t> m_sentBytes{0};
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_idlePolls{0};
    std::chrono::steady_clock::time_point m_rxWire{};
    std::thread m_thread;
};
