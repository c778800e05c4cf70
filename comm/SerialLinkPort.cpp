/*
 * Opens the COM port that the map gives for a number and supplies the framed link's line settings;
 * a number without a device path fails with ENODEV before the port is tried.
 */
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
    const int error = path.empty() ? ENODEV : m_port.Open(path, m_settings);
    // Success empties the reason, so text from an earlier failure does not linger.
    reason = error == 0 ? std::string{} : CComPortMap::DescribeOpenFailure(portNumber, path, error);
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
