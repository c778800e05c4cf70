/*
 * Connects the menu commands of an OPC-server node with their dialogs and with the headless
 * command object that does the work. OnCommand picks the handler by id; Configure runs a property
 * sheet itself, and the other handlers forward to m_commands. The constructor builds that object
 * with callbacks for the save dialog and for handing over a programming job. The job goes through
 * m_handOver, which starts as a server-only launch and can be replaced later.
 */
#include "app/ui/OPCServerCommandsUi.h"

#include "app/UserPrompts.h"
#include "app/WorkspaceShell.h"
#include "platform/ui/WxText.h"
#include "workspace/OPCServerConfiguration.h"
#include "workspace/OPCServerProcess.h"
#include "workspace/Workspace.h"
#include "workspace/ui/ServerConfigSheet.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

COPCServerCommandsUi::COPCServerCommandsUi(Services services) : m_services(std::move(services))
{
    m_handOver = COPCServerCommands::StartServerOnly(
        m_services.m_workers, std::make_shared<COPCServerProcess>(m_services.m_settings));
    // The job callback looks up m_handOver when it is called, so SetHandOver takes effect without
    // rebuilding the commands. It captures this, so the object must stay at one address.
    m_commands = std::make_unique<COPCServerCommands>(COPCServerCommands::Services{
        m_services.m_workspaceCommands,
        m_services.m_preferences,
        m_services.m_prompts,
        m_services.m_reportError,
        [this](OPCProgramJob job) { m_handOver(std::move(job)); },
        [this]() -> std::optional<std::string> {
            // BeforeLast cuts the filter string at its last bar, because wxFileDialog expects
            // description and pattern pairs without a closing bar.
            wxFileDialog dialog(m_services.m_parent(), wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                                wxString(COPCServerCommands::kConfigurationFilter).BeforeLast('|'),
                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            if (dialog.ShowModal() != wxID_OK)
                return std::nullopt;
            wxFileName name(dialog.GetPath());
            // The default extension, as the system's save dialog adds it; the dialog asked about
            // the name as typed, so a file the extension leads to is asked about here.
            if (name.GetExt().empty()) {
                // SetExt takes an extension without its dot, so the constant's first character is
                // dropped.
                name.SetExt(wxString(COPCServerCommands::kConfigurationExtension).Mid(1));
                if (name.FileExists() &&
                    !m_services.m_prompts.AskYesNo(PathFromWx(name.GetFullPath()) +
                                                   " already exists.\nDo you want to replace it?"))
                    return std::nullopt;
            }
            return PathFromWx(name.GetFullPath());
        },
        {}});
}

bool COPCServerCommandsUi::OnCommand(int id, COPCServerNodeItem& node)
{
    switch (id) {
    case kConfigure:
        Configure(node);
        return true;
    case kProcess:
        Process(node);
        return true;
    case kProgram:
        Program(node);
        return true;
    case kCreateConfigurationFile:
        CreateConfigurationFile(node);
        return true;
    default:
        return false;
    }
}

void COPCServerCommandsUi::Configure(COPCServerNodeItem& node)
{
    COPCServerConfiguration config(m_services.m_workspace, node);
    const bool ok = RunServerConfigSheet(m_services.m_parent(), config, [this](const std::string& text) {
        m_services.m_prompts.ShowWarning(text);
    });
    if (!ok)
        return;
    // Reached only after the sheet was accepted; the trees are rebuilt afterwards so that they
    // show the applied configuration.
    config.Apply();
    m_services.m_shell.RebuildTrees();
}

void COPCServerCommandsUi::Program(COPCServerNodeItem& node)
{
    wxBusyCursor busy;
    m_commands->ProgramServer(node);
}

void COPCServerCommandsUi::CreateConfigurationFile(COPCServerNodeItem& node)
{
    m_commands->CreateConfigurationFile(node);
}
