#pragma once

#include "comm/CalibrationData.h"
#include "comm/CalibrationLinkHost.h"
#include "comm/CalibrationSetup.h"
#include "comm/TransferRequest.h"
#include "platform/ComPortMap.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <optional>

class CChannelManager;
class CMainFrame;
class CPreferencesData;
class CSingleThreadLink;
class INetworkMonitor;
class ISettingsStore;
class IUserPrompts;
class ICalibrationController;

// The application's calibration record and the two Controller commands that open the automatic
// and manual calibration dialogs on it. Threads and transfers go to the single-thread link or the
// default channel, as the preferences' thread mode says at the moment each is made.
class CCalibrationCommands : public ICalibrationSetup
{
public:
    struct Links
    {
        CChannelManager* m_channels = nullptr;
        std::function<std::optional<ChannelHandle>()> m_defaultChannel;
        CSingleThreadLink* m_singleThread = nullptr;
        INetworkMonitor* m_monitor = nullptr;
    };

    CCalibrationCommands(ISettingsStore& settings, const CPreferencesData& preferences, IUserPrompts& prompts,
                         Links links);
    ~CCalibrationCommands() override;

    // True while the communication thread has an operation queued or running.
    void SetCommunicationBusy(std::function<bool()> busy) { m_commBusy = std::move(busy); }
    void Install(CMainFrame& frame);
    CalibrationData& Record() { return m_record; }
    // True while a calibration job is queued or runs on any of the threads made here; the
    // communication thread refuses its operations meanwhile.
    bool IsCalibrating() const;

    // ICalibrationSetup
    const CalibrationData& ApplicationRecord() const override { return m_record; }
    CalibrationSettings Settings() const override;
    std::unique_ptr<CCalibrationThread> NewThread(bool forJobs) override;
    bool AskYesNo(const std::string& text) override;
    void ShowWarning(const std::string& text) override;

private:
    // The threads made here; shared with them, since a thread retired by a closed dialog may
    // outlive these commands at the program's end.
    struct Registry
    {
        std::mutex m_lock;
        std::set<CCalibrationThread*> m_threads;
    };
    friend class CRegisteredThread;

    const CPreferencesData& m_preferences;
    IUserPrompts& m_prompts;
    Links m_links;
    CComPortMap m_portMap;
    CCalibrationLinkHost m_jobHost;
    CalibrationData m_record;
    std::function<bool()> m_commBusy = [] { return false; };
    std::shared_ptr<Registry> m_registry = std::make_shared<Registry>();
};
