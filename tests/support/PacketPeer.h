#pragma once

#include "support/PeerLine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A controller that speaks the packet protocol as the listening station of a point-to-point
// link, run by its own thread on a peer line: it answers pings (status bits as set, bit 1 while
// it holds answers for the PC), version queries and scripted gets, confirms packets when asked,
// takes passthrough messages 25 apart and answers them with 28 (gets) or 35 (confirmations)
// through message 29. Scripts make it drop headers, corrupt or delay its next packet, fall
// silent or echo what it hears.
class CPacketPeer
{
public:
    struct Message
    {
        uint8_t m_id = 0;
        uint8_t m_source = 0;
        uint8_t m_destination = 0;
        uint8_t m_flags = 0;
        std::vector<uint8_t> m_data;
    };

    explicit CPacketPeer(std::unique_ptr<IPeerLine> line, uint8_t station = 127, uint8_t pcStation = 126);
    ~CPacketPeer();
    CPacketPeer(const CPacketPeer&) = delete;
    CPacketPeer& operator=(const CPacketPeer&) = delete;

    void SetPingStatus(uint8_t status);
    void SetVersion(uint16_t version);
    // What a get of id from source (this station by default) returns.
    void SetReply(uint8_t id, std::vector<uint8_t> data, int source = -1);
    // What a remote station behind this controller answers to a wrapped get.
    void SetRemoteReply(uint8_t remote, uint8_t id, std::vector<uint8_t> data);
    // A controller model behind the peer: computes a get's data (false: the set replies serve)
    // and hears every message that arrives whole. Both run on the peer's thread.
    void SetResponder(std::function<bool(uint8_t id, uint8_t source, std::vector<uint8_t>& data)> responder);
    void SetMessageHook(std::function<void(const Message&)> hook);
    // Queues a message-28 answer that no request asked for.
    void QueueStrayPassthrough(uint8_t remote, uint8_t id, std::vector<uint8_t> data);

    void DropHeaders(int count);
    void CorruptNextPacket();
    void DelayNextPacket(std::chrono::milliseconds delay);
    void SetSilent(bool silent);
    void SetEcho(bool echo);
    // The state byte of the next confirmation block it sends (instead of the right one).
    void ForceNextConfirmationState(uint8_t state);

    std::vector<Message> Messages() const;
    std::vector<std::vector<uint8_t>> Headers() const;
    // Confirmation blocks the PC sent for packets this peer sent.
    std::vector<std::vector<uint8_t>> ConfirmationsReceived() const;
    bool WaitForMessages(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForHeaders(size_t count, std::chrono::milliseconds timeout) const;
    void Stop();

private:
    struct Outgoing
    {
        std::vector<uint8_t> m_data;
        size_t m_done = 0;
        unsigned m_counter = 0;
    };
    using Key = std::tuple<uint8_t, uint8_t, uint8_t>;

    void Run();
    bool Take(uint8_t* data, size_t n, std::chrono::milliseconds timeout);
    void Send(std::vector<uint8_t> bytes);
    void OnHeader(uint8_t id, uint8_t source, uint8_t destination, uint8_t flags);
    void ReceivePacket(const Key& key, uint8_t flags);
    void SendPacket(const Key& key, uint8_t flags);
    void OnComplete(const Message& message);
    bool ReplyFor(uint8_t id, uint8_t source, std::vector<uint8_t>& data);

    std::unique_ptr<IPeerLine> m_line;
    const uint8_t m_station;
    const uint8_t m_pcStation;
    std::deque<uint8_t> m_buffer;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    uint8_t m_pingStatus = 1;
    uint16_t m_version = 180;
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> m_replies;
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> m_remoteReplies;
    std::function<bool(uint8_t, uint8_t, std::vector<uint8_t>&)> m_responder;
    std::function<void(const Message&)> m_messageHook;
    std::vector<std::vector<uint8_t>> m_pendingRequests; // 4-byte entries for message 29
    std::map<Key, std::vector<uint8_t>> m_answers;       // 28 and 35 answers by key
    int m_dropHeaders = 0;
    bool m_corruptNext = false;
    std::chrono::milliseconds m_delayNext{0};
    bool m_silent = false;
    bool m_echo = false;
    int m_forcedConfirmation = -1;
    std::vector<Message> m_messages;
    std::vector<std::vector<uint8_t>> m_headers;
    std::vector<std::vector<uint8_t>> m_confirmations;

    // Channel-thread-only state.
    std::map<Key, Message> m_incoming;
    std::map<Key, Outgoing> m_outgoing;
    std::map<Key, uint32_t> m_totals;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
