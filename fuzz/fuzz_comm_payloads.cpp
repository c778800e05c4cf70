// Feeds the payloads of the messages whose contents steer the channel: 28 (a passthrough
// answer, unwrapped into a waiting request), 29 (a remote station's list of requests), 30 (a
// critical broadcast's station list and blocks, read from the line) and the reports that read
// words out of a reply (5, 8, 9, 35).
#include "comm/Channel.h"
#include "comm/ChannelManager.h"
#include "fuzz/CommFuzzLine.h"
#include "fuzz/FuzzInput.h"
#include "platform/ManualClockSource.h"

#include <memory>

namespace {

constexpr uint8_t kIds[] = {28, 29, 30, 5, 8, 9, 35, 10};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CManualClockSource clock;
    static CScopedClockSource useClock(clock);
    static CChannelManager manager;
    FuzzInput input({data, size});
    const uint8_t id = kIds[input.Byte() % std::size(kIds)];
    const auto payload = input.Rest();

    const std::unique_ptr<CChannel> made = MakeFuzzChannel(manager, id == 30);
    CChannel& channel = *made;
    CCommPort& port = channel.Port();
    CLinkState& link = port.Link();
    if (id == 30) {
        port.UseLine(std::make_unique<CCommFuzzLine>(payload.data(), payload.size(), port.Stop()));
        if (port.Open() != 0)
            return 0;
        TransferNode* node = nullptr;
        {
            auto lock = link.Lock();
            node = link.NewTransferNode();
            node->m_id = 30;
            node->m_source = 1;
            node->m_destination = 0x81;
            node->m_internal = true;
        }
        port.ReceiveCriticalBroadcast(*node);
        return 0;
    }
    // A get from station 5 waits for its passthrough answer.
    {
        auto lock = link.Lock();
        TransferNode* waiting = link.NewTransferNode();
        waiting->m_id = 1;
        waiting->m_source = 5;
        waiting->m_destination = 126;
        waiting->m_completion = std::make_shared<CTransferCompletion>();
        waiting->m_state = TransferState::waiting;
        link.AddPendingPassthrough({1, 5, 126});
    }
    TransferNode node;
    node.m_id = id;
    node.m_source = 127;
    node.m_destination = 126;
    node.m_internal = true;
    node.m_data.assign(payload.begin(), payload.end());
    manager.OnMessageReceived(channel, node);
    return 0;
}
