/*
 * Opens the calibration dialogs and supplies them with settings, prompts and calibration threads.
 * NewThread picks the controller target from the preferences, and the thread it returns enters
 * itself in a shared registry until it is destroyed. IsCalibrating reads that registry under its
 * lock.
 */
#include "app/ui/CalibrationCommands.h"

#include "app/PreferencesData.h"
#include "app/UserPrompts.h"
#include "app/ui/MainFrame.h"
#include "comm/CalibrationThread.h"
#include "comm/ChannelCalibrationTarget.h"
#include "comm/SingleThreadCalibrationTarget.h"
#include "comm/ui/AutoCalibrationDialog.h"
#include "comm/ui/ManualCalibrationDialog.h"
#include "platform/Reporting.h"
#include "platform/ui/WxCommandIds.h"
#include "res/CommandIds.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace {

// A base rather than a member, because bases are built before members: the target must exist when
// the CCalibrationThread constructor receives a reference to it. It is listed first for the same
// reason.
struct CTargetHolder
{
    std::unique_ptr<ICalibrationController> m_target;
};

} // namespace

// A calibration thread with the controller target it drives, known to the commands while it
// exists: deleting it joins the thread, then lets the target go.
class CRegisteredThread : private CTargetHolder, public CCalibrationThread
{
public:
    CRegisteredThread(std::shared_ptr<CCalibrationCommands::Registry> registry,
                      std::unique_ptr<ICalibrationController> target, const CComPortMap& ports,
                      INetworkMonitor& monitor)
        : CTargetHolder{std::move(target)},
          CCalibrationThread(*m_target, ports, monitor, CTermiosLineControl::Instance()),
          m_registry(std::move(registry))
    {
        std::lock_guard lock(m_registry->m_lock);
        m_registry->m_threads.insert(this);
    }
    ~CRegisteredThread() override
    {
        // The entry goes before the thread base is destroyed. IsCalibrating holds the same lock
        // for its whole loop, so it cannot call a thread that is already past this point.
        std::lock_guard lock(m_registry->m_lock);
        m_registry->m_threads.erase(this);
    }

private:
    std::shared_ptr<CCalibrationCommands::Registry> m_registry;
};

bool CCalibrationCommands::IsCalibrating() const
{
    std::lock_guard lock(m_registry->m_lock);
    // Being registered is not enough: an idle thread stays in the set without counting as
    // calibrating.
    for (const CCalibrationThread* thread : m_registry->m_threads)
        if (thread->IsRunning())
            return true;
    return false;
}

// The monitor link must not be null, since it is dereferenced here. It is read from m_links
// because the parameter has been moved from by then.
CCalibrationCommands::CCalibrationCommands(ISettingsStore& settings, const CPreferencesData& preferences,
                                           IUserPrompts& prompts, Links links)
    : m_preferences(preferences), m_prompts(prompts), m_links(std::move(links)),
      m_portMap(settings, CComPortMap::ListSystemPorts()), m_jobHost(*m_links.m_monitor)
{
}

CCalibrationCommands::~CCalibrationCommands() = default;

CalibrationSettings CCalibrationCommands::Settings() const
{
    CalibrationSettings settings;
    settings.m_meterPort = m_preferences.m_defaultMeterPort;
    settings.m_supplyPort = m_preferences.m_defaultPowerSupplyPort;
    settings.m_maxError = m_preferences.m_maxCalibrationError;
    settings.m_logFolder = m_preferences.m_calibrationPath;
    return settings;
}

// Thread mode 0 selects the single-thread link, other values the default channel. The mode is read
// once per thread, so a later change of preference affects only threads made afterwards.
std::unique_ptr<CCalibrationThread> CCalibrationCommands::NewThread(bool forJobs)
{
    std::unique_ptr<ICalibrationController> target;
    if (m_preferences.m_defaultCommThreadMode == 0) {
        // The port is looked up through this pointer whenever the target asks, so it follows later
        // changes of preference. The preferences must outlive the thread.
        const CPreferencesData* preferences = &m_preferences;
        target = std::make_unique<CSingleThreadCalibrationTarget>(
            *m_links.m_singleThread, [preferences] { return preferences->m_defaultCommPort; },
            forJobs ? &m_jobHost : nullptr);
    } else {
        auto channel = std::make_unique<CChannelCalibrationTarget>(*m_links.m_channels, m_links.m_defaultChannel);
        // A manual transfer waits on the user-interface thread: keep the windows painted.
        if (!forJobs)
            channel->SetWaitHook([] { wxTheApp->Yield(true); });
        target = std::move(channel);
    }
    auto thread = std::make_unique<CRegisteredThread>(m_registry, std::move(target), m_portMap, *m_links.m_monitor);
    thread->SetCommunicationBusy(m_commBusy);
    IUserPrompts* prompts = &m_prompts;
    thread->SetBeep([prompts](bool) { prompts->Beep(); });
    return thread;
}

bool CCalibrationCommands::AskYesNo(const std::string& text)
{
    return m_prompts.AskYesNo(text);
}

void CCalibrationCommands::ShowWarning(const std::string& text)
{
    m_prompts.ShowWarning(text);
}

// The handlers capture this object and the frame, so both must outlive their use. Each dialog
// lives on the stack for one modal run.
void CCalibrationCommands::Install(CMainFrame& frame)
{
    frame.Bind(
        wxEVT_MENU,
        [this, &frame](wxCommandEvent&) {
            CAutoCalibrationDialog dialog(&frame, *this);
            dialog.ShowModal();
        },
        WxId(cmd::AutoCalibration));
    frame.Bind(
        wxEVT_MENU,
        [this, &frame](wxCommandEvent&) {
            CManualCalibrationDialog dialog(&frame, *this);
            dialog.ShowModal();
        },
        WxId(cmd::ManualCalibration));
    // Both commands stay enabled, even while a calibration or another communication is running.
    for (int id : {cmd::AutoCalibration, cmd::ManualCalibration})
        frame.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, WxId(id));
}
