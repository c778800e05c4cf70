// The communication thread's steps: the gets and sends an operation is made of.
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/CommThread.h"
#include "comm/ControllerResources.h"

#include <cstring>

namespace {

// Provides the single exchanges that the thread's operations are built from. A query step shows
// its text, gets a reply by message id, checks the length and only then decodes it; a set step
// packs its bytes and sends them. Multi-byte numbers are packed and unpacked low byte first. The
// steps return 0 on success and leave opening and closing the operation to their caller.
// PasswordLogon keeps the typed password in the thread object for later logons, and PingOnce works
// on raw submissions because it must handle overlapping attempts.
constexpr uint8_t kVersionId = 3;
constexpr uint8_t kSerialNumberId = 4;
constexpr uint8_t kResourcesId = 5;
constexpr uint8_t kPingId = 8;
constexpr uint8_t kPasswordId = 13;
constexpr uint8_t kRestartId = 15;
constexpr uint8_t kSetSerialNumberId = 19;
constexpr uint8_t kEraseId = 20;
constexpr uint8_t kEraseKeepingCommunicationId = 34;
constexpr uint8_t kDeviceCapabilitiesId = 54;
constexpr uint8_t kSetDeviceCapabilitiesId = 55;
constexpr uint8_t kStationIdsId = 56;

constexpr size_t kPasswordLength = 6;
constexpr uint32_t kLeastVolatileRam = 50'000;
constexpr uint32_t kLeastNonVolatileRam = 100'000;
constexpr uint16_t kDescriptorFormat = 100;
constexpr uint32_t kPingWaitMs = 100;
constexpr int kPingAttemptsBeforeRed = 3;

// The index counts 32-bit words, not bytes, and there is no bounds check: the caller must have
// made sure of 4 * index + 4 bytes. The bytes 01 02 00 00 give 513. The top byte is widened before
// its shift so that it does not reach an int's sign bit.
uint32_t WordAt(const std::vector<uint8_t>& data, size_t index)
{
    const uint8_t* p = data.data() + 4 * index;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The controller's six password characters as text (a NUL ends them early).
std::string PasswordText(const std::vector<uint8_t>& reply)
{
    std::string text(reply.begin() + 1, reply.begin() + 1 + kPasswordLength);
    return text.substr(0, text.find('\0'));
}

} // namespace

int CCommThread::GetControlCodeVersion(const Step& step, uint16_t& version)
{
    ShowStep("Querying control code version...");
    std::vector<uint8_t> reply;
    if (const int result = Get(step, kVersionId, reply))
        return result;
    if (reply.size() < 2)
        return CommError::kMessageError;
    // The bytes B4 00 give 180, the version from which callers require a logon.
    version = static_cast<uint16_t>(reply[0] | (reply[1] << 8));
    return 0;
}

int CCommThread::GetStationIds(const Step& step, uint8_t& rs232, uint8_t& rs485)
{
    ShowStep("Querying station ID...");
    std::vector<uint8_t> reply;
    if (const int result = Get(step, kStationIdsId, reply))
        return result;
    if (reply.size() < 2)
        return CommError::kMessageError;
    rs232 = reply[0];
    rs485 = reply[1];
    return 0;
}

int CCommThread::GetSerialNumber(const Step& step, uint32_t& serial)
{
    ShowStep("Querying controller serial number...");
    std::vector<uint8_t> reply;
    if (const int result = Get(step, kSerialNumberId, reply))
        return result;
    if (reply.size() < 4)
        return CommError::kMessageError;
    serial = WordAt(reply, 0);
    return 0;
}

int CCommThread::GetPassword(const Step& step, std::vector<uint8_t>& reply)
{
    ShowStep("Querying controller password...");
    if (const int result = Get(step, kPasswordId, reply))
        return result;
    // The reply is one mask byte followed by six characters. Callers index up to byte 6 without a
    // further check, so anything shorter than 7 bytes has to fail here.
    return reply.size() < 1 + kPasswordLength ? CommError::kMessageError : 0;
}

int CCommThread::GetResources(const Step& step, uint32_t& loopTimeMs)
{
    ShowStep("Querying controller resources...");
    std::vector<uint8_t> reply;
    const int result = Get(step, kResourcesId, reply);
    // A malformed reply is reported as unverified resources, the same code as figures that yield
    // no loop time; other transfer errors pass through unchanged.
    if (result == CommError::kMessageError)
        return kResourcesUnverified;
    if (result != 0)
        return result;
    const ControllerResources resources = ControllerResources::Read(reply);
    const std::optional<uint32_t> needed = resources.NeededLoopTimeMs();
    if (!needed)
        return kResourcesUnverified;
    // The loop time is stored before the memory check, so it is filled in even when kLowResources
    // is returned. Exactly 50,000 volatile and 100,000 non-volatile bytes free still pass.
    loopTimeMs = *needed;
    if (*resources.m_volatileFree < kLeastVolatileRam || *resources.m_nonVolatileFree < kLeastNonVolatileRam)
        return kLowResources;
    return 0;
}

int CCommThread::GetDeviceCapabilities(const Step& step, std::string& descriptor)
{
    ShowStep("Querying hardware information...");
    std::vector<uint8_t> reply;
    if (const int result = Get(step, kDeviceCapabilitiesId, reply))
        return result;
    if (reply.size() < 4)
        return CommError::kMessageError;
    // Bytes 2 and 3 hold the descriptor's length. A length of 10 needs a reply of at least 14
    // bytes; longer replies are accepted and the rest ignored. The size check above keeps the
    // subtraction from wrapping below zero.
    const size_t length = reply[2] | (reply[3] << 8);
    if (reply.size() - 4 < length)
        return CommError::kMessageError;
    descriptor.assign(reply.begin() + 4, reply.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    return 0;
}

int CCommThread::SendErase(const Step& step, bool keepCommunication)
{
    ShowStep("Erasing controller schema...");
    return Send(step, keepCommunication ? kEraseKeepingCommunicationId : kEraseId, {});
}

int CCommThread::SendSerialNumber(const Step& step, uint32_t serial)
{
    ShowStep("Setting controller serial number...");
    return Send(step, kSetSerialNumberId,
                {static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial >> 16),
                 static_cast<uint8_t>(serial >> 24)});
}

int CCommThread::SendDeviceCapabilities(const Step& step, const std::string& descriptor)
{
    ShowStep("Setting hardware capabilities...");
    const auto length = static_cast<uint16_t>(descriptor.size());
    // The same four-byte header that GetDeviceCapabilities skips: format, then length. A
    // descriptor of 10 characters starts with 64 00 0A 00. The length field has 16 bits, so the
    // descriptor must not exceed 65,535 bytes.
    std::vector<uint8_t> data = {static_cast<uint8_t>(kDescriptorFormat), static_cast<uint8_t>(kDescriptorFormat >> 8),
                                 static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    data.insert(data.end(), descriptor.begin(), descriptor.end());
    return Send(step, kSetDeviceCapabilitiesId, std::move(data));
}

int CCommThread::SendRestart(const Step& step, uint8_t dataByte)
{
    switch (dataByte) {
    case '[':
        ShowStep("Restarting controller...");
        break;
    case ']':
        ShowStep("Exiting to PASSER1 link...");
        break;
    default:
        ShowStep("Exiting to operating system...");
        break;
    }
    // Waited for until written: the end of the operation pauses the channel, which would abort it
    // while still queued.
    auto completion = std::make_shared<CTransferCompletion>();
    // A refused submission returns at once, since its completion would have nothing to wait for.
    if (const int refused =
            Submit(step, kRestartId, kPcStation, step.m_request.m_destination, 0, {dataByte}, completion))
        return refused;
    return WaitFor(step, *completion, WaitEnd::finished);
}

int CCommThread::PasswordLogon(const Step& step, uint8_t operationBit)
{
    std::vector<uint8_t> reply;
    if (const int result = GetPassword(step, reply))
        return result;
    // Each bit of the mask protects one kind of operation: 1 erase, 2 import, 4 export. A mask of
    // 6 asks for a password on import and export but lets an erase through.
    const uint8_t mask = reply[0];
    if (mask == 0 || (mask & operationBit) == 0)
        return 0;
    const std::string controllers = PasswordText(reply);
    // A password typed for an earlier operation is tried first, so the user is not asked again
    // while it still matches.
    if (m_password == controllers)
        return 0;
    // Asks until the text matches or the user cancels. Each wrong entry is stored as well and
    // passed to the next question.
    for (;;) {
        const auto typed = m_host.AskPassword(m_password, step.m_stop);
        if (!typed)
            return kSilentFailure;
        m_password = *typed;
        if (m_password == controllers)
            return 0;
    }
}

int CCommThread::PingOnce(const Step& step)
{
    std::shared_ptr<CTransferCompletion> completion;
    for (int attempt = 1;; ++attempt) {
        auto next = std::make_shared<CTransferCompletion>();
        // A get, so the controller comes first and the PC second, the reverse of SendRestart.
        // kInProgress is not an error here: it only means that this attempt's ping was not taken.
        const int refused = Submit(step, kPingId, step.m_request.m_destination, kPcStation, 0, {}, next, false);
        if (refused != 0 && refused != CommError::kInProgress)
            return refused;
        // A ping still in flight from an earlier attempt: this attempt waits for its answer.
        if (refused == 0 || !completion || completion->IsFinished())
            completion = next;
        // From the fourth attempt on the host is told that the port is not aligned, after three
        // waits of up to 100 ms each.
        if (attempt > kPingAttemptsBeforeRed)
            m_host.ShowIrdaNotAligned();
        const int result = WaitFor(step, *completion, WaitEnd::finished, kPingWaitMs);
        if (result == kUserTerminated)
            return result;
        // A timeout or failed ping only leads to the next attempt; the loop ends on an answer, a
        // user abort or a refused submission.
        if (result != 0)
            continue;
        // An answer this late does not yet count as aligned. RunIrdaTest calls again on
        // kAlignedLate, and only a ping answered within three attempts of that new call shows the
        // aligned state.
        if (attempt > kPingAttemptsBeforeRed)
            return kAlignedLate;
        m_host.ShowIrdaAligned();
        return 0;
    }
}
