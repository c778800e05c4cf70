#include "workspace/OPCServerNodeItem.h"

#include "workspace/ListAccess.h"
#include "workspace/ReceiverSignal.h"
#include "workspace/WorkspaceServices.h"

#include <algorithm>

namespace {
constexpr char kTransmitQueuedRequests = ' ';
constexpr uint8_t kNotPinged = 1;
constexpr uint8_t kPingedAndBroadcasting = 2;
} // namespace

COPCServerNodeItem::~COPCServerNodeItem() = default;

bool COPCServerNodeItem::Process(int& errors, int& warnings)
{
    // The configuration checks arrive with the OPC-server pages; a node without them is clean.
    errors = 0;
    warnings = 0;
    return true;
}

uint8_t COPCServerNodeItem::NetworkConfigAttributes(const CBroadcastNetwork* network) const
{
    return CountSignalsOnNetwork(network) > 0 ? kPingedAndBroadcasting : kNotPinged;
}

void COPCServerNodeItem::ForgetNetwork(const CBroadcastNetwork* network)
{
    CNodeItem::ForgetNetwork(network);
    for (const ReceiverPtr& receiver : m_receivers)
        if (receiver->m_network == network)
            receiver->m_network = nullptr;
}

int COPCServerNodeItem::AddReceiver(const ReceiverPtr& receiver)
{
    m_receivers.push_back(receiver);
    m_modified = 1;
    return static_cast<int>(m_receivers.size()) - 1;
}

CReceiverSignal* COPCServerNodeItem::GetReceiver(int index) const
{
    return listaccess::ItemAt(m_receivers, index);
}

void COPCServerNodeItem::RemoveReceiver(const CReceiverSignal* receiver)
{
    std::erase_if(m_receivers, [receiver](const ReceiverPtr& r) { return r.get() == receiver; });
    m_modified = 1;
}

void COPCServerNodeItem::RemoveAllReceivers()
{
    m_receivers.clear();
    m_modified = 1;
}

bool COPCServerNodeItem::HasReceiver(const CReceiverSignal* receiver) const
{
    return std::any_of(m_receivers.begin(), m_receivers.end(),
                       [receiver](const ReceiverPtr& r) { return r.get() == receiver; });
}

void COPCServerNodeItem::CopyReceiversFrom(const COPCServerNodeItem& other)
{
    for (const ReceiverPtr& receiver : other.m_receivers)
        m_receivers.push_back(std::make_shared<CReceiverSignal>(*receiver));
}

void COPCServerNodeItem::SetPort(uint8_t port)
{
    m_port = port;
    m_serverChannel.Close();
}

void COPCServerNodeItem::SetHardwareMode(uint8_t mode)
{
    m_hardwareMode = mode;
    m_serverChannel.Close();
}

void COPCServerNodeItem::SetChannelType(uint8_t type)
{
    m_channelType = type;
    m_serverChannel.Close();
}

std::optional<ChannelHandle> COPCServerNodeItem::GetServerChannel()
{
    // The server's channel sends the requests queued for it, and waits paused until then.
    return m_serverChannel.Get(m_channelType, m_hardwareMode, kServerStationId, m_port,
                               [](ChannelHandle channel) {
                                   NetworkChannels().SetChannelRole(channel, kTransmitQueuedRequests);
                                   NetworkChannels().PauseChannel(channel);
                               });
}
