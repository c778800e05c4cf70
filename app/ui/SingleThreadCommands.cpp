/*
 * Puts a serial link, its user-interface host and the port map behind one object, and turns menu
 * command ids into calls on that link. The constructor builds the chain once: the link works on
 * the port and reports through the host. The operations that take their port from the preferences
 * select it first and then return the link's result code unchanged. Install is separate from any
 * instance: it binds the menu ids to a callback, which decides what runs.
 */
#include "app/ui/SingleThreadCommands.h"

#include "comm/SchemaExportJob.h"
#include "comm/SingleThreadExportJob.h"

#include "app/PreferencesData.h"
#include "app/ui/MainFrame.h"
#include "app/ui/WxLinkHost.h"
#include "platform/SettingsStore.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"

#include <fstream>
#include <iterator>
#include <wx/statusbr.h>

namespace {

constexpr int kCommandIds[] = {cmd::EraseSchema, cmd::QueryVersion, cmd::QuerySerial, cmd::RestartDevice,
                               cmd::TestIrda,    cmd::DownloadCode, cmd::ImportSchema};

} // namespace

// The link takes the port and the host, and the port takes the map, so each must be built first.
// The members are declared in that order and are therefore destroyed in reverse, the link before
// what it works on.
CSingleThreadCommands::CSingleThreadCommands(ISettingsStore& settings, IUserPrompts& prompts,
                                             const CPreferencesData& preferences,
                                             std::function<CMainFrame*()> mainFrame,
                                             std::function<int(int)> reportError,
                                             std::function<void(const std::string&)> monitorLine)
    : m_preferences(preferences), m_portMap(settings, CComPortMap::ListSystemPorts()),
      m_port(m_portMap, CSerialLinkPort::FramedLinkSettings())
{
    CWxLinkHost::Outlets outlets;
    // The frame is looked up for each text instead of being kept, so a status text is dropped
    // while there is no frame or no status bar.
    outlets.m_statusText = [mainFrame](const std::string& text) {
        if (CMainFrame* frame = mainFrame(); frame && frame->GetStatusBar())
            frame->SetStatusText(ToWxText(text), 0);
    };
    outlets.m_reportError = std::move(reportError);
    outlets.m_monitorLine = std::move(monitorLine);
    m_host = std::make_unique<CWxLinkHost>(prompts, std::move(outlets));
    m_link = std::make_unique<CSingleThreadLink>(m_port, *m_host, PolicyFrom(settings));
    // Until the application wires the packet protocol's probe, nobody answers it.
    m_link->SetMultiThreadProbe([] { return false; });
}

// Defaulted here and not in the header, where CWxLinkHost is only forward-declared and its
// unique_ptr could not delete it.
CSingleThreadCommands::~CSingleThreadCommands() = default;

CSingleThreadLinkPolicy CSingleThreadCommands::PolicyFrom(const ISettingsStore& settings)
{
    CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::Workbench();
    // The range is tested before narrowing to a byte: 256 would otherwise turn into 0. A missing
    // or out-of-range value leaves the Workbench policy's own status in place.
    if (auto status = settings.ReadInt(kLinkSection, kHandshakeStatusValue);
        status && *status >= 0 && *status <= 255)
        policy.m_handshakeStatus = static_cast<uint8_t>(*status);
    return policy;
}

bool CSingleThreadCommands::IsSingleThreadMode() const
{
    return m_preferences.m_defaultCommThreadMode == 0;
}

int CSingleThreadCommands::DownloadExecutionCode(const std::vector<uint8_t>& code)
{
    // Set on each operation, because the preference can change between calls and ProbeSingleThread
    // leaves the link on the port it was given.
    m_link->SetPortNumber(m_preferences.m_defaultCommPort);
    return m_link->DownloadExecutionCode(code);
}

int CSingleThreadCommands::ExportSchema(const SchemaExportJob& job)
{
    CSingleThreadExportJob linkJob;
    // Borrowed: the job keeps its hold on the schema, so it has to last until the export returns.
    linkJob.m_execSchema = job.m_schema.get();
    linkJob.m_requiredCodeVersion = static_cast<uint16_t>(job.m_requiredVersion);
    linkJob.m_enableImport = job.m_enableImport;
    if (job.m_enableImport) {
        // Binary mode and stream-buffer iterators copy the bytes unaltered, without newline
        // translation or skipped white space.
        std::ifstream file(job.m_schemaFilePath, std::ios::binary);
        linkJob.m_schemaFile.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    m_link->SetPortNumber(m_preferences.m_defaultCommPort);
    return m_link->ExportSchema(linkJob);
}

int CSingleThreadCommands::RetrieveSchema(std::vector<uint8_t>& schemaFile)
{
    m_link->SetPortNumber(m_preferences.m_defaultCommPort);
    return m_link->RetrieveSchema(schemaFile);
}

bool CSingleThreadCommands::ProbeSingleThread(int portNumber)
{
    m_link->SetPortNumber(portNumber);
    return m_link->ProbeSingleThreadProtocol();
}

void CSingleThreadCommands::WaitHook()
{
    m_host->WaitHook();
}

void CSingleThreadCommands::CloseHost()
{
    m_host->Close();
}

int CSingleThreadCommands::Run(int commandId)
{
    m_link->SetPortNumber(m_preferences.m_defaultCommPort);
    switch (commandId) {
    case cmd::EraseSchema:
        return m_link->EraseSchema();
    case cmd::QueryVersion:
        return m_link->QueryControlCodeVersion();
    case cmd::QuerySerial:
        return m_link->QuerySerialNumber();
    case cmd::RestartDevice:
        return m_link->ResetController();
    // An id without a case above touches nothing on the link and yields 0.
    default:
        return 0;
    }
}

void CSingleThreadCommands::Install(CMainFrame& frame, std::function<int(int)> runCommand)
{
    for (int id : kCommandIds) {
        frame.Bind(
            wxEVT_MENU, [runCommand, id](wxCommandEvent&) { runCommand(id); }, WxId(id));
        frame.Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, WxId(id));
    }
}
