/*
 * Writes a workspace to an archive and reads it back, with Serialize choosing the direction. The
 * stream holds a header and view settings, then the node, folder and network records, and last a
 * set of tables that link those records by their position in the lists. Because links come after
 * the records, Load can turn each index into a pointer to an object that already exists. Store and
 * Load must stay in step: the same order, the same positions, and one marker sequence that runs
 * through the whole stream. Load treats the input as possibly damaged and throws as soon as a
 * count, index or position does not fit.
 */
#include "platform/Archive.h"
#include "platform/PathHelpers.h"
#include "platform/StringTable.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/Folder.h"
#include "workspace/HMINodeItem.h"
#include "workspace/NodeItem.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspacePaths.h"

#include <cstdlib>
#include <unordered_map>

namespace {
constexpr int kHeaderStringId = 101;
// Older files still carry the network member table, which is read and checked but not linked, and
// they have no node membership table at all.
constexpr uint32_t kFirstVersionWithMemberships = 199;
// Files from 199 to 204 have their broadcast signals refreshed with the rebuild flag set; from 205
// on the refresh runs without it.
constexpr uint32_t kLastVersionRebuildingSignals = 204;
// Stored in place of an index where a node or a signal has no network.
constexpr int32_t kNoNetwork = -1;
// The smallest records, to bound the counts read by the bytes that remain.
constexpr uint64_t kMinNodeBytes = 4 + 1 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4;
constexpr uint64_t kMinFolderBytes = 1 + 1 + 1 + 1 + 4;
constexpr uint64_t kMinNetworkBytes = 1 + 4 + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 4;
// One stored index. A folder child takes two of these, its kind and its index, so its table is
// bounded at 8 bytes an entry.
constexpr uint64_t kIndexBytes = 4;

// Being noreturn, this lets ReadIndex and MakeNode end on a call to it without returning a value.
[[noreturn]] void Damaged(const char* why)
{
    throw CArchiveException(CArchiveException::badIndex, why);
}

// Reads a count that is fit to size a vector or drive a loop. Three nodes, for example, are held
// against 3 * 34 = 102 bytes.
int32_t ReadCount(CArchive& ar, uint64_t bytesPerItem, const char* what)
{
    const int32_t count = ar.ReadI32();
    // The sign is tested before the cast below, which would turn -1 into an enormous unsigned
    // count.
    if (count < 0)
        Damaged(what);
    ar.RequireItems(static_cast<uint64_t>(count), bytesPerItem);
    return count;
}

// An index into a list of count items; -1 is accepted only where it means "none".
int32_t ReadIndex(CArchive& ar, int32_t count, bool noneAllowed, const char* what)
{
    // With a count of 3 the values 0 to 2 pass and 3 is damage. With a count of 0 no index passes,
    // so a link into an empty list is refused.
    const int32_t index = ar.ReadI32();
    if ((index == kNoNetwork && noneAllowed) || (index >= 0 && index < count))
        return index;
    Damaged(what);
}

// Each entry of a link table starts with its own position. The value places nothing; a mismatch
// shows that the reader has lost step with the writer.
void RequirePosition(CArchive& ar, int32_t expected, const char* what)
{
    if (ar.ReadI32() != expected)
        Damaged(what);
}

// Maps each object's address to its place in the list, so that Store finds a link's index without
// a search. The map holds only while the list is unchanged.
template <typename T>
std::unordered_map<const T*, int32_t> IndexMap(const std::vector<std::unique_ptr<T>>& list)
{
    std::unordered_map<const T*, int32_t> map;
    map.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        map.emplace(list[i].get(), static_cast<int32_t>(i));
    return map;
}

// The kind comes straight from the file. NodeKind::Folder is refused here too, since folders have
// records of their own.
std::unique_ptr<CNodeItem> MakeNode(int32_t kind)
{
    switch (static_cast<NodeKind>(kind)) {
    case NodeKind::Schema:
        return std::make_unique<CSchemaNodeItem>();
    case NodeKind::HMI:
        return std::make_unique<CHMINodeItem>();
    case NodeKind::OPCServer:
        return std::make_unique<COPCServerNodeItem>();
    default:
        Damaged("unknown node kind");
    }
}
} // namespace

int CWorkspace::VersionOfHeader(const std::string& header)
{
    // The last '=' counts, so an earlier one in the text does no harm: a header ending in "=204"
    // gives 204.
    const size_t equals = header.find_last_of('=');
    if (equals == std::string::npos)
        return -1;
    // atoi's reading, bounded: digits after the '=' (sign and leading blanks allowed).
    const std::string digits = header.substr(equals + 1, 12);
    return std::atoi(digits.c_str());
}

void CWorkspace::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CWorkspace::Store(CArchive& ar) const
{
    // The schema is set before the first record is written, as Load sets it before the first
    // record is read.
    ar.SetObjectSchema(kFileVersion);
    SectionMarkerSequence markers;
    const auto nodeIndex = IndexMap(m_nodes);
    // Nodes and folders share one map but are numbered separately, so node 0 and folder 0 both
    // give 0. An index from here means something only beside the child's kind.
    std::unordered_map<const CFolderChild*, int32_t> childIndex;
    childIndex.reserve(m_nodes.size() + m_folders.size());
    for (size_t i = 0; i < m_nodes.size(); ++i)
        childIndex.emplace(m_nodes[i].get(), static_cast<int32_t>(i));
    for (size_t i = 0; i < m_folders.size(); ++i)
        childIndex.emplace(m_folders[i].get(), static_cast<int32_t>(i));
    const auto networkIndex = IndexMap(m_networks);
    // A null pointer, or a network that is not in the list, becomes -1.
    auto indexOfNetwork = [&](const CBroadcastNetwork* network) {
        auto it = networkIndex.find(network);
        return it == networkIndex.end() ? kNoNetwork : it->second;
    };
    // Load learns the version from this text alone, so the string must keep an '=' directly before
    // the number.
    ar.WriteString(FormatStringById(kHeaderStringId, kFileVersion));
    ar.WriteMarker(markers);
    ar.WriteString(m_path);
    ar.WriteMarker(markers);
    ar.WriteU8(m_fileTreeExpanded);
    ar.WriteU8(m_networkTreeExpanded);
    for (uint8_t filter : m_networkViewFilters)
        ar.WriteU8(filter);
    ar.WriteI32(m_folderCounter);
    ar.WriteI32(m_serverCounter);
    ar.WriteMarker(markers);

    ar.WriteI32(static_cast<int32_t>(m_nodes.size()));
    ar.WriteMarker(markers);
    const std::string workspaceDirectory = GetDirectoryPart(m_path);
    for (const auto& node : m_nodes) {
        // The kind goes first because Load must create the right class before that object can read
        // the rest of its record.
        ar.WriteI32(static_cast<int32_t>(node->GetKind()));
        std::string directory, fileName;
        // No flag tells whether these two strings follow, so ReadFileLocation must read exactly
        // what StoredFileLocation caused to be written.
        if (node->StoredFileLocation(workspaceDirectory, directory, fileName)) {
            ar.WriteString(directory);
            ar.WriteString(fileName);
        }
        node->Serialize(ar);
        ar.WriteMarker(markers);
    }

    ar.WriteI32(static_cast<int32_t>(m_folders.size()));
    ar.WriteMarker(markers);
    for (const auto& folder : m_folders) {
        folder->Serialize(ar);
        ar.WriteMarker(markers);
    }

    ar.WriteI32(static_cast<int32_t>(m_networks.size()));
    ar.WriteMarker(markers);
    for (const auto& network : m_networks) {
        network->Serialize(ar);
        ar.WriteMarker(markers);
    }

    for (size_t i = 0; i < m_networks.size(); ++i) {
        ar.WriteI32(static_cast<int32_t>(i));
        ar.WriteI32(m_networks[i]->GetMemberCount());
        // The lookup with at() throws for a member that is not in m_nodes, so a network may list
        // only nodes of this workspace.
        for (const CNodeItem* member : m_networks[i]->Members())
            ar.WriteI32(nodeIndex.at(member));
        ar.WriteMarker(markers);
    }
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const CNodeItem& node = *m_nodes[i];
        ar.WriteI32(static_cast<int32_t>(i));
        ar.WriteI32(node.GetMembershipCount());
        // Load accepts no -1 in this table, so each membership has to name a network from the
        // list.
        for (int m = 0; m < node.GetMembershipCount(); ++m)
            ar.WriteI32(indexOfNetwork(node.GetNetworkAt(m)));
        ar.WriteMarker(markers);
    }
    for (size_t i = 0; i < m_folders.size(); ++i) {
        const CFolder& folder = *m_folders[i];
        ar.WriteI32(static_cast<int32_t>(i));
        ar.WriteI32(static_cast<int32_t>(folder.Children().size()));
        // Children go out in the folder's own order, and Load adds them back in that order.
        for (const CFolderChild* child : folder.Children()) {
            ar.WriteI32(child->ChildKind());
            ar.WriteI32(childIndex.at(child));
        }
        ar.WriteMarker(markers);
    }
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        ar.WriteI32(static_cast<int32_t>(i));
        ar.WriteI32(indexOfNetwork(m_nodes[i]->GetPrimaryNetwork()));
        ar.WriteMarker(markers);
    }
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        ar.WriteI32(static_cast<int32_t>(i));
        const auto& signals = m_nodes[i]->Signals();
        // No signal count is written. Load relies on the node's own record to bring back the same
        // number of signals, and the marker follows each signal, not each node.
        for (size_t s = 0; s < signals.size(); ++s) {
            ar.WriteI32(static_cast<int32_t>(s));
            ar.WriteI32(indexOfNetwork(signals[s]->m_network));
            ar.WriteMarker(markers);
        }
    }
}

// Positions in the file serve directly as indexes into the member lists, so those lists must be
// empty on entry. The records are added as they are read, and an exception partway leaves the
// earlier ones in place.
void CWorkspace::Load(CArchive& ar)
{
    SectionMarkerSequence markers;
    const int version = VersionOfHeader(ar.ReadString());
    // 212 is read, 213 raises badSchema, and a negative version counts as damage. Both tests come
    // before the cast to unsigned, where -1 would pass for a huge version.
    if (version > static_cast<int>(kFileVersion))
        throw CArchiveException(CArchiveException::badSchema, "workspace file newer than this program");
    if (version < 0)
        Damaged("no version in the header");
    const uint32_t fileVersion = static_cast<uint32_t>(version);
    ar.SetObjectSchema(fileVersion);
    ar.CheckMarker(markers);
    ar.ReadString(); // the path it was saved under: the path being read counts
    ar.CheckMarker(markers);
    m_fileTreeExpanded = ar.ReadU8();
    m_networkTreeExpanded = ar.ReadU8();
    for (uint8_t& filter : m_networkViewFilters)
        filter = ar.ReadU8();
    m_folderCounter = ar.ReadI32();
    m_serverCounter = ar.ReadI32();
    ar.CheckMarker(markers);

    const int32_t nodeCount = ReadCount(ar, kMinNodeBytes, "negative node count");
    ar.CheckMarker(markers);
    // File locations are resolved against this folder, so the path has to be set before loading
    // starts.
    const std::string workspaceDirectory = GetDirectoryPart(m_path);
    for (int32_t i = 0; i < nodeCount; ++i) {
        std::unique_ptr<CNodeItem> node = MakeNode(ar.ReadI32());
        node->ReadFileLocation(ar, workspaceDirectory);
        node->Serialize(ar);
        AddNode(std::move(node));
        ar.CheckMarker(markers);
    }

    const int32_t folderCount = ReadCount(ar, kMinFolderBytes, "negative folder count");
    ar.CheckMarker(markers);
    for (int32_t i = 0; i < folderCount; ++i) {
        // The record is read into a temporary, which then serves as the template for the folder
        // that joins the list. Networks are read the same way below.
        CFolder folder;
        folder.Serialize(ar);
        AddFolder(folder);
        ar.CheckMarker(markers);
    }

    const int32_t networkCount = ReadCount(ar, kMinNetworkBytes, "negative network count");
    ar.CheckMarker(markers);
    for (int32_t i = 0; i < networkCount; ++i) {
        CBroadcastNetwork network(0, 0);
        network.Serialize(ar);
        AddNetwork(network);
        ar.CheckMarker(markers);
    }

    const bool linksMembers = fileVersion >= kFirstVersionWithMemberships;
    // Which network last listed each node, so a node listed twice is caught in linear time.
    std::vector<int32_t> listedBy(static_cast<size_t>(nodeCount), -1);
    // Networks are visited in ascending order, so listedBy needs no clearing between them. Node 4
    // on network 0 sets listedBy[4] to 0; network 1 may list it too and sets 1, but a second entry
    // on network 1 finds its own number and is refused.
    for (int32_t n = 0; n < networkCount; ++n) {
        RequirePosition(ar, n, "network members out of order");
        const int32_t memberCount = ReadCount(ar, kIndexBytes, "negative member count");
        if (memberCount > MaxStationsOfNetworkType(m_networks[static_cast<size_t>(n)]->m_type))
            Damaged("more members than the network's kind allows");
        for (int32_t m = 0; m < memberCount; ++m) {
            const int32_t node = ReadIndex(ar, nodeCount, false, "member index out of range");
            if (listedBy[static_cast<size_t>(node)] == n)
                Damaged("a node listed twice on one network");
            listedBy[static_cast<size_t>(node)] = n;
            // In older files the indexes are still read, which keeps the stream in place for the
            // sections after them.
            if (linksMembers)
                m_networks[static_cast<size_t>(n)]->LinkMember(m_nodes[static_cast<size_t>(node)].get());
        }
        ar.CheckMarker(markers);
    }

    if (linksMembers) {
        for (int32_t i = 0; i < nodeCount; ++i) {
            CNodeItem& node = *m_nodes[static_cast<size_t>(i)];
            RequirePosition(ar, i, "memberships out of order");
            const int32_t count = ReadCount(ar, kIndexBytes, "negative membership count");
            // The node already has its memberships here; the table only supplies the network for
            // each slot, so the two counts must agree.
            if (count != node.GetMembershipCount())
                Damaged("membership count differs from the node's record");
            for (int32_t m = 0; m < count; ++m)
                node.LinkMembership(
                    m, m_networks[static_cast<size_t>(
                                      ReadIndex(ar, networkCount, false, "membership network out of range"))]
                           .get());
            ar.CheckMarker(markers);
        }
    }

    // A folder child's flag is what the folders say, not what its own record claimed.
    for (auto& node : m_nodes)
        node->m_inFolder = 0;
    // The check for an item in two folders reads this flag, so one left set by a record would make
    // the first listing look like the second.
    for (auto& folder : m_folders)
        folder->m_inFolder = 0;
    // Stays -1 for a folder at the top level, which is where the walk below ends.
    std::vector<int32_t> parentOfFolder(static_cast<size_t>(folderCount), -1);
    for (int32_t f = 0; f < folderCount; ++f) {
        RequirePosition(ar, f, "folder children out of order");
        const int32_t count = ReadCount(ar, 2 * kIndexBytes, "negative child count");
        CFolder& folder = *m_folders[static_cast<size_t>(f)];
        for (int32_t c = 0; c < count; ++c) {
            const int32_t kind = ar.ReadI32();
            CFolderChild* child = nullptr;
            // The kind decides which list the index that follows refers to, and so which count
            // bounds it.
            if (kind == static_cast<int32_t>(NodeKind::Folder)) {
                const int32_t index = ReadIndex(ar, folderCount, false, "child folder out of range");
                if (index == f)
                    Damaged("a folder inside itself");
                parentOfFolder[static_cast<size_t>(index)] = f;
                child = m_folders[static_cast<size_t>(index)].get();
            } else if (kind >= static_cast<int32_t>(NodeKind::Schema) &&
                       kind <= static_cast<int32_t>(NodeKind::OPCServer)) {
                child =
                    m_nodes[static_cast<size_t>(ReadIndex(ar, nodeCount, false, "child node out of range"))]
                        .get();
            } else {
                Damaged("unknown folder child kind");
            }
            if (child->m_inFolder)
                Damaged("an item in two folders");
            folder.AddChild(child);
        }
        ar.CheckMarker(markers);
    }
    // With one parent each, a loop of folders is the only way left to nest without end.
    std::vector<uint8_t> state(static_cast<size_t>(folderCount), 0); // 0 unvisited, 1 on the walk, 2 rooted
    // Follows the parents up from each folder. If 0 lies in 1, 1 in 2 and 2 in 0, the walk marks
    // all three and meets 0 again in state 1: a loop. If 1 is at the top instead, the walk ends at
    // -1, and the later start at 1 stops at once.
    for (int32_t f = 0; f < folderCount; ++f) {
        std::vector<int32_t> walk;
        int32_t at = f;
        while (at >= 0 && state[static_cast<size_t>(at)] == 0) {
            state[static_cast<size_t>(at)] = 1;
            walk.push_back(at);
            at = parentOfFolder[static_cast<size_t>(at)];
        }
        if (at >= 0 && state[static_cast<size_t>(at)] == 1)
            Damaged("folders nested in a loop");
        // This must happen before the next walk begins, or a folder reached again from another
        // child would still be in state 1 and look like a loop.
        for (int32_t visited : walk)
            state[static_cast<size_t>(visited)] = 2;
    }

    for (int32_t i = 0; i < nodeCount; ++i) {
        RequirePosition(ar, i, "primary networks out of order");
        const int32_t network = ReadIndex(ar, networkCount, true, "primary network out of range");
        CNodeItem& node = *m_nodes[static_cast<size_t>(i)];
        // The memberships are linked by now, which the IsOnNetwork test needs. For older files the
        // stored index is only checked for range.
        if (linksMembers) {
            // A primary network the node is not on would be lost on the next write: the first
            // membership's network stands in, as for -1, so that a node on a network has one.
            CBroadcastNetwork* primary =
                network == kNoNetwork ? nullptr : m_networks[static_cast<size_t>(network)].get();
            node.SetPrimaryNetwork(primary && node.IsOnNetwork(primary) ? primary : node.GetNetworkAt(0));
        }
        ar.CheckMarker(markers);
    }

    // Unlike the primary network, a signal's network is taken over from files of every accepted
    // version.
    for (int32_t i = 0; i < nodeCount; ++i) {
        CNodeItem& node = *m_nodes[static_cast<size_t>(i)];
        RequirePosition(ar, i, "signal networks out of order");
        const auto& signals = node.Signals();
        for (size_t s = 0; s < signals.size(); ++s) {
            RequirePosition(ar, static_cast<int32_t>(s), "signal out of order");
            const int32_t network = ReadIndex(ar, networkCount, true, "signal network out of range");
            signals[s]->m_network =
                network == kNoNetwork ? nullptr : m_networks[static_cast<size_t>(network)].get();
            ar.CheckMarker(markers);
        }
    }

    if (linksMembers) {
        // The refresh waits until memberships, primary networks and signal networks are all set.
        // Version 204 rebuilds, 205 does not, and 198 does not get here.
        const bool rebuild = fileVersion <= kLastVersionRebuildingSignals;
        for (auto& node : m_nodes)
            node->RefreshBroadcastSignals(rebuild);
    }
    // Done last, so that nothing set while the workspace was filled leaves a freshly read file
    // marked as changed.
    SetModified(false);
}
