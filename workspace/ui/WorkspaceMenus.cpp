/*
 * Decides which context menu an item of either workspace tree gets, and builds it. The two steps
 * are joined by a plain menu number: ContextMenuIdFor turns the item's object into a number, and
 * CreateWorkspaceContextMenu turns that number into a new wxMenu through the Append helpers. Both
 * functions must agree on the numbers, since one that the second does not know gives no menu.
 * Nothing is kept between calls.
 */
#include "workspace/ui/WorkspaceMenus.h"

#include "platform/ui/WxCommandIds.h"
#include "res/CommandIds.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"

#include <wx/menu.h>

namespace {
// An id of 0 stands for a separator and its text is not read, so those rows can carry nullptr.
void AppendItems(wxMenu* menu, std::initializer_list<std::pair<int, const char*>> items)
{
    for (const auto& [id, text] : items) {
        if (id == 0)
            menu->AppendSeparator();
        else
            menu->Append(WxId(id), text);
    }
}

void AppendNetworkItems(wxMenu* menu)
{
    AppendItems(menu, {{cmd::RemoveNetwork, "&Remove network from workspace"},
                       {cmd::RenameNetwork, "Re&name network"},
                       {0, nullptr},
                       {cmd::NetworkProperties, "Network &properties..."},
                       {cmd::BroadcastSignalProperties, "&Broadcast signal properties..."}});
}

// Serves menus 125 and 126. The HMI form changes two captions but keeps their command ids, and
// leaves out the export block; that block brings its own leading separator, so the HMI menu does
// not end in a stray line.
void AppendSchemaItems(wxMenu* menu, bool hmi)
{
    AppendItems(menu,
                {{cmd::AssignNetwork, "Assign &Network"},
                 {cmd::OpenNodeFile, "Open File"},
                 {cmd::RemoveSchemaNode, "&Remove"},
                 {0, nullptr},
                 {cmd::ProcessNode, hmi ? "&Process HMI Schema" : "&Process Schema"},
                 {0, nullptr},
                 {cmd::NodeStartSimulation, "Star&t Simulation"},
                 {cmd::NodeStopSimulation, "Stop Simulation"},
                 {0, nullptr},
                 {cmd::NodeControllerOptions, "Controller &Options..."},
                 {cmd::NodeSchemaProperties, hmi ? "HMI &Schema Properties..." : "&Schema Properties..."}});
    if (!hmi)
        AppendItems(menu, {{0, nullptr},
                           {cmd::NodeExportEnableImport, "Export Schema (enable import)"},
                           {cmd::NodeExportDisableImport, "Export Schema (disable import)"}});
}
} // namespace

// The alternative held by the object picks the menu; the tree matters just for the workspace and
// for folders. Network and node pointers are followed, so they must point to live objects.
int ContextMenuIdFor(const WorkspaceTreeObject& object, bool fileTree)
{
    if (std::holds_alternative<CWorkspace*>(object))
        return fileTree ? 120 : 121;
    if (std::holds_alternative<CFolder*>(object))
        return fileTree ? 124 : 0;
    if (auto* network = std::get_if<CBroadcastNetwork*>(&object))
        return (*network)->m_type == static_cast<uint8_t>(NetworkType::PointToPoint) ? 122 : 123;
    if (auto* node = std::get_if<CNodeItem*>(&object)) {
        switch ((*node)->GetKind()) {
        case NodeKind::HMI:
            return 126;
        case NodeKind::OPCServer:
            return 129;
        default:
            return 125;
        }
    }
    return 0;
}

// The menu is attached to nothing when it is returned, so the caller has to delete it after use.
wxMenu* CreateWorkspaceContextMenu(int menuId, const CWorkspace* workspace)
{
    auto* menu = new wxMenu;
    switch (menuId) {
    case 120:
        AppendItems(menu, {{cmd::AddFolder, "Add &folder..."},
                           {cmd::AddSchemaFile, "Add &schema file..."},
                           {cmd::AddHMIFile, "Add &HMI file..."},
                           {cmd::AddOPCServer, "Add &OPC server configuration file..."}});
        break;
    case 121: {
        menu->Append(WxId(cmd::AddNetwork), "&Add network...");
        menu->AppendSeparator();
        auto* view = new wxMenu;
        const std::pair<int, const char*> filters[] = {{cmd::ViewSchemaFiles, "Schema files"},
                                                       {cmd::ViewHMIFiles, "HMI files"},
                                                       {cmd::ViewOPCServerFiles, "OPC Server files"},
                                                       {cmd::ViewBroadcastSignals, "Broadcast signals"}};
        // The loop index ties each row to its slot in m_networkViewFilters: row 2, "OPC Server
        // files", shows slot 2, so reordering the rows alone would tick the wrong filter. Without
        // a workspace every row is unticked.
        for (size_t i = 0; i < std::size(filters); ++i) {
            view->AppendCheckItem(WxId(filters[i].first), filters[i].second);
            view->Check(WxId(filters[i].first), workspace && workspace->m_networkViewFilters[i] != 0);
        }
        // The parent menu takes ownership of the submenu here.
        menu->AppendSubMenu(view, "&View");
        break;
    }
    // Menu 123 is menu 122 with two more commands on top; the trailing separator divides them from
    // the shared items.
    case 123:
        AppendItems(menu, {{cmd::AnalyseNetwork, "&Analyse network messaging"},
                           {cmd::ReassignMasterRanking, "Re-assign master ranking"},
                           {0, nullptr}});
        AppendNetworkItems(menu);
        break;
    case 122:
        AppendNetworkItems(menu);
        break;
    case 124:
        AppendItems(menu, {{cmd::FolderAddFolder, "Add &folder..."},
                           {cmd::FolderAddSchemaFile, "Add &schema file..."},
                           {cmd::FolderAddHMIFile, "Add &HMI file..."},
                           {cmd::FolderAddOPCServer, "Add &OPC server configuration file..."},
                           {0, nullptr},
                           {cmd::RemoveFolder, "&Remove"},
                           {cmd::RenameFolder, "Re&name"},
                           {0, nullptr},
                           {cmd::FolderProperties, "&Properties..."}});
        break;
    case 125:
    case 126:
        AppendSchemaItems(menu, menuId == 126);
        break;
    case 129:
        AppendItems(menu, {{cmd::ConfigureOPCServer, "&Configure..."},
                           {cmd::ProcessOPCServer, "Process OPC Server &Schema"},
                           {cmd::ProgramOPCServer, "&Program OPC Server"},
                           {cmd::CreateOPCServerFile, "&Create OPC Server Configuration File"},
                           {0, nullptr},
                           {cmd::RenameOPCServer, "&Rename"},
                           {cmd::DeleteOPCServer, "&Delete"}});
        break;
    default:
        // The menu was allocated before the switch, so an unknown number, 0 included, has to free
        // it before returning null.
        delete menu;
        return nullptr;
    }
    return menu;
}
