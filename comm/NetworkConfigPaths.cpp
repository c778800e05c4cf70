/*
 * Builds the network file paths by putting a number into a fixed name pattern and placing the
 * result in the private temporary folder.
 */
#include "comm/NetworkConfigPaths.h"

#include "platform/PrivateTempFolder.h"

#include <cstdio>

namespace {
std::string NumberedTempPath(const char* pattern, int number)
{
    // The longest name, default-net255.cfg, has 18 characters and fits with its terminator.
    char name[32];
    std::snprintf(name, sizeof name, pattern, number);
    return PrivateTempPath(name);
}
} // namespace

namespace networkfiles {
std::string SimulationBroadcastTablePath(SimulationNetwork network)
{
    return NumberedTempPath("brdcast%d.cfg", static_cast<int>(network));
}

std::string SimulationNetworkConfigPath(SimulationNetwork network)
{
    return NumberedTempPath("net%d.cfg", static_cast<int>(network));
}

std::string DefaultNetworkConfigPath(uint8_t ownStation)
{
    return NumberedTempPath("default-net%d.cfg", ownStation);
}
} // namespace networkfiles
