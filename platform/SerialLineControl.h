#pragma once

#include "platform/SerialPortSettings.h"

#include <cstdint>

// Which queues of a line a flush discards.
enum class SerialFlush
{
    input,
    output,
    both,
};

// The line calls of an open port (termios attributes, modem lines, flushing), apart from the byte
// traffic, so that tests can record what a pseudo-terminal would ignore. Each returns 0 or errno.
class ISerialLineControl
{
public:
    virtual ~ISerialLineControl() = default;
    virtual int ApplySettings(int fd, const CSerialPortSettings& settings) = 0;
    virtual int SetModemLines(int fd, bool dtr, bool rts) = 0;
    virtual int Flush(int fd, SerialFlush which) = 0;
    // The line errors (framing, parity, overrun, break) the driver has counted since the device was
    // opened; lines that keep no count (pseudo-terminals) give an error and leave count as it was.
    virtual int LineErrorCount(int fd, uint64_t& count) = 0;
};

// The real line calls.
class CTermiosLineControl : public ISerialLineControl
{
public:
    int ApplySettings(int fd, const CSerialPortSettings& settings) override;
    int SetModemLines(int fd, bool dtr, bool rts) override;
    int Flush(int fd, SerialFlush which) override;
    int LineErrorCount(int fd, uint64_t& count) override;

    static CTermiosLineControl& Instance();
};
