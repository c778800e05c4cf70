#pragma once

#include "comm/TransferRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CPreferencesData;
class CWorkerThreads;
class CWorkspaceCommands;
class COPCServerNodeItem;
class IOPCServerProcess;
class IUserPrompts;

// What programming the local OPC server hands to the communication thread: the definition file
// written for this request and the server's own channel.
struct OPCProgramJob
{
    std::string m_definitionPath;
    std::optional<ChannelHandle> m_channel;
};

// The commands of an OPC-server node that reach beyond the node's pages: processing it (981),
// programming the local server with its definition (982) and saving its configuration file
// (983). Headless: dialogs and the communication thread come in through the services.
class COPCServerCommands
{
public:
    static constexpr int kSingleThreadMode = 28762;
    static constexpr int kFileCreationError = 28675;
    static constexpr const char* kConfigurationExtension = ".dat";
    static constexpr const char* kConfigurationFilter = "Configuration File (*.dat)|*.dat|";

    struct Services
    {
        CWorkspaceCommands& m_workspaceCommands;
        const CPreferencesData& m_preferences;
        IUserPrompts& m_prompts;
        // ReportErrorById through the application's reporter.
        std::function<void(int)> m_reportError;
        // Takes the job to the communication thread; the job belongs to it from then on.
        std::function<void(OPCProgramJob)> m_handOver;
        // 983's save dialog: the chosen path, nothing on Cancel.
        std::function<std::optional<std::string>()> m_chooseConfigurationPath;
        // A new folder of its own for one definition file; empty when none could be made.
        // Unset: a fresh folder in the process's private temporary folder.
        std::function<std::string()> m_makeRequestFolder;
    };

    explicit COPCServerCommands(Services services);

    void ProcessServer(COPCServerNodeItem& node);
    // True when the job was handed over.
    bool ProgramServer(COPCServerNodeItem& node);
    // True when the file was written.
    bool CreateConfigurationFile(COPCServerNodeItem& node);

    // Until the communication thread programs the server itself: a hand-over that only makes sure
    // the server is up, on a worker thread, and tells the user through the dispatcher that the
    // definition was not sent.
    static std::function<void(OPCProgramJob)> StartServerOnly(CWorkerThreads& workers,
                                                              std::shared_ptr<IOPCServerProcess> process);

private:
    Services m_services;
};
