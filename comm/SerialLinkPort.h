#pragma once

#include "comm/LinkPort.h"
#include "platform/ComPortMap.h"
#include "platform/SerialPort.h"

// The link's line on a real (or pseudo-terminal) COM port, found through the COM map.
class CSerialLinkPort : public ILinkPort
{
public:
    CSerialLinkPort(const CComPortMap& portMap, const CSerialPortSettings& settings,
                    ISerialLineControl& lineControl = CTermiosLineControl::Instance());

    int Open(int portNumber, std::string& reason) override;
    int Close() override { return m_port.Close(); }
    bool IsOpen() const override { return m_port.IsOpen(); }
    SerialIoResult ReadSome(uint8_t* data, size_t size, size_t& received, uint32_t timeoutMs) override
    {
        return m_port.ReadSome(data, size, received, timeoutMs);
    }
    SerialIoResult Write(const uint8_t* data, size_t size, uint32_t timeoutMs) override
    {
        return m_port.Write(data, size, timeoutMs);
    }
    void PurgeOnError() override { m_port.PurgeOnError(); }
    void Cancel() override { m_port.Cancel(); }
    void ResetCancel() override { m_port.ResetCancel(); }
    void SetWaitHook(std::function<void()> hook, uint32_t sliceMs) override
    {
        m_port.SetWaitHook(std::move(hook), sliceMs);
    }

    // 9,600 baud 8N1, CTS output flow, RTS on, DTR off: what every framed controller expects.
    static CSerialPortSettings FramedLinkSettings();

private:
    const CComPortMap& m_portMap;
    CSerialPortSettings m_settings;
    CSerialPort m_port;
};
