/*
 * Supplies the workspace dialogs with input checks, table rows, cell texts and lists of choices.
 * Network properties pass through it in steps: MemberRowsOf copies the members' settings into
 * rows, CheckNetworkProperties tests the edited rows with the chosen name and type, and
 * ApplyNetworkMemberRows writes them to the nodes. The checks return a result that names the first
 * problem found and leave the workspace unchanged; only the apply step alters nodes. Text and
 * stored bytes are converted through shared tables and lists, so what a cell shows can be turned
 * back into its value.
 */
#include "workspace/WorkspaceDialogChecks.h"

#include "platform/FloatToInt.h"
#include "platform/LeadingNumber.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/NodeItem.h"
#include "workspace/NodeNetworkInfo.h"
#include "workspace/PreferenceConverters.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceTreeEdits.h"

#include <charconv>
#include <sys/stat.h>

namespace {
// The position in this table is the stored byte, both when shown and when read back from text, so
// reordering it would change what existing values mean.
constexpr const char* kHardwareModes[] = {"RS-232", "RS-485", "Memory Pipe"};
// Kinds are numbered from 1, so an entry's place here is its kind minus one.
constexpr const char* kSignalKinds[] = {
    "Analog", "Digital", "Mixed", "Constant (Analog)", "Constant (Digital)", "A/M Button"};

// std::to_chars ignores the locale, so the decimal point is always a dot: 1.5 gives "1.500". The
// largest float needs 39 digits before the point, which the buffer holds with room to spare; an
// error would give an empty text.
std::string Fixed3(float value)
{
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 3);
    return std::string(text, result.ec == std::errc() ? result.ptr : text);
}

// stat follows symbolic links, so a link to a directory counts as one. Refusing an empty path also
// lets CheckNewWorkspace call back() on the directory.
bool IsDirectory(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat does not follow links, so a link whose target is gone still counts as occupying the name.
bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}
} // namespace

// Bad input sets m_reason and leaves the path unbuilt. An occupied path sets m_error instead and
// still returns m_path, so the caller has the path in question.
NewWorkspaceCheck CheckNewWorkspace(const std::string& name, const std::string& directory)
{
    NewWorkspaceCheck check;
    // The name has to be a single path component. A zero byte is refused because the system calls
    // would end the path there.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        check.m_reason = "Please provide a file name for the workspace.";
        return check;
    }
    if (!IsDirectory(directory)) {
        check.m_reason = "The directory for the workspace does not exist.";
        return check;
    }
    // Only the typed name loses its extension: a dot in a folder name belongs to the folder.
    std::string stem = name;
    // "plant.old" becomes "plant.qsw", and "plant.v2.qsw" keeps its name because only the last
    // part is cut. A dot in first place is not an extension: ".plant" becomes ".plant.qsw".
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    check.m_path = directory + (directory.back() == '/' ? "" : "/") + stem + ".qsw";
    if (Exists(check.m_path))
        check.m_error = kWorkspaceFileInUse;
    return check;
}

NewNetworkCheck CheckNewNetworkName(const CWorkspace& workspace, const std::string& name)
{
    NewNetworkCheck check;
    if (name.empty()) {
        check.m_error = kNetworkNameMissing;
        return check;
    }
    // Names are compared exactly, with case. The first match wins, and its index tells the caller
    // which network holds the name.
    for (int i = 0; i < workspace.GetNetworkCount(); ++i)
        if (workspace.GetNetwork(i)->m_name == name) {
            check.m_error = kNetworkNameInUse;
            check.m_clashIndex = i;
            return check;
        }
    return check;
}

// Accepts plain digits with spaces around them: " 250 " gives 250. A sign, a decimal point, a tab
// or a space between digits gives nothing.
std::optional<int32_t> ParseLatency(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    // Must come before substr, which throws when the start is npos, as it is for an empty or blank
    // text.
    if (first == std::string::npos)
        return std::nullopt;
    const std::string digits = text.substr(first, last - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return FloatToInt<int32_t>(ParseLeadingNumber(digits));
}

// Port and hardware mode are copied, so editing a row leaves the node alone until the rows are
// applied. The node pointer is not owned and must outlive the rows.
std::vector<NetworkMemberRow> MemberRowsOf(const CBroadcastNetwork& network)
{
    std::vector<NetworkMemberRow> rows;
    for (CNodeItem* member : network.Members())
        if (member)
            rows.push_back({member, member->GetPort(&network), member->GetHardwareMode(&network)});
    return rows;
}

// The type is the one chosen in the dialog, which may differ from the network's own. A switch to
// multi-drop is therefore tested against the rows as they now stand.
DialogCheck CheckNetworkProperties(const CWorkspace& workspace, const CBroadcastNetwork& network,
                                   const std::string& name, uint8_t type,
                                   const std::vector<NetworkMemberRow>& rows)
{
    DialogCheck check;
    if (name.empty()) {
        check.m_error = kNetworkNameMissing;
        return check;
    }
    // The network being edited is skipped, so keeping its own name is no clash.
    for (int i = 0; i < workspace.GetNetworkCount(); ++i)
        if (const CBroadcastNetwork* other = workspace.GetNetwork(i);
            other != &network && other->m_name == name) {
            check.m_error = kNetworkNameInUse;
            return check;
        }
    const auto multiDrop = static_cast<uint8_t>(NetworkType::MultiDrop);
    const auto pointToPoint = static_cast<uint8_t>(NetworkType::PointToPoint);
    // Only the two mismatched pairs are refused; other mode bytes pass on either type. The first
    // offending row ends the check.
    for (const NetworkMemberRow& row : rows) {
        if (type == multiDrop && row.m_hardwareMode == static_cast<uint8_t>(HardwareMode::RS232)) {
            check.m_error = kRS232OnMultiDrop;
            return check;
        }
        if (type == pointToPoint && row.m_hardwareMode == static_cast<uint8_t>(HardwareMode::RS485)) {
            check.m_error = kRS485OnPointToPoint;
            return check;
        }
    }
    return check;
}

// Values are written as given, so CheckNetworkProperties has to run first. The network object is
// const here: its own name and type are not set by this step.
void ApplyNetworkMemberRows(const CBroadcastNetwork& network, uint8_t type,
                            const std::vector<NetworkMemberRow>& rows)
{
    for (const NetworkMemberRow& row : rows) {
        // A row can outlast the membership it was made from, so a node no longer on the network is
        // passed over.
        if (!row.m_node || !row.m_node->IsOnNetwork(&network))
            continue;
        row.m_node->SetChannelType(&network, type);
        row.m_node->SetPort(&network, row.m_port);
        row.m_node->SetHardwareMode(&network, row.m_hardwareMode);
    }
}

// Port and mode come from the edited row, while name, station and rank come from the node itself.
// An unknown column or a row without a node gives an empty text.
std::string NetworkMemberCellText(const CBroadcastNetwork& network, uint8_t type, const NetworkMemberRow& row,
                                  int column)
{
    if (!row.m_node)
        return {};
    const CNodeItem& node = *row.m_node;
    switch (column) {
    case 0:
        return node.GetFullName();
    case 1:
        return row.m_port == kNoComPort ? "DEFAULT" : "COM" + std::to_string(row.m_port);
    case 2:
        // A byte no choice matches shows nothing and stays as it is unless the user picks one.
        return row.m_hardwareMode < std::size(kHardwareModes) ? kHardwareModes[row.m_hardwareMode] : "";
    case 3: {
        // The two reserved ids are shown as words only while the chosen type is point-to-point; on
        // another type the same ids appear as numbers.
        const uint8_t id = node.GetStationId(&network);
        if (type == static_cast<uint8_t>(NetworkType::PointToPoint) && id == netconst::kPointToPointSlave)
            return "SLAVE";
        if (type == static_cast<uint8_t>(NetworkType::PointToPoint) && id == netconst::kPointToPointMaster)
            return "MASTER";
        return std::to_string(id);
    }
    case 4:
        // There is no default case: a byte that matches no enumerator drops out of the switch and
        // shows nothing.
        switch (static_cast<StationType>(node.GetStationType(&network))) {
        case StationType::Master:
            return "MASTER";
        case StationType::Slave:
            return "SLAVE";
        case StationType::None:
            return "NONE";
        }
        return {};
    case 5:
        return std::to_string(node.GetMasterRank(&network));
    default:
        return {};
    }
}

// The order matters, because PortFromText passes the position on to ComPortFromListIndex: COM1 to
// COM16 are at 0 to 15 and DEFAULT is at 16.
std::vector<std::string> PortChoices()
{
    std::vector<std::string> choices;
    for (int i = 0; i < 16; ++i)
        choices.push_back("COM" + std::to_string(i + 1));
    choices.push_back("DEFAULT");
    return choices;
}

std::vector<std::string> HardwareModeChoices()
{
    return {std::begin(kHardwareModes), std::end(kHardwareModes)};
}

// The text must match a choice exactly. "COM3" is found at position 2; without a match the port
// keeps its value and the result is false.
bool PortFromText(const std::string& text, uint8_t& port)
{
    const std::vector<std::string> choices = PortChoices();
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text) {
            port = ComPortFromListIndex(static_cast<int>(i));
            return true;
        }
    return false;
}

// The reverse of the lookup in the cell text. The mode is left untouched when no entry matches.
bool HardwareModeFromText(const std::string& text, uint8_t& mode)
{
    for (size_t i = 0; i < std::size(kHardwareModes); ++i)
        if (text == kHardwareModes[i]) {
            mode = static_cast<uint8_t>(i);
            return true;
        }
    return false;
}

// Rows follow the order of the members and, within each, of its signals. They point at signals the
// nodes own, so they must be collected anew once a node's signals are replaced.
std::vector<BroadcastSignalRow> BroadcastSignalRowsOf(const CBroadcastNetwork& network)
{
    std::vector<BroadcastSignalRow> rows;
    for (const CNodeItem* member : network.Members()) {
        if (!member)
            continue;
        // A node may be on several networks, so its signals are filtered by the network each one
        // travels on.
        for (const CNodeItem::SignalPtr& signal : member->Signals())
            if (signal->m_network == &network)
                rows.push_back({member, signal.get()});
    }
    return rows;
}

std::string BroadcastSignalCellText(const CBroadcastNetwork& network, const CBroadcastSignal& signal,
                                    int column)
{
    switch (column) {
    case 0:
        return signal.m_name;
    case 1:
        return std::to_string(signal.m_messageId);
    case 2:
        return std::to_string(signal.m_bitPosition);
    case 3:
        return std::to_string(signal.m_sourceStationId);
    case 4:
        return std::to_string(signal.m_operatorId);
    case 5:
        // The lower bound keeps kind 0 from indexing before the table. Kind 1 shows "Analog", 6
        // shows "A/M Button", and 0 or 7 shows nothing.
        return signal.m_kind >= 1 && signal.m_kind <= std::size(kSignalKinds)
                   ? kSignalKinds[signal.m_kind - 1]
                   : "";
    case 6:
        return signal.m_critical ? "Yes" : "No";
    case 7:
        // A critical signal travels at the network's critical latency, whatever it carries.
        return std::to_string(signal.m_critical ? network.m_criticalLatency : signal.m_latency);
    case 8:
        return Fixed3(signal.m_map0);
    case 9:
        return Fixed3(signal.m_map100);
    case 10:
        return Fixed3(signal.m_initialValue);
    default:
        return {};
    }
}

// Tests only a newly chosen network. The one selected at opening is exempt, so keeping a full
// network is no error. A null choice is skipped, and when both new choices are full the
// point-to-point one is reported.
DialogCheck CheckAssignNetworks(const CBroadcastNetwork* pointToPoint,
                                const CBroadcastNetwork* openingPointToPoint,
                                const CBroadcastNetwork* multiDrop, const CBroadcastNetwork* openingMultiDrop)
{
    DialogCheck check;
    if (pointToPoint && pointToPoint != openingPointToPoint &&
        pointToPoint->GetMemberCount() >= kMaxPointToPointStations)
        check.m_error = kPointToPointFull;
    else if (multiDrop && multiDrop != openingMultiDrop &&
             multiDrop->GetMemberCount() >= kMaxMultiDropStations)
        check.m_error = kMultiDropFull;
    return check;
}

// The flag changes only the standard named in the text; the network's name appears twice, quoted
// both times.
std::string AssignRemovalQuestion(bool rs232, const std::string& networkName)
{
    const std::string quoted = "\"" + networkName + "\"";
    return std::string(rs232 ? "You are about to remove this schema from the RS-232 network named "
                             : "You are about to remove this schema from the RS-485 network named ") +
           quoted +
           ".  If you later re-assign this schema to the same network, you will need to re-export this "
           "schema "
           "to its corresponding controller.  You will also need to re-export every schema on the " +
           quoted +
           " network which communicates with this schema (i.e., receives signals from this schema or "
           "broadcasts signals to this schema).Are you sure you want to change this schema's network "
           "assignment?";
}

// Requires the exact full name, and a null node is simply not selectable.
bool IsSelectableNode(const CNodeItem* node, const std::string& fullName)
{
    return node && node->GetFullName() == fullName;
}
