#pragma once

#include <functional>

class CBroadcastNetwork;
class CNodeItem;
class CWorkspaceBar;
class CWorkspaceCommands;
class CWorkspaceHostUi;
class wxCommandEvent;
class wxFrame;

// The commands of the workspace trees' context menus (and New Workspace): each takes the bar's
// selection, shows its dialog and hands the result to the headless workspace commands. The
// commands that belong to other subsystems (network analysis, a node's export, the OPC server's
// configuration and programming) run through hooks the application sets; unset, they are
// disabled.
class CWorkspaceWindowCommands
{
public:
    struct Hooks
    {
        std::function<void(CBroadcastNetwork&)> analyseNetwork;          // 942
        std::function<void(CNodeItem&, bool enableImport)> exportSchema; // 961, 962
        std::function<void(int command, CNodeItem&)> opcServer;          // 980 to 983
    };

    CWorkspaceWindowCommands(CWorkspaceCommands& commands, CWorkspaceHostUi& host, wxFrame& frame,
                             CWorkspaceBar& bar);

    // Binds every command and its enabling on the frame.
    void Install();
    Hooks& GetHooks() { return m_hooks; }

    void AddNetwork();
    void EditNetworkProperties(CBroadcastNetwork& network);
    void ShowBroadcastSignals(CBroadcastNetwork& network);
    void AssignNetwork(CNodeItem& node);
    void EditFolderProperties();
    // Opens the node's document in sight (asking for a moved file, whose place the node keeps)
    // and, unless command is 0, sends it to the document's first view, after the password when
    // unlock asks for one.
    void OpenNodeDocument(CNodeItem& node, int command = 0, bool simulationLock = false);

private:
    bool Enabled(int command) const;

    CWorkspaceCommands& m_commands;
    CWorkspaceHostUi& m_host;
    wxFrame& m_frame;
    CWorkspaceBar& m_bar;
    Hooks m_hooks;
};
