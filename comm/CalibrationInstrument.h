#pragma once

#include "platform/SerialPort.h"

#include <string>

// One bench instrument on its serial port: SCPI lines ended by a line feed, one numeric answer a
// query. Replies are untrusted: anything but one finite number within +-1 A is refused.
class CCalibrationInstrument
{
public:
    enum class Kind
    {
        meter,
        supply,
    };
    static constexpr size_t kReplyLimit = 240;
    static constexpr uint32_t kReplyTimeoutMs = 5000;
    static constexpr double kLargestReading = 1.0; // amperes

    explicit CCalibrationInstrument(ISerialLineControl& lineControl) : m_port(lineControl) {}

    // 9,600 baud 7E2; the meter with CTS output flow, DTR off and RTS on, the supply without flow,
    // DTR on and RTS off. 0 or errno.
    int Open(const std::string& devicePath, Kind kind);
    int Close() { return m_port.Close(); }
    bool IsOpen() const { return m_port.IsOpen(); }
    const std::string& OpenFailureReason() const { return m_port.OpenFailureReason(); }

    // 0, or 28752 when the write fails.
    int Write(const std::string& line);
    // Drops stale input, writes the command and reads one line: 0 with the value, 28794 when
    // cancelled, 28752 for a failed write, silence, an over-long or unreadable reply.
    int Query(const std::string& command, double& value);
    // From any thread: ends the current and later waits until ResetCancel.
    void Cancel() { m_port.Cancel(); }
    void ResetCancel() { m_port.ResetCancel(); }

    static CSerialPortSettings SettingsFor(Kind kind);
    // The reply's number: leading blanks and a trailing CR allowed, nothing else.
    static bool ParseReading(const std::string& text, double& value);

private:
    void DropStaleInput();

    CSerialPort m_port;
};
