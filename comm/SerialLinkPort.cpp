#include "comm/SerialLinkPort.h"

#include <cerrno>

CSerialLinkPort::CSerialLinkPort(const CComPortMap& portMap, const CSerialPortSettings& settings,
                                 ISerialLineControl& lineControl)
    : m_portMap(portMap), m_settings(settings), m_port(lineControl)
{
}

int CSerialLinkPort::Open(int portNumber, std::string& reason)
{
    const std::string path = m_portMap.DevicePath(portNumber);
    if (path.empty()) {
        reason = CComPortMap::PortName(portNumber) + ": no such port";
        return ENODEV;
    }
    const int error = m_port.Open(path, m_settings);
    reason = error == 0 ? std::string{} : m_port.OpenFailureReason();
    return error;
}

CSerialPortSettings CSerialLinkPort::FramedLinkSettings()
{
    CSerialPortSettings settings;
    settings.m_baudRate = 9600;
    settings.m_dataBits = 8;
    settings.m_parity = SerialParity::none;
    settings.m_stopBits = 1;
    settings.m_ctsOutputFlow = true;
    settings.m_dtr = false;
    settings.m_rts = true;
    return settings;
}
