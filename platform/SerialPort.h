#pragma once

#include "platform/SerialLineControl.h"
#include "platform/SerialPortSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class SerialIoResult
{
    ok,
    timedOut,
    cancelled,
    hungUp, // the far end went away: an error, so that nobody spins on a dead line
    failed,
};

// A COM port over termios, the same code for real ports and pseudo-terminals. Waits are deadlines
// on the program clock, served by poll, which also watches a cancel eventfd so that another
// thread can end a wait at once. One thread uses the port at a time; Cancel is safe from any.
class CSerialPort
{
public:
    explicit CSerialPort(ISerialLineControl& lineControl = CTermiosLineControl::Instance());
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens exclusively (TIOCEXCL for other users, flock because root ignores TIOCEXCL), raw, with
    // the settings, the modem lines set and what had arrived before discarded (never what is still
    // on its way out: the last acknowledgement of the previous command may be among it). Returns 0 or errno; the
    // reason text is then available from OpenFailureReason.
    int Open(const std::string& devicePath, const CSerialPortSettings& settings);
    bool IsOpen() const { return m_fd >= 0; }
    // 0 or errno; the port is closed either way.
    int Close();
    const std::string& OpenFailureReason() const { return m_openFailureReason; }

    // Reads what has arrived, at least one byte, into data; waits at most timeoutMs.
    SerialIoResult ReadSome(uint8_t* data, size_t size, size_t& received, uint32_t timeoutMs);
    // Writes everything within timeoutMs.
    SerialIoResult Write(const uint8_t* data, size_t size, uint32_t timeoutMs);
    // Discards what is queued in both directions.
    void Purge();
    // Clears the port's error state and, only when errors were pending (line errors counted by the
    // driver, or a failed read or write since the last call), discards what is queued for sending.
    // Returns whether errors were pending.
    bool PurgeOnError();

    // Ends the current and every later wait until ResetCancel.
    void Cancel();
    void ResetCancel();
    // A further descriptor that ends every wait while it is readable, owned and reset by the
    // caller (a channel's stop eventfd); -1 for none. Unlike Cancel it outlives Open.
    void SetStopFd(int fd) { m_stopFd = fd; }

    // Called between poll slices while a wait lasts, so that a user-interface caller can keep
    // its windows painted; sliceMs bounds each poll.
    void SetWaitHook(std::function<void()> hook, uint32_t sliceMs);

    static std::string DescribeOpenError(int error, const std::string& devicePath);

private:
    enum class WaitFor
    {
        input,
        output,
    };
    SerialIoResult WaitReady(WaitFor what, uint32_t deadlineMs);
    bool IsPseudoTerminal() const;

    ISerialLineControl& m_lineControl;
    int m_fd = -1;
    int m_cancelFd = -1;
    int m_stopFd = -1;
    std::string m_openFailureReason;
    uint64_t m_lineErrors = 0;
    bool m_callFailed = false;
    std::function<void()> m_waitHook;
    uint32_t m_sliceMs = 100;
};
