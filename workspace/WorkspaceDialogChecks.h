#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CBroadcastNetwork;
class CBroadcastSignal;
class CNodeItem;
class CWorkspace;

// The checks of the workspace and network dialogs, without windows: each gives 0 or the id (or,
// where the system has none, the reason) that refuses the input and keeps the dialog open.
struct DialogCheck
{
    int m_error = 0;
    std::string m_reason; // a refusal that has no string-table id
    bool Passed() const { return m_error == 0 && m_reason.empty(); }
};

inline constexpr int kWorkspaceFileInUse = 28803;
inline constexpr int kRS232OnMultiDrop = 28731;
inline constexpr int kRS485OnPointToPoint = 28732;
inline constexpr int kPointToPointFull = 28834;
inline constexpr int kMultiDropFull = 28835;
inline constexpr int kMaxPointToPointStations = 2;
inline constexpr int kMaxMultiDropStations = 32;

// "New Workspace": the workspace file for a typed name in a directory. An extension typed with
// the name is replaced by ".qsw" (a dot in the directory stays); an existing file is refused with
// 28803, an empty name, one holding '/', "." or "..", or a directory that does not exist with a
// reason.
struct NewWorkspaceCheck : DialogCheck
{
    std::string m_path;
};
NewWorkspaceCheck CheckNewWorkspace(const std::string& name, const std::string& directory);

// "Add Network to Workspace": an empty name gives 28833, a name a network has 28832 with that
// network's index (the list selects it).
struct NewNetworkCheck : DialogCheck
{
    int m_clashIndex = -1;
};
NewNetworkCheck CheckNewNetworkName(const CWorkspace& workspace, const std::string& name);

// A critical latency typed in milliseconds: digits only, saturated at the largest value.
std::optional<int32_t> ParseLatency(const std::string& text);
inline constexpr const char* kLatencyReason =
    "Please enter the critical latency as a whole number of milliseconds.";

// "Network Properties": one member row as the dialog edits it.
struct NetworkMemberRow
{
    CNodeItem* m_node = nullptr;
    uint8_t m_port = 254;
    uint8_t m_hardwareMode = 0;
};
std::vector<NetworkMemberRow> MemberRowsOf(const CBroadcastNetwork& network);
// The name (28833 empty, 28832 another network's) and every row's hardware mode against the
// chosen type (28731 RS-232 on multi-drop, 28732 RS-485 on point-to-point), all before anything
// is applied.
DialogCheck CheckNetworkProperties(const CWorkspace& workspace, const CBroadcastNetwork& network,
                                   const std::string& name, uint8_t type,
                                   const std::vector<NetworkMemberRow>& rows);
// Stores the checked rows: channel type, port and hardware mode of every member on the network.
void ApplyNetworkMemberRows(const CBroadcastNetwork& network, uint8_t type,
                            const std::vector<NetworkMemberRow>& rows);
// The texts of the member list's cells and the choices of its drop-downs.
std::string NetworkMemberCellText(const CBroadcastNetwork& network, uint8_t type, const NetworkMemberRow& row,
                                  int column);
std::vector<std::string> PortChoices();
std::vector<std::string> HardwareModeChoices();
// A port or hardware-mode choice back to its byte; nothing for a text not among the choices.
bool PortFromText(const std::string& text, uint8_t& port);
bool HardwareModeFromText(const std::string& text, uint8_t& mode);

// "Network Broadcast Signal Properties": one row per signal each member publishes on the network.
struct BroadcastSignalRow
{
    const CNodeItem* m_member = nullptr;
    const CBroadcastSignal* m_signal = nullptr;
};
std::vector<BroadcastSignalRow> BroadcastSignalRowsOf(const CBroadcastNetwork& network);
std::string BroadcastSignalCellText(const CBroadcastNetwork& network, const CBroadcastSignal& signal,
                                    int column);

// "Assign Schema to Network(s)": a full network other than the node's own is refused (28834 for
// RS-232 with two stations, 28835 for RS-485 with 32).
DialogCheck CheckAssignNetworks(const CBroadcastNetwork* pointToPoint,
                                const CBroadcastNetwork* openingPointToPoint,
                                const CBroadcastNetwork* multiDrop,
                                const CBroadcastNetwork* openingMultiDrop);
// The question asked before the schema leaves its network of that kind.
std::string AssignRemovalQuestion(bool rs232, const std::string& networkName);

// "Select Workspace Node": whether an item of the choice tree may be selected.
bool IsSelectableNode(const CNodeItem* node, const std::string& fullName);
