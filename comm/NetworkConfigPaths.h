#pragma once

#include <cstdint>
#include <string>

// The network files of a simulated HMI station, numbered as the execution image numbers its
// networks: 0 the RS-232 point-to-point network, 1 the RS-485 multi-drop network.
enum class SimulationNetwork : uint8_t
{
    PointToPoint = 0,
    MultiDrop = 1,
};

// The one naming rule for the network files in the private temporary folder: the application
// writes them from the workspace's networks and the channels read the same paths back.
namespace networkfiles {
// "brdcast%d.cfg": the network's non-critical broadcast table.
std::string SimulationBroadcastTablePath(SimulationNetwork network);
// "net%d.cfg": the network's configuration.
std::string SimulationNetworkConfigPath(SimulationNetwork network);
// "default-net%d.cfg" with a station number: a configuration read without a path. Its own
// prefix keeps stations 0 and 1 apart from the simulation's files.
std::string DefaultNetworkConfigPath(uint8_t ownStation);
} // namespace networkfiles
