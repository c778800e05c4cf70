#pragma once

#include "platform/SettingsStore.h"

#include <string>
#include <vector>

// Maps the system's port numbers ("COM1" to "COM16") to device paths. The map is a settings
// group of our own; a number without an entry takes the port listed at its place (ports listed by
// name), else the n-th on-board port.
class CComPortMap
{
public:
    static constexpr const char* kSection = "COM Ports";
    static constexpr int kHighestPortNumber = 16;

    CComPortMap(const ISettingsStore& settings, std::vector<std::string> listedPorts);

    // The device path of COM<portNumber>; empty for a number outside 1 to 16.
    std::string DevicePath(int portNumber) const;

    static std::string PortName(int portNumber);
    // Why COM<portNumber>, mapped to devicePath, did not open (error: the errno of the open):
    // the port, its device and the system's reason, with what to do about the common ones.
    static std::string DescribeOpenFailure(int portNumber, const std::string& devicePath, int error);
    // The serial ports the system lists (libserialport), sorted by path.
    static std::vector<std::string> ListSystemPorts();

private:
    const ISettingsStore& m_settings;
    std::vector<std::string> m_listedPorts;
};
