/*
 * Exchanges text lines with a bench instrument and turns its answers into numbers. A query first
 * empties the input, so that an earlier answer can't be taken for the new one, then sends the
 * command, gathers bytes up to a line feed and hands the line to ParseReading. Cancellation keeps
 * its own code all the way up, while other failures of a query end as 28752.
 */
#include "comm/CalibrationInstrument.h"

#include "platform/MillisecondClock.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kCouldNotSend = 28752;
constexpr int kCancelled = 28794;
constexpr uint32_t kWriteTimeoutMs = 5000;
// Short poll slices, so that a clock of the tests' that moves per reading ends a wait soon.
constexpr uint32_t kPollSliceMs = 10;

} // namespace

CSerialPortSettings CCalibrationInstrument::SettingsFor(Kind kind)
{
    CSerialPortSettings settings;
    settings.m_baudRate = 9600;
    settings.m_dataBits = 7;
    settings.m_parity = SerialParity::even;
    settings.m_stopBits = 2;
    const bool meter = kind == Kind::meter;
    settings.m_ctsOutputFlow = meter;
    settings.m_dtr = !meter;
    settings.m_rts = meter;
    return settings;
}

int CCalibrationInstrument::Open(const std::string& devicePath, Kind kind)
{
    m_port.SetWaitHook({}, kPollSliceMs);
    return m_port.Open(devicePath, SettingsFor(kind));
}

int CCalibrationInstrument::Write(const std::string& line)
{
    const std::string text = line + "\n";
    const SerialIoResult result =
        m_port.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kWriteTimeoutMs);
    // Told apart from a failed write, so that Query can pass a cancel on as 28794.
    if (result == SerialIoResult::cancelled)
        return kCancelled;
    return result == SerialIoResult::ok ? 0 : kCouldNotSend;
}

// Turns " +1.5E-3\r" into 0.0015. An empty or blank text, a lone "+" or "+-1" is refused, and
// value is left untouched on every refusal.
bool CCalibrationInstrument::ParseReading(const std::string& text, double& value)
{
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    size_t end = text.size();
    if (end > begin && text[end - 1] == '\r')
        --end;
    if (begin == end)
        return false;
    // A leading plus sign is how instruments write positive readings; from_chars refuses it.
    if (text[begin] == '+' && end - begin > 1 && text[begin + 1] != '-' && text[begin + 1] != '+')
        ++begin;
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, parsed);
    // The end check refuses trailing text such as "0.5A". from_chars also accepts "inf" and "nan",
    // and a NaN would pass the size comparison, hence the separate finite test.
    if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(parsed) ||
        std::fabs(parsed) > kLargestReading)
        return false;
    value = parsed;
    return true;
}

void CCalibrationInstrument::DropStaleInput()
{
    m_port.Purge();
    // A flush leaves what is still on its way through the driver: read that off as well.
    uint8_t buffer[kReplyLimit];
    size_t received = 0;
    // With a zero timeout the loop takes what has already arrived and ends at the first empty or
    // failed read.
    while (m_port.ReadSome(buffer, sizeof buffer, received, 0) == SerialIoResult::ok && received > 0) {
    }
}

int CCalibrationInstrument::Query(const std::string& command, double& value)
{
    DropStaleInput();
    if (int result = Write(command); result != 0)
        return result;
    // One deadline covers the whole reply, counted from the end of the write. After 1200 ms the
    // next read may wait 3800 ms, so an answer trickling in byte by byte can't prolong the query.
    const uint32_t startMs = ReadClockMs();
    std::string reply;
    uint8_t buffer[kReplyLimit];
    for (;;) {
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), startMs);
        if (elapsed >= kReplyTimeoutMs)
            return kCouldNotSend;
        size_t received = 0;
        // Asking only for the room left keeps the reply within 240 bytes. The room is never zero,
        // because a full reply returns below.
        const SerialIoResult result =
            m_port.ReadSome(buffer, kReplyLimit - reply.size(), received, kReplyTimeoutMs - elapsed);
        if (result == SerialIoResult::cancelled)
            return kCancelled;
        if (result != SerialIoResult::ok)
            return kCouldNotSend;
        reply.append(reinterpret_cast<const char*>(buffer), received);
        if (const size_t lineEnd = reply.find('\n'); lineEnd != std::string::npos) {
            // Whatever follows the line is stale by the next query, which drops it.
            reply.resize(lineEnd);
            return ParseReading(reply, value) ? 0 : kCouldNotSend;
        }
        // Tested after the search for the line feed, so a line whose line feed is the 240th byte
        // still counts.
        if (reply.size() >= kReplyLimit) {
            m_port.Purge();
            return kCouldNotSend;
        }
    }
}
