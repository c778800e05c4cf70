#pragma once

// A schema export as users run it: a 1,000-operator schema of a station on a point-to-point and a
// multi-drop network, prepared as the export command prepares it (processing, image copy,
// network tables and the schema file), sent through the communication thread to the simulated
// controller on a pseudo-terminal paced as a 115,200-baud wire. The peer records what it answers
// so that the least time of wire and protocol follows from the traffic itself.
#include "PacketWireTime.h"
#include "app/ExportPreparation.h"
#include "comm/ChannelManager.h"
#include "comm/CommThread.h"
#include "comm/SchemaExportJob.h"
#include "operators/RegisterOperators.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/FakeLinkTables.h"
#include "support/PacketPeer.h"
#include "support/PeerLine.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingReporter.h"
#include "support/PseudoTerminalPair.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/NetworkTypes.h"
#include "workspace/SchemaNodeItem.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace benchexport {

constexpr uint32_t kOperators = 1000;
// A point-to-point network holds two stations; the bus takes the rest, so the station's
// networks still carry sixteen members' signals between them.
constexpr int kSerialMembers = 2;
constexpr int kBusMembers = 14;
constexpr int kSignalsPerMember = 16;
constexpr uint16_t kControllerVersion = 200;
// The operation's own waits: the begin's settling and the 50 rounds of 100 ms of the
// performance test.
constexpr double kFixedS = 0.100 + 50 * 0.100;

// The station's two networks, each with its members and their broadcast signals.
struct StationNetworks
{
    StationNetworks()
    {
        Build(m_serial, static_cast<uint8_t>(NetworkType::PointToPoint), 0x21, kSerialMembers);
        Build(m_bus, static_cast<uint8_t>(NetworkType::MultiDrop), 0x42, kBusMembers);
    }

    void Build(CBroadcastNetwork& network, uint8_t type, uint32_t id, int members)
    {
        network.m_type = type;
        network.m_networkId = id;
        for (int m = 0; m < members; ++m) {
            CNodeItem* node = m == 0 ? &m_station : m_others.emplace_back(NewNode(id, m)).get();
            node->JoinNetwork(&network);
            network.AddMember(node);
            node->SetStationId(&network, static_cast<uint8_t>(m + 1));
            node->SetStationType(&network, m == 0 ? kStationTypeMaster : kStationTypeSlave);
            for (int s = 0; s < kSignalsPerMember; ++s) {
                auto signal = std::make_shared<CBroadcastSignal>();
                signal->m_name = "n" + std::to_string(id) + "m" + std::to_string(m) + ".S" + std::to_string(s);
                signal->m_kind = static_cast<uint8_t>(s % 2 ? NetSignalKind::Digital : NetSignalKind::Analog);
                signal->m_network = &network;
                signal->m_medium = type;
                signal->m_messageId = static_cast<uint8_t>(1 + m * kSignalsPerMember + s);
                signal->m_sourceStationId = static_cast<uint8_t>(m + 1);
                signal->m_critical = s % 4 == 0 ? 1 : 0;
                signal->m_latency = 100;
                node->AddBroadcastSignal(signal);
            }
        }
    }

    static std::unique_ptr<CSchemaNodeItem> NewNode(uint32_t network, int member)
    {
        return std::make_unique<CSchemaNodeItem>("/bench/plant/n" + std::to_string(network) + "_" +
                                                 std::to_string(member) + ".scm");
    }

    CSchemaNodeItem m_station{"/bench/plant/station.scm"};
    std::vector<std::unique_ptr<CSchemaNodeItem>> m_others;
    CBroadcastNetwork m_serial{"Serial"};
    CBroadcastNetwork m_bus{"Bus"};
};

// The document the export starts from.
inline void BuildExportSchema(CSchemaDoc& doc)
{
    static const bool registered = [] {
        RegisterAllOperators();
        RegisterAllExecBlocks(TheExecBlockFactory());
        return true;
    }();
    (void)registered;
    doc.SetPathName("/bench/plant/station.scm");
    BuildDelayRingSchema(doc, kOperators);
}

// The controller side: the simulated controller on the master of a pseudo-terminal pair whose
// slave the channel manager opens as COM 1. It answers every get the export makes and records
// their sizes.
struct ControllerOnWire
{
    explicit ControllerOnWire(INetworkMonitor& monitor)
        : m_peer(std::make_unique<CFdPeerLine>(m_pair.MasterFd(), PacketWireTime::kBaud)), m_manager(monitor)
    {
        CommPortOptions options;
        options.m_devicePath = [this](int) { return m_pair.SlavePath(); };
        options.m_tables = &m_tables;
        m_manager.SetPortOptions(options);
        m_peer.SetVersion(kControllerVersion);
        m_peer.SetResponder([this](uint8_t id, uint8_t, std::vector<uint8_t>& data) {
            switch (id) {
            case 13: // no export password
                data = {0, 'A', 'B', 'C', 'D', 'E', 'F'};
                break;
            case 50: // no network stored yet
                data = {0, 0, 0, 0, 0, 0, 0, 0};
                break;
            case 5: { // plenty of memory, a 5-ms loop
                data.clear();
                for (uint32_t word : {1'000'000u, 1'000'000u, 0u, 0u, 5u, 0u})
                    for (int i = 0; i < 4; ++i)
                        data.push_back(static_cast<uint8_t>(word >> (8 * i)));
                break;
            }
            default:
                return false;
            }
            std::lock_guard lock(m_lock);
            m_getSizes.push_back(data.size());
            return true;
        });
    }

    // The channel as the application opens its default one: 115,200 baud, transmit role, paused
    // until an operation holds it.
    bool OpenChannel()
    {
        if (m_manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerialFast, 126, 1, m_channel) != 0)
            return false;
        m_manager.SetChannelRole(m_channel, CCommPort::kRoleTransmit);
        m_manager.PauseChannel(m_channel);
        return true;
    }

    // The least time of what the peer received and answered: every message sent and confirmed,
    // every get (the version query's two bytes among them) with the controller's delay.
    double LeastSeconds() const
    {
        using PacketWireTime::LeastSeconds;
        double least = LeastSeconds(2, false, PacketWireTime::kReceiveDelayS);
        for (const auto& message : m_peer.Messages())
            least += LeastSeconds(message.m_data.size(), true, 0);
        std::lock_guard lock(m_lock);
        for (size_t size : m_getSizes)
            least += LeastSeconds(size, false, PacketWireTime::kReceiveDelayS);
        return least;
    }

    size_t GetCount() const
    {
        std::lock_guard lock(m_lock);
        return 1 + m_getSizes.size();
    }

    size_t BytesSent() const
    {
        size_t bytes = 0;
        for (const auto& message : m_peer.Messages())
            bytes += message.m_data.size();
        return bytes;
    }

    CPseudoTerminalPair m_pair;
    CPacketPeer m_peer;
    CFakeLinkTableFactory m_tables;
    CChannelManager m_manager;
    ChannelHandle m_channel = 0;
    mutable std::mutex m_lock;
    std::vector<size_t> m_getSizes;
};

// Everything an export run needs but the thread: the controller with its channel open, the
// station, its document, and the sink and reporter the preparation reports into.
struct ExportSetup
{
    explicit ExportSetup(INetworkMonitor& monitor) : m_controller(monitor)
    {
        m_opened = m_controller.OpenChannel();
        BuildExportSchema(m_doc);
    }

    // The export command's preparation of a job for the station.
    bool Prepare(CNodeItem* node, SchemaExportJob& job)
    {
        return CExportPreparation::PrepareExport(m_doc, m_doc.GetPathName(), node, job, 1'700'000'000);
    }
    int LastReported() const { return m_reporter.ids.empty() ? 0 : m_reporter.ids.back(); }

    CRecordingMessageSink m_sink; // the processing report
    RecordingReporter m_reporter;
    ControllerOnWire m_controller;
    StationNetworks m_networks;
    CSchemaDoc m_doc;
    bool m_opened = false;
};

// The messages an export with networks and import enabled sends, in order.
inline const std::vector<uint8_t>& ExpectedMessages()
{
    static const std::vector<uint8_t> ids = {20, 24, 16, 51, 22, 17, 23, 6, 45, 11};
    return ids;
}

inline std::vector<uint8_t> MessageIds(const CPacketPeer& peer)
{
    std::vector<uint8_t> ids;
    for (const auto& message : peer.Messages())
        ids.push_back(message.m_id);
    return ids;
}

} // namespace benchexport
