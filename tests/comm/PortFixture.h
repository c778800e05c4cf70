/*
 * Runs a port against a pseudo-terminal in place of a serial line. The port is given the slave
 * side as its device, while the test feeds raw bytes into the master side and drains what the port
 * wrote. What the protocol reports goes to a recording owner, which stores it for later checks and
 * adds a receiving record for a header the port accepts as its own. Transfer records are made and
 * looked up under the link's lock.
 */
#pragma once

#include "comm/CommPort.h"
#include "comm/CommPortOwner.h"
#include "comm/QueuedMessage.h"
#include "comm/StopSignal.h"
#include "comm/TransferNode.h"
#include "support/FakeLinkTables.h"
#include "support/PseudoTerminalPair.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A port owner that records what the protocol hands it; like the channel manager it makes a
// receiving record for every header of kind 0 addressed to its station.
class CRecordingPortOwner : public ICommPortOwner
{
public:
    // The header is stored before the address check, so m_incoming also lists headers meant for
    // other stations; only those the port receives get a record.
    int OnIncomingHeader(CCommPort& port, uint8_t id, uint8_t source, uint8_t destination) override
    {
        m_incoming.push_back({id, source, destination});
        if (port.IsReceiver(destination)) {
            // Held until the block ends, so nobody else who takes the lock finds the new record
            // with its key half filled in.
            auto lock = port.Link().Lock();
            TransferNode* node = port.Link().NewTransferNode();
            node->m_id = id;
            node->m_source = source;
            node->m_destination = destination;
            node->m_internal = true;
        }
        return 0;
    }
    // Returns whatever the test put in m_receiveResult, so a test can choose the answer the
    // protocol gets for a complete message.
    int OnMessageReceived(CCommPort&, TransferNode& node) override
    {
        m_received.push_back(node.m_data);
        return m_receiveResult;
    }
    void OnMessageSent(CCommPort&, TransferNode& node) override { m_sent.push_back(node.m_id); }
    void ReportSendProgress(CCommPort&, const TransferNode&) override { ++m_progress; }
    void ReportReceiveProgress(CCommPort&, const TransferNode&) override { ++m_progress; }
    void OnTransferFinished(CCommPort&, QueuedMessage&, int result) override { m_finished.push_back(result); }
    void ShowPortError(int id, const std::string& detail) override
    {
        m_shown.push_back(id);
        m_details.push_back(detail);
    }

    std::vector<std::vector<uint8_t>> m_incoming;
    std::vector<std::vector<uint8_t>> m_received;
    std::vector<uint8_t> m_sent;
    std::vector<int> m_finished;
    std::vector<int> m_shown;
    std::vector<std::string> m_details;
    // Sending and receiving share this one counter.
    int m_progress = 0;
    int m_receiveResult = 0;
};

// A port on the slave side of a pseudo-terminal; the test plays the far end on the master.
struct PortOnPty
{
    explicit PortOnPty(uint8_t networkKind = CCommPort::kPointToPoint, uint8_t ownStation = 126,
                       uint8_t mode = CCommPort::kModeSerial)
        : m_port(m_owner, m_stop, Config(networkKind, ownStation, mode), Options())
    {
        // Only a point-to-point port starts enabled; with another network kind the test has to
        // enable it itself.
        m_port.SetEnabled(networkKind == CCommPort::kPointToPoint);
    }

    CommPortConfig Config(uint8_t networkKind, uint8_t ownStation, uint8_t mode)
    {
        CommPortConfig config;
        config.m_hardwareMode = mode;
        config.m_portNumber = 1;
        config.m_networkKind = networkKind;
        config.m_ownStation = ownStation;
        return config;
    }
    CommPortOptions Options()
    {
        CommPortOptions options;
        // The lambda keeps the fixture's address, so the fixture must stay where it was built. It
        // ignores the port number and counts how often the path was asked for.
        options.m_devicePath = [this](int) {
            ++m_resolved;
            return m_pair.SlavePath();
        };
        options.m_tables = &m_tables;
        return options;
    }

    void Feed(const std::vector<uint8_t>& bytes)
    {
        // A write may take only part of the bytes: if 4 of 10 go out, the next call starts at
        // offset 4 with 6 left.
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_pair.MasterFd(), bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
        }
    }
    // What the port wrote, until count bytes or the time-out.
    std::vector<uint8_t> Drain(size_t count,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
    {
        std::vector<uint8_t> bytes;
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (bytes.size() < count && std::chrono::steady_clock::now() < until) {
            // Waiting in slices of 20 ms lets the loop look at the deadline again on a quiet line.
            // One read takes up to 4096 bytes, so the result can be longer than count.
            pollfd fd{m_pair.MasterFd(), POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            uint8_t buffer[4096];
            const ssize_t n = ::read(m_pair.MasterFd(), buffer, sizeof buffer);
            if (n > 0)
                bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }
    TransferNode* AddNode(uint8_t id, uint8_t source, uint8_t destination, std::vector<uint8_t> data,
                          uint8_t flags = 0)
    {
        auto lock = m_port.Link().Lock();
        TransferNode* node = m_port.Link().NewTransferNode();
        node->m_id = id;
        node->m_source = source;
        node->m_destination = destination;
        // The length must be taken before the next line moves the data away.
        node->m_totalLength = static_cast<uint32_t>(data.size());
        node->m_data = std::move(data);
        node->m_flags = flags;
        node->m_state = TransferState::waiting;
        return node;
    }
    bool HasNode(uint8_t id, uint8_t source, uint8_t destination)
    {
        auto lock = m_port.Link().Lock();
        return m_port.Link().FindTransferNode(id, source, destination) != nullptr;
    }

    // The port stays the last member: its constructor receives the owner, the stop signal and the
    // tables, so they must be built before it and destroyed after it.
    CPseudoTerminalPair m_pair;
    CStopSignal m_stop;
    CRecordingPortOwner m_owner;
    CFakeLinkTableFactory m_tables;
    std::atomic<int> m_resolved{0};
    CCommPort m_port;
};
