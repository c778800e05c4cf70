#pragma once

#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Builds workspace files on the test side from the stored layout alone, for any file version,
// so that golden-byte tests compare the program's writer and reader with a separate derivation.
struct WsSignal
{
    std::string name;
    uint8_t source = 0;
    uint8_t messageId = 255;
    int32_t latency = 1000;
    uint8_t medium = 255;
    uint8_t kind = 1;
    uint8_t critical = 0;
    float map0 = 0, map100 = 100, initial = 0;
    uint8_t bit = 255;
    int32_t operatorId = 0;
    int32_t network = -1; // block 11
};

struct WsMembership
{
    uint8_t stationId = 0;
    uint8_t stationType = 0;
    int32_t rank = 0, port = 254, channelType = 0, hardwareMode = 1, lastDigitalId = 0, bitCounter = 15;
    int32_t network = 0; // block 8
};

struct WsNode
{
    int32_t kind = 2;
    std::string directory; // stored form, backslashes
    std::string fileName;
    std::string name;
    uint8_t inFolder = 0;
    std::vector<WsSignal> signals;
    std::vector<WsMembership> memberships;
    uint8_t flagByte = 0;
    int32_t primary = -1;             // block 10
    std::vector<int32_t> block8Extra; // networks block 8 lists beyond the record's memberships
};

struct WsFolder
{
    std::string name, notes;
    uint8_t inFolder = 0, expanded = 1;
    std::vector<std::pair<int32_t, int32_t>> children; // (kind, index)
};

struct WsNetwork
{
    std::string name;
    uint32_t id = 0;
    uint16_t version = 1;
    uint8_t speed = '0', type = 0, stationCounter = 0;
    int32_t criticalLatency = 100;
    uint8_t messageCounter = 0, started = 0, expanded = 1;
    std::vector<int32_t> members; // block 7
};

struct WsFile
{
    int version = 212;
    std::string path;
    uint8_t fileTreeExpanded = 1, networkTreeExpanded = 1;
    uint8_t filters[4] = {1, 1, 1, 1};
    int32_t folderCounter = 0, serverCounter = 0;
    std::vector<WsNode> nodes;
    std::vector<WsFolder> folders;
    std::vector<WsNetwork> networks;
};

std::vector<uint8_t> BuildWorkspaceFile(const WsFile& file);

// The shared fixture: nested folders; schema, HMI and OPC-server nodes; a multi-drop and a
// point-to-point network; packed digital and analog signals; primary networks. The schema sits
// beside the workspace, the HMI file in a sibling folder.
WsFile StandardWorkspace(int version, const std::string& workspacePath);
