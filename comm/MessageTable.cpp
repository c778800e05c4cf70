/*
 * Answers two questions about a message id, its length class and its name, by a direct array
 * lookup. The rows list only the ids the protocol knows; from them the compiler builds two arrays
 * of 256 entries in which each other id is refused and has the unknown name. To add a message, add
 * a row.
 */
#include "comm/MessageTable.h"

#include <array>
#include <cstddef>

namespace {

// Short alias that keeps the rows below readable.
constexpr uint8_t V = MessageTable::kVariableClass;

struct MessageRow
{
    uint8_t m_id;
    uint8_t m_class;
    const char* m_name;
};

// The second column is the fixed payload length in bytes, or V. A length of 0 is a valid message
// without payload, not a refused one. Ids 33, 36, 38, 43 and those above 56 have no row. Ids must
// be unique, since a repeated one would silently replace the earlier row.
constexpr MessageRow kRows[] = {
    {0, 1, "KeyPad State"},
    {1, V, "Get Schema"},
    {2, V, "Get Current Calibration Data"},
    {3, 2, "Query Control Code Version Number"},
    {4, 4, "Query Controller Serial Number"},
    {5, V, "Query Controllers Resources"},
    {6, V, "Set Schema"},
    {7, V, "Transfer of Data For Schema Import"},
    {8, 8, "Station Status Ping"},
    {9, V, "Get Requested Information from Station"},
    {10, V, "Broadcast of Stations Non-Critical Messages"},
    {11, V, "Set Schema Import Data"},
    {12, V, "Set Calibration Data"},
    {13, 7, "Password Logon Data"},
    {14, V, "Control Code Transfer"},
    {15, 1, "Controller Re-start"},
    {16, V, "Transfer Point-to-Point Critical Broadcast Table"},
    {17, V, "Transfer Multi-Drop Critical Broadcast Table"},
    {18, 7, "Set Station Password"},
    {19, 4, "Set Station Serial Number"},
    {20, 0, "Request to Erase Schema Files"},
    {21, 4, "Request Information from Station"},
    {22, V, "Transfer Multi-Drop Broadcast Table"},
    {23, V, "Transfer Multi-Drop Network Configuration"},
    {24, V, "Transfer Point-to-Point Broadcast Table"},
    {25, V, "Passthrough Message (Pt2Pt to MD Stage)"},
    {26, V, "Passthrough Message (MD to MD Receive Stage)"},
    {27, V, "Passthrough Message (MD to MD Pass Stage)"},
    {28, V, "Passthrough Message (MD to Pt2Pt Stage)"},
    {29, V, "Slave Transmission Request Data"},
    {30, V, "Broadcast of Networks Critical Messages"},
    {31, 0, "Request Station to Stop Processing Schema"},
    {32, 0, "Request Station to Start Processing Schema"},
    {34, 0, "Request to Erase Schema Files (but keep comm active)"},
    {35, 6, "Confirmation That Message Was Received At its Final Destination"},
    {37, 4, "Query Flash Volume Number"},
    {39, 1, "Request to Start a Network Analysis"},
    {40, V, "Network Analysis Data Transfer"},
    {41, 3, "Remote A/M Sync Message"},
    {42, 3, "Remote Constant Sync Message"},
    {44, 0, "Transfer Master Status to Destination"},
    {45, 0, "Request to Reset Statistics"},
    {46, 0, "Request to Lock Remote Server"},
    {47, 0, "Request to Unlock Remote Server"},
    {48, V, "Automatic Network Configuration Update"},
    {49, 0, "Request to leave network (network ID's do not match)"},
    {50, V, "Request Network Configuration"},
    {51, V, "Transfer Point-to-Point Network Configuration"},
    {52, 4, "Set Analog Output"},
    {53, 3, "Set Digital Output"},
    {54, V, "Get Device Capabilities"},
    {55, V, "Set Device Capabilities"},
    {56, 2, "Get ORBILAN Station IDs"},
};

constexpr const char* kUnknown = "Unknown Message";

struct Tables
{
    // One entry for each value of a uint8_t, so lookups need no range check.
    std::array<uint8_t, 256> m_classes{};
    std::array<const char*, 256> m_names{};
    constexpr Tables()
    {
        for (std::size_t id = 0; id < 256; ++id) {
            // Needed because a zeroed entry would read as a valid message of length 0.
            m_classes[id] = MessageTable::kRefusedClass;
            m_names[id] = kUnknown;
        }
        // Runs after the fill, which would otherwise wipe the rows: id 8 ends with class 8, id 1
        // with 241, id 33 stays at 240.
        for (const MessageRow& row : kRows) {
            m_classes[row.m_id] = row.m_class;
            m_names[row.m_id] = row.m_name;
        }
    }
};

// Built at compile time and constant, so threads can read it without a lock and other static
// initialisers can use it.
constexpr Tables kTables;

} // namespace

namespace MessageTable {

uint8_t LengthClass(uint8_t id)
{
    return kTables.m_classes[id];
}

// The pointer is never null and refers to a string literal, so the caller must not free it.
const char* Name(uint8_t id)
{
    return kTables.m_names[id];
}

} // namespace MessageTable
