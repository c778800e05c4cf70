/*
 * Turns a COM number into a device path and words the reason when that device does not open. A
 * lookup tries the settings entry first, then the listed port at that place, then a name built
 * under /dev/ttyS, so a stored entry wins. The settings are held by reference and read at each
 * lookup, so the store must outlive the map, while the port list is fixed at construction.
 */
#include "platform/ComPortMap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libserialport.h>

CComPortMap::CComPortMap(const ISettingsStore& settings, std::vector<std::string> listedPorts)
    : m_settings(settings), m_listedPorts(std::move(listedPorts))
{
}

std::string CComPortMap::PortName(int portNumber)
{
    return "COM" + std::to_string(portNumber);
}

std::string CComPortMap::DescribeOpenFailure(int portNumber, const std::string& devicePath, int error)
{
    const std::string port = PortName(portNumber);
    if (devicePath.empty())
        return port + " is not mapped to any device.";
    // The code comes in as a parameter because errno may have changed since the open failed.
    std::string text = port + " is mapped to " + devicePath + ": " + std::strerror(error) + ".";
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return text + " There is no such device: plug it in, or map " + port +
               " to another device in the group [" + kSection + "] of the settings file.";
    case EACCES:
    case EPERM:
        return text +
               " Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.";
    case EBUSY:
        return text + " Another program is using the port.";
    case ENOTTY:
    case EISDIR:
        return text + " It is not a serial port.";
    default:
        return text;
    }
}

std::string CComPortMap::DevicePath(int portNumber) const
{
    if (portNumber < 1 || portNumber > kHighestPortNumber)
        return {};
    // An entry stored as an empty string counts as no entry.
    if (auto stored = m_settings.ReadString(kSection, PortName(portNumber)); stored && !stored->empty())
        return *stored;
    // With two listed ports, COM2 takes index 1, and COM3 falls through to /dev/ttyS2.
    const size_t index = static_cast<size_t>(portNumber - 1);
    if (index < m_listedPorts.size())
        return m_listedPorts[index];
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::vector<std::string> CComPortMap::ListSystemPorts()
{
    std::vector<std::string> ports;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK)
        return ports;
    for (sp_port** p = list; *p != nullptr; ++p) {
        if (const char* name = sp_get_port_name(*p))
            ports.emplace_back(name);
    }
    // The names were copied into strings above, so the list can go.
    sp_free_port_list(list);
    std::sort(ports.begin(), ports.end());
    return ports;
}
