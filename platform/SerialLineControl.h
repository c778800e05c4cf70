#pragma once

#include "platform/SerialPortSettings.h"

// The line calls of an open port (termios attributes, modem lines, flushing), apart from the byte
// traffic, so that tests can record what a pseudo-terminal would ignore. Each returns 0 or errno.
class ISerialLineControl
{
public:
    virtual ~ISerialLineControl() = default;
    virtual int ApplySettings(int fd, const CSerialPortSettings& settings) = 0;
    virtual int SetModemLines(int fd, bool dtr, bool rts) = 0;
    virtual int Flush(int fd) = 0;
};

// The real line calls.
class CTermiosLineControl : public ISerialLineControl
{
public:
    int ApplySettings(int fd, const CSerialPortSettings& settings) override;
    int SetModemLines(int fd, bool dtr, bool rts) override;
    int Flush(int fd) override;

    static CTermiosLineControl& Instance();
};
