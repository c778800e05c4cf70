#pragma once

#include "comm/CommLine.h"
#include "platform/SerialPort.h"

#include <string>

class CStopSignal;

// A channel's COM port. The system's time-outs become deadlines: a read of n bytes ends
// 3,500 + n ms after it began or 1,000 ms after the last byte; a write within 3,500 + n ms.
class CSerialCommLine : public ICommLine
{
public:
    static constexpr uint32_t kTotalConstantMs = 3500;
    static constexpr uint32_t kIntervalMs = 1000;
    static constexpr uint32_t kByteWaitSliceMs = 100;

    // openError is returned (and shown by the port) when the line cannot be opened; portNumber is
    // the COM port that devicePath stands for, named in the failure's detail.
    CSerialCommLine(int portNumber, std::string devicePath, const CSerialPortSettings& settings,
                    const CStopSignal& stop, int openError,
                    ISerialLineControl& lineControl = CTermiosLineControl::Instance());

    int Open() override;
    std::string OpenFailureDetail() const override { return m_openFailureDetail; }
    int Close() override;
    bool IsOpen() const override { return m_port.IsOpen(); }
    ByteResult ReadByte(uint8_t& byte) override;
    int ReadExact(uint8_t* data, size_t n) override;
    int Write(const uint8_t* data, size_t n) override;
    void PurgeInput() override { m_port.Purge(); }

private:
    int m_portNumber;
    std::string m_devicePath;
    std::string m_openFailureDetail;
    CSerialPortSettings m_settings;
    const CStopSignal& m_stop;
    int m_openError;
    CSerialPort m_port;
};
