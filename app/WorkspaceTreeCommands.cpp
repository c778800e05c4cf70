/*
 * Carries out the workspace tree commands: adding, removing, renaming and moving items, assigning
 * networks to nodes, and processing schemas. A command that alters a tree changes the workspace
 * model first and then has the shell rebuild its trees, so the windows are redrawn from finished
 * data. Added items are looked up again in the workspace, because the parent and the label editor
 * need the stored object. Removals ask for confirmation before they touch anything. Processing
 * refreshes the networks first and reports through the message sink, ending with a summary line.
 */
#include "app/PreferencesData.h"
#include "app/UserPrompts.h"
#include "app/WorkspaceCommands.h"
#include "app/WorkspaceShell.h"
#include "platform/PathHelpers.h"
#include "platform/Reporting.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/HMINodeItem.h"
#include "workspace/NodeItem.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <cstdio>

namespace {
std::string Summary(int errors, int warnings)
{
    // The longest result is 64 characters plus the terminator: 42 of fixed text and two 32-bit
    // numbers of up to 11 characters each, so 96 bytes hold it.
    char text[96];
    std::snprintf(text, sizeof text, "Processing Summary: %d error(s), %d warning(s)", errors, warnings);
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail. The comparison is case-sensitive.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

CFolder* CWorkspaceCommands::AddFolder(CFolder* parent)
{
    CWorkspace& ws = Workspace();
    CFolder folder;
    // The counter is raised before use, so a stored 2 names the new folder "Folder 3". Removing
    // folders here does not lower it, which keeps later default names from repeating.
    folder.m_name = "Folder " + std::to_string(++ws.m_folderCounter);
    // The local folder ends with this function; what goes to the parent and to the caller is the
    // workspace's own folder, found through the value AddFolder returns.
    CFolder* added = ws.GetFolder(ws.AddFolder(folder));
    if (parent)
        parent->AddChild(added);
    m_services.m_shell.RebuildTrees();
    // Must follow the rebuild: the new item has to be in the tree before its label can be edited.
    m_services.m_shell.EditItemLabel(added);
    return added;
}

void CWorkspaceCommands::AddDocumentFiles(bool hmi, CFolder* parent)
{
    CWorkspace& ws = Workspace();
    const std::string extension = hmi ? "hmi" : "scm";
    for (const std::string& path :
         m_services.m_shell.ChooseFilesToAdd(hmi, m_services.m_preferences.m_schemaPath)) {
        // A file of the wrong kind is reported and skipped; the remaining files are still added.
        if (!EndsWith(path, extension)) {
            m_services.m_prompts.ShowWarning("Can not add " + GetFileNamePart(path) +
                                             (hmi ? " to the workspace because it is not an HMI file"
                                                  : " to the workspace because it is not a schema file"));
            continue;
        }
        std::unique_ptr<CNodeItem> node =
            hmi ? std::make_unique<CHMINodeItem>(path) : std::make_unique<CSchemaNodeItem>(path);
        // Ownership passes to the workspace here, so the pointer used from now on does not own the
        // node.
        CNodeItem* added = ws.GetNode(ws.AddNode(std::move(node)));
        if (parent)
            parent->AddChild(added);
    }
    // One rebuild serves the whole selection. It also runs when the chooser returned no files.
    m_services.m_shell.RebuildTrees();
}

CNodeItem* CWorkspaceCommands::AddOPCServer(CFolder* parent)
{
    CWorkspace& ws = Workspace();
    auto server = std::make_unique<COPCServerNodeItem>();
    // Servers are numbered apart from folders, so "Server 1" and "Folder 1" can both exist.
    server->m_name = "Server " + std::to_string(++ws.m_serverCounter);
    CNodeItem* added = ws.GetNode(ws.AddNode(std::move(server)));
    if (parent)
        parent->AddChild(added);
    m_services.m_shell.RebuildTrees();
    m_services.m_shell.EditItemLabel(added);
    return added;
}

void CWorkspaceCommands::RemoveFolder(CFolder& folder)
{
    if (!m_services.m_prompts.AskYesNo(
            "Are you sure you want to delete this folder and all of its contents?"))
        return;
    Workspace().RemoveFolder(&folder);
    m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::RemoveSchemaNode(CNodeItem& node)
{
    if (!m_services.m_prompts.AskYesNo(
            "Are you sure you want to remove this schema file from the workspace?"))
        return;
    Workspace().RemoveNode(&node);
    m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::RemoveOPCServer(CNodeItem& node)
{
    if (!m_services.m_prompts.AskYesNo("Are you sure you want to delete this OPC server configuration?"))
        return;
    Workspace().RemoveNode(&node);
    m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::ToggleNetworkFilter(int filter)
{
    Workspace().ToggleNetworkViewFilter(filter);
    m_services.m_shell.RebuildTrees();
}

// The network is filled in completely before it is added, then looked up again so that the caller
// gets the workspace's object and not the local one.
CBroadcastNetwork* CWorkspaceCommands::AddNetwork(const std::string& name, uint8_t type,
                                                  int32_t criticalLatency)
{
    CBroadcastNetwork network(name);
    network.m_type = type;
    network.SetCriticalLatency(criticalLatency);
    CWorkspace& ws = Workspace();
    CBroadcastNetwork* added = ws.GetNetwork(ws.AddNetwork(network));
    m_services.m_shell.RebuildTrees();
    return added;
}

// Applies just the properties that differ, so confirming unchanged values leaves name, type and
// latency alone. For example, a latency going from 100 to 250 under the same name and type sets
// the latency and bumps the version once, and no member is lost.
void CWorkspaceCommands::ApplyNetworkProperties(CBroadcastNetwork& network, const std::string& name,
                                                uint8_t type, int32_t criticalLatency)
{
    // A new type empties the network. The members go while m_type still holds the old value, so
    // RemoveAllMembers works on the network as they joined it.
    if (type != network.m_type) {
        network.RemoveAllMembers();
        network.m_type = type;
        network.m_modified = 1;
    }
    if (name != network.m_name)
        network.SetName(name);
    if (criticalLatency != network.m_criticalLatency) {
        network.SetCriticalLatency(criticalLatency);
        network.BumpVersion();
    }
    // The speed index is the character '0', not the number zero. Another value is replaced and
    // marks the network modified even if the other properties are unchanged.
    if (network.m_speedIndex != '0') {
        network.m_speedIndex = '0';
        network.m_modified = 1;
    }
    m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::RemoveNetwork(CBroadcastNetwork& network)
{
    if (!m_services.m_prompts.AskYesNo("Are you sure you want to delete this network from the workspace?"))
        return;
    Workspace().RemoveNetwork(&network);
    m_services.m_shell.RebuildTrees();
}

RenameResult CWorkspaceCommands::RenameTreeItem(const WorkspaceTreeObject& object, bool fileTree,
                                                const std::optional<std::string>& text)
{
    const RenameResult result = fileTree ? RenameFileTreeItem(Workspace(), object, text)
                                         : RenameNetworkTreeItem(Workspace(), object, text);
    // The error and the change flag are tested separately, so a result carrying both is reported
    // and also shown in the trees.
    if (result.m_error != 0)
        m_services.m_reportError(result.m_error);
    if (result.m_changed)
        m_services.m_shell.RebuildTrees();
    return result;
}

bool CWorkspaceCommands::MoveTreeItem(CFolderChild& dragged, const WorkspaceTreeObject& target)
{
    // A refused move only beeps; the trees are not rebuilt.
    if (!MoveFileTreeItem(Workspace(), dragged, target)) {
        m_services.m_prompts.Beep();
        return false;
    }
    m_services.m_shell.RebuildTrees();
    return true;
}

void CWorkspaceCommands::SetFolderNotes(CFolder& folder, const std::string& notes)
{
    // Leaving early for equal text keeps the folder from being marked modified by an edit that
    // changed nothing.
    if (notes == folder.m_notes)
        return;
    folder.m_notes = notes;
    folder.m_modified = 1;
}

void CWorkspaceCommands::ReassignMasterRanking(CBroadcastNetwork& network)
{
    network.AssignMasterRanking(false);
    m_services.m_shell.RebuildTrees();
}

// A null network means the node shall have none of that kind. With the node on A and R, choosing B
// and R makes it leave A and join B, skips the second pair, and then sets the ports on both B and
// R.
void CWorkspaceCommands::AssignNetworks(CNodeItem& node, CBroadcastNetwork* pointToPoint,
                                        uint8_t pointToPointPort, CBroadcastNetwork* multiDrop,
                                        uint8_t multiDropPort)
{
    // Both current networks are read before the loop changes any membership.
    const std::pair<CBroadcastNetwork*, CBroadcastNetwork*> kinds[] = {
        {node.GetPointToPointNetwork(), pointToPoint},
        {node.GetRS485Network(), multiDrop},
    };
    for (auto [current, chosen] : kinds) {
        if (chosen == current)
            continue;
        if (current)
            node.LeaveNetwork(current);
        // Membership has two sides: the node records the network, and the network records the
        // node. Both calls are needed to keep them in step.
        if (chosen) {
            node.JoinNetwork(chosen);
            chosen->AddMember(&node);
        } else {
            // Reached only when a network was left without a replacement.
            node.RefreshBroadcastSignals();
        }
    }
    // Ports are set after the loop, when the node has joined its networks, and also for an
    // unchanged network, so a change of port alone takes effect.
    if (pointToPoint)
        node.SetPort(pointToPoint, pointToPointPort);
    if (multiDrop)
        node.SetPort(multiDrop, multiDropPort);
    m_services.m_shell.RebuildTrees();
}

int CWorkspaceCommands::ProcessNode(CNodeItem& node, bool rankMasters)
{
    IMessageSink& sink = MessageSink();
    // Clearing comes before the refresh because RefreshNodeNetworks already writes lines to the
    // same sink.
    sink.ClearMessageWindow();
    RefreshNodeNetworks(node, false);
    // Ranking follows the member refresh, so it works on current members. A membership whose
    // network is null is skipped.
    if (rankMasters)
        for (int i = 0; i < node.GetMembershipCount(); ++i)
            if (CBroadcastNetwork* network = node.GetNetworkAt(i))
                network->UpdateMasterRanking();
    sink.AddMessageText("Processing " + node.GetFullName());
    int errors = 0, warnings = 0;
    node.Process(errors, warnings);
    sink.AddMessageText("");
    sink.AddMessageText(Summary(errors, warnings));
    return errors;
}

void CWorkspaceCommands::ProcessAll()
{
    IMessageSink& sink = MessageSink();
    CWorkspace& ws = Workspace();
    sink.ClearMessageWindow();
    ws.RefreshAllNodes();
    sink.AddMessageText("Updating broadcast networks");
    int errors = 0, warnings = 0;
    for (int i = 0; i < ws.GetNodeCount(); ++i) {
        CNodeItem& node = *ws.GetNode(i);
        sink.AddMessageText("Processing " + node.GetFullName());
        // Counts start at zero for each node and are then added up. A node whose Process returns
        // false adds one error of its own: nodes giving 2 errors and 1 warning, a missing file
        // with none, and 3 warnings sum to 3 errors and 4 warnings.
        int nodeErrors = 0, nodeWarnings = 0;
        if (!node.Process(nodeErrors, nodeWarnings)) {
            sink.AddMessageText("Error:  Could not locate file " + node.GetFullName());
            ++errors;
        }
        errors += nodeErrors;
        warnings += nodeWarnings;
    }
    sink.AddMessageText("");
    sink.AddMessageText(Summary(errors, warnings));
}

// False means that several nodes share the path and none was picked. True with a null node means
// there is no open workspace or no match, and the caller may go on without a station.
bool CWorkspaceCommands::ChooseWorkspaceStation(
    const std::string& schemaPath, CNodeItem*& node,
    const std::function<std::optional<size_t>(const std::vector<CNodeItem*>&)>& chooser)
{
    node = nullptr;
    if (!m_open)
        return true;
    CWorkspace& ws = Workspace();
    std::vector<CNodeItem*> candidates;
    for (int i = 0; i < ws.GetNodeCount(); ++i)
        if (ws.GetNode(i)->GetFullName() == schemaPath)
            candidates.push_back(ws.GetNode(i));
    if (candidates.size() <= 1) {
        node = candidates.empty() ? nullptr : candidates.front();
        return true;
    }
    // A missing chooser counts as a cancel, and an index past the end is refused: with three
    // candidates only 0 to 2 are accepted. The node stays null in these cases.
    const std::optional<size_t> chosen = chooser ? chooser(candidates) : std::nullopt;
    if (!chosen || *chosen >= candidates.size())
        return false;
    node = candidates[*chosen];
    return true;
}

// With bump set, each refreshed network also gets a new version; ProcessNode passes false and so
// leaves the versions alone.
void CWorkspaceCommands::RefreshNodeNetworks(CNodeItem& node, bool bump)
{
    for (int i = 0; i < node.GetMembershipCount(); ++i) {
        CBroadcastNetwork* network = node.GetNetworkAt(i);
        if (!network)
            continue;
        MessageSink().AddMessageText("Updating broadcast network:  " + network->m_name);
        network->RefreshMembers();
        if (bump)
            network->BumpVersion();
    }
    if (node.GetMembershipCount() > 0)
        m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::RefreshSchemaNetworks(const std::string& schemaPath, bool bump)
{
    if (!m_open)
        return;
    Workspace().RefreshNetworksOfNode(schemaPath, bump);
    m_services.m_shell.RebuildTrees();
}
