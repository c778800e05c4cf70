// Feeds bytes to a channel's packet reader as if stations on the line had sent them: as a
// point-to-point listener, as an enabled multi-drop listener (critical broadcasts with station
// lists) and as the master receiving the answer to a get. The channel manager's real handlers
// take every completed message.
#include "comm/Channel.h"
#include "comm/ChannelManager.h"
#include "fuzz/CommFuzzLine.h"
#include "fuzz/FuzzInput.h"
#include "platform/ManualClockSource.h"

#include <memory>

namespace {

constexpr int kMaxHeaders = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CManualClockSource clock;
    static CScopedClockSource useClock(clock);
    static CChannelManager manager;
    FuzzInput input({data, size});
    const uint8_t mode = input.Byte() % 3;
    const uint8_t getId = input.Byte();
    const auto wire = input.Rest();

    const std::unique_ptr<CChannel> made = MakeFuzzChannel(manager, mode == 1);
    CChannel& channel = *made;
    CCommPort& port = channel.Port();
    port.SetEnabled(mode != 1 || getId % 2 == 0);
    auto line = std::make_unique<CCommFuzzLine>(wire.data(), wire.size(), port.Stop());
    const CCommFuzzLine* reader = line.get();
    port.UseLine(std::move(line));
    port.SetRole(mode == 2 ? CCommPort::kRoleTransmit : CCommPort::kRoleListen);
    if (port.Open() != 0)
        return 0;
    if (mode == 2) {
        TransferRequest request;
        request.m_id = getId;
        request.m_source = 127;
        request.m_destination = 126;
        request.m_completion = std::make_shared<CTransferCompletion>();
        // The queue and the record as a submitted get leaves them.
        {
            auto lock = port.Link().Lock();
            TransferNode* node = port.Link().NewTransferNode();
            node->m_id = getId;
            node->m_source = 127;
            node->m_destination = 126;
            node->m_completion = request.m_completion;
            node->m_state = TransferState::waiting;
        }
        QueuedMessage* message = channel.Queue().Add(getId, 127, 126, 0, 0, 0, 1, -1);
        for (int turn = 0; message && turn < kMaxHeaders && !reader->Exhausted(); ++turn) {
            QueuedMessage* taken = channel.Queue().TakeNext();
            if (!taken)
                break;
            port.TransmitQueued(*taken);
        }
        return 0;
    }
    for (int turn = 0; turn < kMaxHeaders && !reader->Exhausted() && !port.Stop().IsSet(); ++turn)
        port.ReceiveOnce();
    return 0;
}
