/*
 * Connects the workspace menu commands on the frame to the code that carries them out. Install
 * binds an action and an enabling handler to each command id; the actions read the bar's selection
 * when they run, show a dialog where one is needed and pass the result to CWorkspaceCommands.
 * Commands for a node's document go through OpenNodeDocument, which opens the file through the
 * host, asks for the password if the schema is locked, and then sends the command to the
 * document's first view.
 */
#include "app/ui/WorkspaceWindowCommands.h"

#include "app/WorkspaceCommands.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/WorkspaceHostUi.h"
#include "platform/Reporting.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "res/CommandIds.h"
#include "schema/SchemaDoc.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/ui/FolderPropertiesDialog.h"
#include "workspace/ui/NetworkAssignSchemaDialog.h"
#include "workspace/ui/NetworkBroadcastPropertiesDialog.h"
#include "workspace/ui/NetworkPropertiesDialog.h"
#include "workspace/ui/NewNetworkDialog.h"
#include "workspace/ui/WorkspaceBar.h"

#include <wx/docview.h>
#include <wx/frame.h>

namespace {
constexpr int kInvalidPassword = 28685;

// Returns true if the schema may be used: at once when the lock in question is not set, otherwise
// after the right password. simulationLock chooses which lock is looked at, while the same
// password call opens either. There is one attempt: a cancel returns false silently, a wrong
// password reports an error first.
bool Unlock(wxWindow* parent, CSchemaDocument& document, bool simulationLock)
{
    CSchemaDoc& model = document.Model();
    if (!(simulationLock ? model.IsSimulationLocked() : model.IsLocked()))
        return true;
    CPasswordDialog dialog(parent, PathToWx(PathFromWx(document.GetUserReadableName())) + " is locked.",
                           CSchemaDoc::kMaxPasswordLength);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    if (model.UnlockWithPassword(FromWxText(dialog.GetPassword())))
        return true;
    ReportErrorById(kInvalidPassword);
    return false;
}
} // namespace

CWorkspaceWindowCommands::CWorkspaceWindowCommands(CWorkspaceCommands& commands, CWorkspaceHostUi& host,
                                                   wxFrame& frame, CWorkspaceBar& bar)
    : m_commands(commands), m_host(host), m_frame(frame), m_bar(bar)
{
}

void CWorkspaceWindowCommands::Install()
{
    // The lambdas below capture the objects these references name, not the local names, so they
    // keep working after Install returns for as long as the commands and the bar exist.
    CWorkspaceCommands& commands = m_commands;
    CWorkspaceBar& bar = m_bar;
    // Binds the action and the enabling of one id together. Both action and id are captured by
    // value, because the handlers outlive this call.
    auto bind = [this](int id, std::function<void()> action) {
        m_frame.Bind(
            wxEVT_MENU, [action](wxCommandEvent&) { action(); }, WxId(id));
        m_frame.Bind(
            wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& event) { event.Enable(Enabled(id)); }, WxId(id));
    };
    // Looks up the selected node when the command runs, not when it is bound, and does nothing
    // without one. That check is needed because Enabled lets many node commands through on an open
    // workspace alone.
    auto withNode = [&bar](std::function<void(CNodeItem&)> action) {
        return [&bar, action] {
            if (CNodeItem* node = bar.GetSelectedNode())
                action(*node);
        };
    };
    auto withNetwork = [&bar](std::function<void(CBroadcastNetwork&)> action) {
        return [&bar, action] {
            if (CBroadcastNetwork* network = bar.GetSelectedNetwork())
                action(*network);
        };
    };

    bind(cmd::NewWorkspace, [&commands] { commands.NewWorkspace(); });
    bind(cmd::AddFolder, [&commands] { commands.AddFolder(nullptr); });
    bind(cmd::AddSchemaFile, [&commands] { commands.AddDocumentFiles(false, nullptr); });
    bind(cmd::AddHMIFile, [&commands] { commands.AddDocumentFiles(true, nullptr); });
    bind(cmd::AddOPCServer, [&commands] { commands.AddOPCServer(nullptr); });
    // The Folder commands differ from the ones above only in the target: those pass null for no
    // particular folder, these pass the selection. If no folder is selected, null is passed here
    // too and both act alike.
    bind(cmd::FolderAddFolder, [&commands, &bar] { commands.AddFolder(bar.GetSelectedFolder()); });
    bind(cmd::FolderAddSchemaFile,
         [&commands, &bar] { commands.AddDocumentFiles(false, bar.GetSelectedFolder()); });
    bind(cmd::FolderAddHMIFile,
         [&commands, &bar] { commands.AddDocumentFiles(true, bar.GetSelectedFolder()); });
    bind(cmd::FolderAddOPCServer, [&commands, &bar] { commands.AddOPCServer(bar.GetSelectedFolder()); });
    bind(cmd::RemoveFolder, [&commands, &bar] {
        if (CFolder* folder = bar.GetSelectedFolder())
            commands.RemoveFolder(*folder);
    });
    bind(cmd::RenameFolder, [&bar] { bar.EditSelectedLabel(); });
    bind(cmd::RenameNetwork, [&bar] { bar.EditSelectedLabel(); });
    bind(cmd::RenameOPCServer, [&bar] { bar.EditSelectedLabel(); });
    bind(cmd::FolderProperties, [this] { EditFolderProperties(); });
    bind(cmd::AddNetwork, [this] { AddNetwork(); });
    // The number is the index into m_networkViewFilters, used for both the toggle and the check
    // mark: ViewHMIFiles toggles filter 1 and is checked while entry 1 is not 0. A new filter
    // needs a matching entry there.
    for (auto [id, filter] :
         {std::pair{cmd::ViewSchemaFiles, 0}, std::pair{cmd::ViewHMIFiles, 1},
          std::pair{cmd::ViewOPCServerFiles, 2}, std::pair{cmd::ViewBroadcastSignals, 3}}) {
        bind(id, [&commands, filter = filter] { commands.ToggleNetworkFilter(filter); });
        // wxWidgets tries the handler bound last first, and this one does not skip the event, so
        // it takes the place of the one from bind. It therefore has to set the enabling as well as
        // the check mark.
        m_frame.Bind(
            wxEVT_UPDATE_UI,
            [&commands, filter = filter](wxUpdateUIEvent& event) {
                event.Enable(commands.IsWorkspaceOpen());
                event.Check(commands.Workspace().m_networkViewFilters[static_cast<size_t>(filter)] != 0);
            },
            WxId(id));
    }
    bind(cmd::RemoveNetwork, withNetwork([&commands](CBroadcastNetwork& n) { commands.RemoveNetwork(n); }));
    bind(cmd::NetworkProperties, withNetwork([this](CBroadcastNetwork& n) { EditNetworkProperties(n); }));
    bind(cmd::BroadcastSignalProperties,
         withNetwork([this](CBroadcastNetwork& n) { ShowBroadcastSignals(n); }));
    bind(cmd::ReassignMasterRanking,
         withNetwork([&commands](CBroadcastNetwork& n) { commands.ReassignMasterRanking(n); }));
    bind(cmd::AnalyseNetwork, withNetwork([this](CBroadcastNetwork& n) {
             // Tested when the command runs, so the hook may be set after Install; calling an
             // empty std::function would throw.
             if (m_hooks.analyseNetwork)
                 m_hooks.analyseNetwork(n);
         }));
    bind(cmd::AssignNetwork, withNode([this](CNodeItem& node) { AssignNetwork(node); }));
    bind(cmd::RemoveSchemaNode, withNode([&commands](CNodeItem& node) { commands.RemoveSchemaNode(node); }));
    bind(cmd::OpenNodeFile, withNode([this](CNodeItem& node) { OpenNodeDocument(node); }));
    bind(cmd::ProcessNode, withNode([&commands](CNodeItem& node) {
             // Shows the wait cursor until the end of the lambda, so it covers the whole run.
             wxBusyCursor busy;
             commands.ProcessNode(node);
         }));
    // The true selects the simulation lock, so starting asks for a password by that lock and not
    // by the schema's general one.
    bind(cmd::NodeStartSimulation,
         withNode([this](CNodeItem& node) { OpenNodeDocument(node, cmd::StartSimulation, true); }));
    bind(cmd::NodeStopSimulation,
         withNode([this](CNodeItem& node) { OpenNodeDocument(node, cmd::StopSimulation); }));
    bind(cmd::NodeControllerOptions,
         withNode([this](CNodeItem& node) { OpenNodeDocument(node, cmd::ControllerOptions); }));
    bind(cmd::NodeSchemaProperties,
         withNode([this](CNodeItem& node) { OpenNodeDocument(node, cmd::SchemaProperties); }));
    for (auto [id, enableImport] :
         {std::pair{cmd::NodeExportEnableImport, true}, std::pair{cmd::NodeExportDisableImport, false}})
        bind(id, withNode([this, enableImport = enableImport](CNodeItem& node) {
                 if (m_hooks.exportSchema)
                     m_hooks.exportSchema(node, enableImport);
             }));
    for (int id :
         {cmd::ConfigureOPCServer, cmd::ProcessOPCServer, cmd::ProgramOPCServer, cmd::CreateOPCServerFile})
        bind(id, withNode([this, id](CNodeItem& node) {
                 if (m_hooks.opcServer)
                     m_hooks.opcServer(id, node);
             }));
    bind(cmd::DeleteOPCServer, withNode([&commands](CNodeItem& node) { commands.RemoveOPCServer(node); }));
}

// Answers the update events of the ids bound through bind. Hook commands need both their hook and
// a selection, so they stay grey until the application sets the hook. The default asks only for an
// open workspace, which leaves a missing selection to the actions themselves.
bool CWorkspaceWindowCommands::Enabled(int command) const
{
    switch (command) {
    case cmd::NewWorkspace:
        return true;
    case cmd::AnalyseNetwork:
        return m_hooks.analyseNetwork && m_bar.GetSelectedNetwork();
    case cmd::NodeExportEnableImport:
    case cmd::NodeExportDisableImport:
        return m_hooks.exportSchema && m_bar.GetSelectedNode();
    case cmd::ConfigureOPCServer:
    case cmd::ProcessOPCServer:
    case cmd::ProgramOPCServer:
    case cmd::CreateOPCServerFile:
        return m_hooks.opcServer && m_bar.GetSelectedNode();
    default:
        return m_commands.IsWorkspaceOpen();
    }
}

void CWorkspaceWindowCommands::AddNetwork()
{
    // The dialog receives the workspace as well, and its values are read only after OK, so a
    // cancel changes nothing.
    CNewNetworkDialog dialog(&m_frame, m_commands.Workspace());
    if (dialog.ShowModal() == wxID_OK)
        m_commands.AddNetwork(dialog.GetNetworkName(), dialog.GetType(), dialog.GetCriticalLatency());
}

void CWorkspaceWindowCommands::EditNetworkProperties(CBroadcastNetwork& network)
{
    CNetworkPropertiesDialog dialog(&m_frame, m_commands.Workspace(), network);
    if (dialog.ShowModal() == wxID_OK)
        m_commands.ApplyNetworkProperties(network, dialog.GetNetworkName(), dialog.GetType(),
                                          dialog.GetCriticalLatency());
}

void CWorkspaceWindowCommands::ShowBroadcastSignals(CBroadcastNetwork& network)
{
    CNetworkBroadcastPropertiesDialog dialog(&m_frame, network);
    dialog.ShowModal();
}

void CWorkspaceWindowCommands::AssignNetwork(CNodeItem& node)
{
    CNetworkAssignSchemaDialog dialog(&m_frame, m_commands.Workspace(), node);
    if (dialog.ShowModal() == wxID_OK)
        m_commands.AssignNetworks(node, dialog.GetPointToPoint(), dialog.GetPointToPointPort(),
                                  dialog.GetMultiDrop(), dialog.GetMultiDropPort());
}

void CWorkspaceWindowCommands::EditFolderProperties()
{
    CFolder* folder = m_bar.GetSelectedFolder();
    if (!folder)
        return;
    // The name is handed over along with the notes, but only the notes are taken back; a folder is
    // renamed through its label in the tree.
    CFolderPropertiesDialog dialog(&m_frame, folder->m_name, folder->m_notes);
    if (dialog.ShowModal() == wxID_OK)
        m_commands.SetFolderNotes(*folder, dialog.GetNotes());
}

void CWorkspaceWindowCommands::OpenNodeDocument(CNodeItem& node, int command, bool simulationLock)
{
    // A node without a document path has nothing to open, and the command ends quietly.
    const std::string* stored = node.DocumentPath();
    if (!stored)
        return;
    // Works on a copy because the host overwrites path when the user locates a moved file; the
    // stored path stays as it was for the comparison below, and also after a cancel.
    std::string path = *stored;
    bool wasOpen = false;
    wxDocument* document = m_host.OpenWorkspaceDocument(path, false, wasOpen);
    if (!document)
        return;
    // If the node held "/a/pump.scm" and the user picked "/b/pump.scm", the node takes the new
    // path and is marked modified. This happens before the command is considered, so the new place
    // is kept even if the password is then refused.
    if (path != *stored) {
        node.SetDocumentPath(path);
        node.m_modified = 1;
    }
    if (command == 0)
        return;
    // A document of another kind, or one without a view, stays open but receives no command.
    auto* schema = dynamic_cast<CSchemaDocument*>(document);
    wxView* view = document->GetFirstView();
    if (!schema || !view)
        return;
    // Stopping a simulation is left out, so it goes through without a password even on a locked
    // schema.
    const bool needsUnlock = command == cmd::StartSimulation || command == cmd::ControllerOptions ||
                             command == cmd::SchemaProperties;
    if (needsUnlock && !Unlock(&m_frame, *schema, simulationLock))
        return;
    wxCommandEvent event(wxEVT_MENU, WxId(command));
    // Sent straight to this document's view, not through the frame, so the command reaches it
    // whichever window is active, and it is handled before this method returns.
    view->ProcessEvent(event);
}
