#pragma once

#include "comm/SerialLinkPort.h"
#include "comm/SingleThreadLink.h"
#include "platform/ComPortMap.h"

#include <functional>
#include <memory>

class CMainFrame;
struct SchemaExportJob;
class CPreferencesData;
class CWxLinkHost;
class ISettingsStore;
class IUserPrompts;

// The workbench's single-thread link and the Controller commands that use it in single-thread
// mode (Erase Schema, Query Execution Code Version, Query Serial Number, Re-Start Device). The
// link reads the COM map and the handshake status from the settings.
class CSingleThreadCommands
{
public:
    static constexpr const char* kLinkSection = "Communications";
    static constexpr const char* kHandshakeStatusValue = "FramedHandshakeStatus";

    CSingleThreadCommands(ISettingsStore& settings, IUserPrompts& prompts,
                          const CPreferencesData& preferences, std::function<CMainFrame*()> mainFrame,
                          std::function<int(int)> reportError,
                          std::function<void(const std::string&)> monitorLine);
    ~CSingleThreadCommands();

    // Binds the Controller commands to runCommand, which picks the mode; all stay enabled.
    static void Install(CMainFrame& frame, std::function<int(int)> runCommand);
    // A command of the framed link (single-thread mode).
    int Run(int commandId);
    int DownloadExecutionCode(const std::vector<uint8_t>& code);
    // The export on the framed link, with the prepared job's image and schema file.
    int ExportSchema(const SchemaExportJob& job);
    int RetrieveSchema(std::vector<uint8_t>& schemaFile);
    // Asked by the communication thread after a timed-out operation: whether a controller on
    // the port answers the framed handshake.
    bool ProbeSingleThread(int portNumber);
    // Keeps the windows painted while the link's multi-thread probe waits.
    void WaitHook();
    // Before shut-down joins the workers: none of them waits for the user-interface thread.
    void CloseHost();
    CSingleThreadLink& Link() { return *m_link; }
    bool IsSingleThreadMode() const;

    static CSingleThreadLinkPolicy PolicyFrom(const ISettingsStore& settings);

private:
    const CPreferencesData& m_preferences;
    CComPortMap m_portMap;
    CSerialLinkPort m_port;
    std::unique_ptr<CWxLinkHost> m_host;
    std::unique_ptr<CSingleThreadLink> m_link;
};
