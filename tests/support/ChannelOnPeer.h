/*
 * Joins a channel manager to a simulated packet peer through a pseudo-terminal, so that tests can
 * submit transfers over a real device path. The constructor sets the port options before it opens
 * the channel, and Submit then builds requests for that channel.
 */
#pragma once

#include "comm/ChannelManager.h"
#include "support/FakeLinkTables.h"
#include "support/PacketPeer.h"
#include "support/PseudoTerminalPair.h"
#include "support/RecordingMonitor.h"

#include <memory>

// A channel manager whose COM 1 is a pseudo-terminal with the simulated controller on the far
// end: a point-to-point channel in transmit role at station 126.
struct ChannelOnPeer
{
    explicit ChannelOnPeer(uint32_t pacedBaud = 0, bool open = true)
        : m_peer(std::make_unique<CFdPeerLine>(m_pair.MasterFd(), pacedBaud))
    {
        CommPortOptions options;
        // Any port number leads to the same slave device. The lambda captures this, so the object
        // must stay at its address.
        options.m_devicePath = [this](int) { return m_pair.SlavePath(); };
        options.m_tables = &m_tables;
        m_manager.SetPortOptions(options);
        if (open) {
            m_opened =
                m_manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerial, 126, 1, m_channel);
            m_manager.SetChannelRole(m_channel, CCommPort::kRoleTransmit);
        }
    }

    // Does not wait for the transfer. The completion is returned even if the submission fails, so
    // pass result to see the code from SubmitTransfer.
    std::shared_ptr<CTransferCompletion> Submit(uint8_t id, uint8_t source, uint8_t destination,
                                                std::vector<uint8_t> data = {}, uint8_t flags = 0,
                                                int* result = nullptr, int priority = 0)
    {
        TransferRequest request;
        request.m_channel = m_channel;
        request.m_id = id;
        request.m_source = source;
        request.m_destination = destination;
        request.m_data = std::move(data);
        request.m_flags = flags;
        request.m_priority = priority;
        request.m_completion = std::make_shared<CTransferCompletion>();
        const int r = m_manager.SubmitTransfer(request);
        if (result)
            *result = r;
        return request.m_completion;
    }

    // Declaration order matters: the peer needs the pair's descriptor, and the manager, declared
    // after all it uses, is destroyed before them.
    CPseudoTerminalPair m_pair;
    CPacketPeer m_peer;
    CFakeLinkTableFactory m_tables;
    CRecordingMonitor m_monitor;
    CChannelManager m_manager{m_monitor};
    ChannelHandle m_channel = 0;
    int m_opened = -1;
};
