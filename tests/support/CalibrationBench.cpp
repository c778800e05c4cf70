/*
 * Simulates a current bench on which a controller, a supply and a relay-switched meter all act on
 * one shared CDeviceUnderTest. Commands from the framed or packet peer and lines from the SCPI
 * threads change its state, and counts and currents are worked out from that state when asked for.
 * The device's getters and setters take m_lock themselves, while Event, OutputMa and
 * SupplyAmpsLocked expect the caller to hold it. The mutex is not recursive, so calling a locking
 * method under the lock would deadlock.
 */
#include "support/CalibrationBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr double kInputCountsPerMa = 3145.68;
constexpr double kOutputCountsPerMa = 103.2192;
constexpr int kFirstRelay = 111;
constexpr int kCommonRelay = 120;
constexpr uint32_t kBitsPerCharacter = 11;

// Collects the numbers between "(@" and ")": "ROUT:CLOS (@111,120)" gives {111, 120}. Without "(@"
// the list is empty and the caller's loop does nothing.
std::vector<int> RelaysIn(const std::string& line)
{
    std::vector<int> relays;
    const size_t at = line.find("(@");
    if (at == std::string::npos)
        return relays;
    const char* p = line.c_str() + at + 2;
    while (*p != '\0' && *p != ')') {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) {
            // strtol consumed nothing, so this is a separator; without this step the loop would
            // stand still.
            ++p;
            continue;
        }
        relays.push_back(static_cast<int>(value));
        p = end;
    }
    return relays;
}

} // namespace

void CDeviceUnderTest::SetErrors(const Errors& errors)
{
    std::lock_guard lock(m_lock);
    m_errors = errors;
}

void CDeviceUnderTest::SetLoadOhms(double ohms)
{
    std::lock_guard lock(m_lock);
    m_loadOhms = ohms;
}

void CDeviceUnderTest::Event(std::string text)
{
    m_events.push_back(std::move(text));
}

void CDeviceUnderTest::SetOutputCount(uint16_t code, uint16_t count)
{
    std::lock_guard lock(m_lock);
    // 0x700 is output 0 and 0x701 is output 1. Other codes change no output but are still logged,
    // in decimal: count 2064 for 0x700 becomes "52:1792=2064".
    if (code == 0x700 || code == 0x701)
        m_outputCount[code - 0x700] = count;
    Event("52:" + std::to_string(code) + "=" + std::to_string(count));
}

// The index is not checked; it must be 0 or 1.
uint16_t CDeviceUnderTest::OutputCount(int output) const
{
    std::lock_guard lock(m_lock);
    return m_outputCount[output];
}

// Converts the count to mA before applying the errors: 2064 / 103.2192 is about 19.996 mA with
// none set. The floor at zero keeps a negative offset from reversing the current.
double CDeviceUnderTest::OutputMa(int output) const
{
    const double ma = m_outputCount[output] / kOutputCountsPerMa * m_errors.m_outputGain[output] +
                      m_errors.m_outputOffsetMa[output];
    return std::max(ma, 0.0);
}

// Ohm's law capped by the current limit: 5 V across 250 ohms gives 0.02 A, but a limit of 0.01 A
// would hold it there.
double CDeviceUnderTest::SupplyAmpsLocked() const
{
    return m_supplyOn ? std::min(m_volts / m_loadOhms, m_limitAmps) : 0.0;
}

uint16_t CDeviceUnderTest::InputCount(uint16_t code) const
{
    std::lock_guard lock(m_lock);
    // Codes 0x600 to 0x602 are inputs 0 to 2, behind relays 111 to 113.
    if (code < 0x600 || code > 0x602)
        return 0;
    const int input = code - 0x600;
    // The input carries the supply's current only while its relay connects it.
    const double amps = m_closed.count(kFirstRelay + input) ? SupplyAmpsLocked() : 0.0;
    // With no errors 0.02 A gives 62913.6, rounded to 62914. An unconnected input still shows its
    // offset. The clamp must precede the cast, because converting a double outside the uint16_t
    // range is undefined.
    const double count = std::round(amps * 1000 * kInputCountsPerMa * m_errors.m_inputGain[input] +
                                    m_errors.m_inputOffsetCounts[input]);
    return static_cast<uint16_t>(std::clamp(count, 0.0, 65535.0));
}

void CDeviceUnderTest::StoreRecord(const std::vector<uint8_t>& buffer)
{
    std::lock_guard lock(m_lock);
    // An empty buffer has no marker byte to read, so it is logged as "12:-1".
    Event("12:" + std::to_string(buffer.empty() ? -1 : buffer[0]));
    m_record.FromBuffer(buffer);
}

std::vector<uint8_t> CDeviceUnderTest::RecordBuffer() const
{
    std::lock_guard lock(m_lock);
    CalibrationData copy = m_record;
    return copy.ToBuffer(CalibrationData::kWholeRecord);
}

CalibrationData CDeviceUnderTest::Record() const
{
    std::lock_guard lock(m_lock);
    return m_record;
}

void CDeviceUnderTest::SetRecord(const CalibrationData& record)
{
    std::lock_guard lock(m_lock);
    m_record = record;
}

std::vector<std::string> CDeviceUnderTest::ControllerEvents() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

bool CDeviceUnderTest::Processing() const
{
    std::lock_guard lock(m_lock);
    return m_processing;
}

void CDeviceUnderTest::SetSupply(double volts, double limitAmps)
{
    std::lock_guard lock(m_lock);
    m_volts = volts;
    m_limitAmps = limitAmps;
}

void CDeviceUnderTest::SetSupplyOutput(bool on)
{
    std::lock_guard lock(m_lock);
    m_supplyOn = on;
}

bool CDeviceUnderTest::SupplyOutputOn() const
{
    std::lock_guard lock(m_lock);
    return m_supplyOn;
}

void CDeviceUnderTest::CloseRelay(int relay)
{
    std::lock_guard lock(m_lock);
    m_closed.insert(relay);
}

void CDeviceUnderTest::OpenRelay(int relay)
{
    std::lock_guard lock(m_lock);
    m_closed.erase(relay);
}

void CDeviceUnderTest::OpenAllRelays()
{
    std::lock_guard lock(m_lock);
    m_closed.clear();
}

std::set<int> CDeviceUnderTest::ClosedRelays() const
{
    std::lock_guard lock(m_lock);
    return m_closed;
}

double CDeviceUnderTest::SupplyAmps() const
{
    std::lock_guard lock(m_lock);
    return SupplyAmpsLocked();
}

// The common relay must be closed, or the reading is zero. The lowest closed channel relay then
// wins: 111 to 113 show the supply current, 114 and 115 show outputs 0 and 1, converted from mA to
// A. With 112 and 114 both closed, the supply is read.
double CDeviceUnderTest::MeterAmps() const
{
    std::lock_guard lock(m_lock);
    if (!m_closed.count(kCommonRelay))
        return 0.0;
    for (int channel = 0; channel < 5; ++channel) {
        if (!m_closed.count(kFirstRelay + channel))
            continue;
        return channel < 3 ? SupplyAmpsLocked() : OutputMa(channel - 3) / 1000.0;
    }
    return 0.0;
}

void CDeviceUnderTest::Serve(CFramedPeer& peer)
{
    // The responder captures this, so the device must outlive the peer's use of it.
    peer.SetResponder([this](const PeerFrame& frame) -> std::vector<PeerReply> {
        const auto& d = frame.m_data;
        switch (frame.m_command) {
        case 34:
            StoreRecord(d);
            return {PeerReply::Ack(255, frame.m_length)};
        case 35:
            // The reply characters are the command numbers as bytes: '#' is 35, and '6' below is
            // 54.
            return {PeerReply::Data('#', RecordBuffer())};
        case 54:
            if (d.size() >= 2) {
                // Codes and counts travel low byte first: bytes 0x01, 0x06 give 0x601. The lock is
                // confined to the inner block because InputCount takes it again.
                const auto code = static_cast<uint16_t>(d[0] | d[1] << 8);
                {
                    std::lock_guard lock(m_lock);
                    Event("21:" + std::to_string(code));
                }
                const uint16_t count = InputCount(code);
                return {PeerReply::Ack(255, 2),
                        PeerReply::Data('6', {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)})};
            }
            return {};
        case 55:
            if (d.size() >= 4)
                SetOutputCount(static_cast<uint16_t>(d[0] | d[1] << 8), static_cast<uint16_t>(d[2] | d[3] << 8));
            return {PeerReply::Ack(255, frame.m_length)};
        default:
            return {};
        }
    });
}

// Reading an input takes two steps here: message 21 selects the code, and a later request with id
// 9 returns that code and its count. Until a 21 arrives, the code is 0x600.
void CDeviceUnderTest::Serve(CPacketPeer& peer, uint8_t station)
{
    peer.SetMessageHook([this](const CPacketPeer::Message& message) {
        const auto& d = message.m_data;
        switch (message.m_id) {
        case 31:
        case 32: {
            std::lock_guard lock(m_lock);
            // 31 clears the processing state and 32 sets it.
            m_processing = message.m_id == 32;
            Event(std::to_string(message.m_id));
            break;
        }
        case 12:
            StoreRecord(d);
            break;
        case 52:
            if (d.size() >= 4)
                SetOutputCount(static_cast<uint16_t>(d[0] | d[1] << 8), static_cast<uint16_t>(d[2] | d[3] << 8));
            break;
        case 21:
            if (d.size() >= 4) {
                std::lock_guard lock(m_lock);
                // The code starts at the second byte in this message, unlike in the framed command
                // 54.
                m_lastInputCode = static_cast<uint16_t>(d[1] | d[2] << 8);
                Event("21:" + std::to_string(m_lastInputCode));
            }
            break;
        default:
            break;
        }
    });
    peer.SetResponder([this, station](uint8_t id, uint8_t source, std::vector<uint8_t>& data) {
        // A request for another station is declined before data is touched.
        if (source != station)
            return false;
        if (id == 2) {
            data = RecordBuffer();
            return true;
        }
        if (id == 9) {
            uint16_t code = 0;
            {
                std::lock_guard lock(m_lock);
                code = m_lastInputCode;
            }
            const uint16_t count = InputCount(code);
            data = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(count),
                    static_cast<uint8_t>(count >> 8)};
            return true;
        }
        return false;
    });
}

CScpiPeer::CScpiPeer(CDeviceUnderTest& device, uint32_t pacedBaud) : m_device(device), m_pacedBaud(pacedBaud)
{
}

// Does nothing while a thread exists. m_stop is never cleared, so a thread started after Stop
// would leave its loop at once.
void CScpiPeer::Start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

// The hook runs on this peer's thread without m_lock, so it may call locking methods. It must not
// call Settle on this same peer, whose m_busy is set at that moment.
void CScpiPeer::SetBeforeAnswer(std::function<void()> hook)
{
    std::lock_guard lock(m_lock);
    m_beforeAnswer = std::move(hook);
}

CScpiPeer::~CScpiPeer()
{
    Stop();
}

// Destruction gets here twice, from the instrument's destructor and from the base's; the joinable
// check makes the second call do nothing. An idle thread notices m_stop after at most one 10 ms
// poll.
void CScpiPeer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<std::string> CScpiPeer::Lines() const
{
    std::lock_guard lock(m_lock);
    return m_lines;
}

// A line is recorded before OnLine handles it, so true means taken, not yet acted upon; Settle
// covers the rest. The check precedes the deadline test, so even a zero timeout looks once.
bool CScpiPeer::WaitForLastLine(const std::string& line, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard lock(m_lock);
            if (!m_lines.empty() && m_lines.back() == line)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void CScpiPeer::Settle() const
{
    // Bytes written to the other side reach this side a moment later: idle twice in a row, half
    // a millisecond apart, counts as settled.
    int idleChecks = 0;
    while (idleChecks < 2) {
        int pending = 0;
        if (::ioctl(m_pair.MasterFd(), FIONREAD, &pending) != 0)
            return;
        // Bytes already read no longer count as pending, so m_busy stands for them until their
        // lines are handled. Any activity starts the idle count again.
        idleChecks = pending == 0 && !m_busy ? idleChecks + 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void CScpiPeer::ClearLines()
{
    std::lock_guard lock(m_lock);
    m_lines.clear();
}

void CScpiPeer::ScriptAnswer(std::string raw)
{
    std::lock_guard lock(m_lock);
    m_scripted.push_back(std::move(raw));
}

// At 9600 baud, 10 characters take 10 * 11 * 1000000 / 9600 = 11458 microseconds. Without pacing
// the wire time stays at zero too.
void CScpiPeer::Pace(size_t characters)
{
    if (m_pacedBaud == 0)
        return;
    const uint64_t micros = characters * kBitsPerCharacter * 1'000'000ull / m_pacedBaud;
    m_wireMicros += micros;
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

void CScpiPeer::Run()
{
    const int fd = m_pair.MasterFd();
    std::string pending;
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[256];
        // Set before the read, so that Settle sees either queued bytes or m_busy, with no gap
        // between them.
        m_busy = true;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            m_busy = false;
            continue;
        }
        Pace(static_cast<size_t>(n));
        pending.append(buffer, static_cast<size_t>(n));
        // One read may bring part of a line or several lines; the unfinished rest waits in
        // pending. Only the line feed is removed, so a carriage return would stay and defeat the
        // exact matches in OnLine.
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            {
                std::lock_guard lock(m_lock);
                m_lines.push_back(line);
            }
            std::string answer = OnLine(line);
            std::function<void()> beforeAnswer;
            {
                std::lock_guard lock(m_lock);
                // Only a line with a '?' uses up a scripted answer, so commands sent in between
                // leave the queue alone.
                if (line.find('?') != std::string::npos && !m_scripted.empty()) {
                    answer = m_scripted.front();
                    m_scripted.pop_front();
                }
                beforeAnswer = m_beforeAnswer;
            }
            if (answer.empty())
                continue;
            if (beforeAnswer)
                beforeAnswer();
            if (m_delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
            Pace(answer.size());
            const std::vector<uint8_t> bytes(answer.begin(), answer.end());
            WritePaced(fd, bytes, 0, bytes.size());
        }
        m_busy = false;
    }
}

std::string CScpiMeter::OnLine(const std::string& line)
{
    if (line == "*RST") {
        m_device.OpenAllRelays();
    } else if (line.rfind("ROUT:CLOS", 0) == 0) {
        for (int relay : RelaysIn(line))
            m_device.CloseRelay(relay);
    } else if (line.rfind("ROUT:OPEN", 0) == 0) {
        for (int relay : RelaysIn(line))
            m_device.OpenRelay(relay);
    } else if (line == "READ?") {
        char text[64];
        // 0.02 A is sent as "+2.000000000E-02" and a line feed.
        std::snprintf(text, sizeof text, "%+.9E\n", m_device.MeterAmps());
        return text;
    }
    return {};
}

// Computes no answers, so a query to the supply gets a reply only if one was scripted.
std::string CScpiSupply::OnLine(const std::string& line)
{
    if (line == "*RST") {
        m_device.SetSupplyOutput(false);
        m_device.SetSupply(0, 0);
    } else if (line == "OUTP ON" || line == "OUTP OFF") {
        m_device.SetSupplyOutput(line == "OUTP ON");
    } else if (line.rfind("APPL P6V,", 0) == 0) {
        double volts = 0, amps = 0;
        // Offset 9 skips "APPL P6V,". Both numbers must parse, or the old setting stays: "APPL
        // P6V, 5.0, 0.1" sets 5 V with a limit of 0.1 A.
        if (std::sscanf(line.c_str() + 9, "%lf, %lf", &volts, &amps) == 2)
            m_device.SetSupply(volts, amps);
    }
    return {};
}
