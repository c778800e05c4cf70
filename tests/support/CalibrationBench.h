#pragma once

#include "comm/CalibrationData.h"
#include "support/FramedPeer.h"
#include "support/PacketPeer.h"
#include "support/PeerLine.h"
#include "support/PseudoTerminalPair.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A controller on a calibration bench: its two analog outputs drive current with a gain and an
// offset error, its three inputs read the supply's current through a 250-ohm load with theirs.
// The meter sees the channel whose relay is closed. The framed and packet peers reach it through
// computed replies, the SCPI instruments through their lines.
class CDeviceUnderTest
{
public:
    static constexpr double kLoadOhms = 250.0;

    struct Errors
    {
        double m_outputGain[2] = {1.0, 1.0};
        double m_outputOffsetMa[2] = {0.0, 0.0};
        double m_inputGain[3] = {1.0, 1.0, 1.0};
        double m_inputOffsetCounts[3] = {0.0, 0.0, 0.0};
    };

    void SetErrors(const Errors& errors);
    // The load the supply drives (an open loop: a very large value).
    void SetLoadOhms(double ohms);
    // The controller's side.
    void SetOutputCount(uint16_t code, uint16_t count);
    uint16_t OutputCount(int output) const;
    uint16_t InputCount(uint16_t code) const;
    // A received buffer as the controller takes it (a marked row, or the whole record).
    void StoreRecord(const std::vector<uint8_t>& buffer);
    std::vector<uint8_t> RecordBuffer() const;
    CalibrationData Record() const;
    void SetRecord(const CalibrationData& record);
    // "31", "32", "12:<marker>", "52:<code>=<count>", "21:<code>" in the order they came.
    std::vector<std::string> ControllerEvents() const;
    bool Processing() const;

    // The bench's side.
    void SetSupply(double volts, double limitAmps);
    void SetSupplyOutput(bool on);
    bool SupplyOutputOn() const;
    void CloseRelay(int relay);
    void OpenRelay(int relay);
    void OpenAllRelays();
    std::set<int> ClosedRelays() const;
    double SupplyAmps() const;
    double MeterAmps() const;

    // Computed replies for the two controller peers.
    void Serve(CFramedPeer& peer);
    void Serve(CPacketPeer& peer, uint8_t station = 127);

private:
    double OutputMa(int output) const;
    double SupplyAmpsLocked() const;
    void Event(std::string text);

    mutable std::mutex m_lock;
    Errors m_errors;
    uint16_t m_outputCount[2] = {0, 0};
    CalibrationData m_record;
    std::vector<std::string> m_events;
    bool m_processing = true;
    uint16_t m_lastInputCode = 0x600;
    double m_loadOhms = kLoadOhms;
    double m_volts = 0;
    double m_limitAmps = 0;
    bool m_supplyOn = false;
    std::set<int> m_closed;
};

// A SCPI instrument on the master side of a pseudo-terminal pair, run by its own thread: it
// takes lines ended by a line feed, records them and answers queries. Pacing, when asked for,
// holds each character of both directions for 11 bit times (7E2 with its start bit). The thread
// calls the virtual OnLine, so each instrument starts it at the end of its own constructor, once
// the whole object exists, and stops it in its destructor, before its own part goes.
class CScpiPeer
{
public:
    CScpiPeer(CDeviceUnderTest& device, uint32_t pacedBaud);
    virtual ~CScpiPeer();
    CScpiPeer(const CScpiPeer&) = delete;
    CScpiPeer& operator=(const CScpiPeer&) = delete;

    const std::string& DevicePath() const { return m_pair.SlavePath(); }
    std::vector<std::string> Lines() const;
    void ClearLines();
    // Waits (real time) until the last line taken is this one; the code under test may close its
    // port before this thread has read what it wrote.
    bool WaitForLastLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The raw bytes of the next answers to queries, in order ("" is silence), before the
    // computed ones.
    void ScriptAnswer(std::string raw);
    // Returns once every byte written to this instrument so far has been taken and acted upon.
    void Settle() const;
    // Called before each answer: the meter settles the supply first, so that a reading follows
    // the setting the program sent before it, as on a bench whose supply is quicker than its meter.
    void SetBeforeAnswer(std::function<void()> hook);
    // Holds each answer back by this much real time.
    void SetAnswerDelay(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }
    // Wire time of everything carried so far, in microseconds, at the paced rate.
    uint64_t WireMicros() const { return m_wireMicros.load(); }
    void Stop();

protected:
    void Start();
    // The answer to a line, with its line end; empty for none.
    virtual std::string OnLine(const std::string& line) = 0;
    CDeviceUnderTest& m_device;

private:
    void Run();
    void Pace(size_t characters);

    CPseudoTerminalPair m_pair;
    const uint32_t m_pacedBaud;
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::deque<std::string> m_scripted;
    std::atomic<int> m_delayMs{0};
    std::atomic<uint64_t> m_wireMicros{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    std::function<void()> m_beforeAnswer; // under m_lock: set while the thread runs
    std::thread m_thread;
};

// The meter with its switch unit: relays 111 to 115 and the common 120, "READ?" in amperes.
class CScpiMeter final : public CScpiPeer
{
public:
    CScpiMeter(CDeviceUnderTest& device, uint32_t pacedBaud) : CScpiPeer(device, pacedBaud) { Start(); }
    ~CScpiMeter() override { Stop(); }

protected:
    std::string OnLine(const std::string& line) override;
};

// The power supply: "APPL P6V, <volts>, <amps>", "OUTP ON" and "OUTP OFF".
class CScpiSupply final : public CScpiPeer
{
public:
    CScpiSupply(CDeviceUnderTest& device, uint32_t pacedBaud) : CScpiPeer(device, pacedBaud) { Start(); }
    ~CScpiSupply() override { Stop(); }

protected:
    std::string OnLine(const std::string& line) override;
};
