#pragma once

#include "app/OPCServerCommands.h"

#include <functional>
#include <memory>

class CWorkspace;
class IWorkspaceShell;
class ISettingsStore;
class wxWindow;

// The window side of an OPC-server node's commands: "Configure..." (980) runs the property
// sheet, 981-983 go to the headless commands with the save dialog of 983. The workspace tree's
// menu hook calls OnCommand with the node the menu was opened on.
class COPCServerCommandsUi
{
public:
    static constexpr int kConfigure = 980;
    static constexpr int kProcess = 981;
    static constexpr int kProgram = 982;
    static constexpr int kCreateConfigurationFile = 983;

    struct Services
    {
        std::function<wxWindow*()> m_parent;
        CWorkspace& m_workspace;
        CWorkspaceCommands& m_workspaceCommands;
        const CPreferencesData& m_preferences;
        IUserPrompts& m_prompts;
        IWorkspaceShell& m_shell;
        ISettingsStore& m_settings;
        CWorkerThreads& m_workers;
        std::function<void(int)> m_reportError;
    };

    explicit COPCServerCommandsUi(Services services);

    // Runs command id on the node; false for an id that is not one of 980-983.
    bool OnCommand(int id, COPCServerNodeItem& node);
    void Configure(COPCServerNodeItem& node);
    void Process(COPCServerNodeItem& node) { m_commands->ProcessServer(node); }
    void Program(COPCServerNodeItem& node);
    void CreateConfigurationFile(COPCServerNodeItem& node);

    // The communication thread's programming operation takes over 982's hand-over here.
    void SetHandOver(std::function<void(OPCProgramJob)> handOver) { m_handOver = std::move(handOver); }

private:
    Services m_services;
    std::function<void(OPCProgramJob)> m_handOver;
    std::unique_ptr<COPCServerCommands> m_commands;
};
