// Feeds bytes to the single-thread link's reply reader as if a controller had sent them: the
// frame's length comes from the controller, so every reply kind is read against its ceiling.
#include "comm/LinkPort.h"
#include "comm/SingleThreadLink.h"
#include "platform/ManualClockSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The controller's side of the line from memory; running out of bytes is a silent line.
class CMemoryLinkPort : public ILinkPort
{
public:
    // Keeps only the pointer, so the input must outlive every read. Resetting the offset matters
    // because one port serves all inputs.
    void Load(const uint8_t* data, size_t size)
    {
        m_data = data;
        m_size = size;
        m_offset = 0;
    }
    // Leaves the offset alone, so bytes loaded before the open are still there to read.
    int Open(int, std::string&) override
    {
        m_open = true;
        return 0;
    }
    int Close() override
    {
        m_open = false;
        return 0;
    }
    bool IsOpen() const override { return m_open; }
    SerialIoResult ReadSome(uint8_t* data, size_t size, size_t& received, uint32_t) override
    {
        // The offset never passes m_size, so the subtraction can't wrap. With 10 bytes loaded,
        // reads of 4 give 4, 4 and 2 bytes, and the next one times out.
        received = std::min(size, m_size - m_offset);
        if (received == 0)
            return SerialIoResult::timedOut;
        std::memcpy(data, m_data + m_offset, received);
        m_offset += received;
        return SerialIoResult::ok;
    }
    // Reports success and drops the bytes, so what the link sends has no influence on the reply it
    // reads.
    SerialIoResult Write(const uint8_t*, size_t, uint32_t) override { return SerialIoResult::ok; }
    // Discards nothing, so input left after an error can still be read.
    void PurgeOnError() override {}
    void Cancel() override {}
    void ResetCancel() override {}
    void SetWaitHook(std::function<void()>, uint32_t) override {}

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_offset = 0;
    bool m_open = false;
};

// Answers every question at once, with 1 for an error and false for a prompt, so a run never waits
// for a user.
class CSilentHost : public ISingleThreadLinkHost
{
public:
    void ShowStatusText(const std::string&) override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    void WaitHook() override {}
    int ReportError(int) override { return 1; }
    void ShowInformation(const std::string&) override {}
    bool AskOkCancel(int) override { return false; }
    void ShowLoopTimeWarning(uint32_t, uint32_t) override {}
    void ReportPortFailureReason(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CManualClockSource clock;
    static CScopedClockSource useClock(clock);
    static CMemoryLinkPort port;
    static CSilentHost host;
    // Built once, so anything the link remembers carries over to the next input. The port and host
    // are declared first because the link is constructed from them.
    static CSingleThreadLink link(port, host);
    if (size == 0)
        return 0;

    // The first byte picks what the reply is read as.
    const uint8_t mode = data[0] % 5;
    // The mode byte is not part of the reply: a first byte of 7 gives 7 % 5 = 2, the stream read,
    // and the reply starts at data[1].
    port.Load(data + 1, size - 1);
    std::string reason;
    port.Open(1, reason);
    uint8_t character = 0, status = 0;
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    // Return values are ignored, since a refused reply is as valid an outcome as an accepted one.
    switch (mode) {
    case 0:
        link.ReadReply(character, bytes, length, status, "p ", CSingleThreadLink::kMaxSmallReply);
        break;
    case 1:
        link.ReadReply(character, bytes, length, status, {}, CSingleThreadLink::kMaxCalibrationReply);
        break;
    case 2:
        link.ReadReplyToStream(character, status, bytes, "s ", CSingleThreadLink::kMaxSchemaReply);
        break;
    case 3: {
        CHardwareInfo info;
        link.GetHardwareInfo(105, info);
        break;
    }
    default: {
        uint8_t version = 0;
        link.GetVersion(version);
        break;
    }
    }
    port.Close();
    return 0;
}
