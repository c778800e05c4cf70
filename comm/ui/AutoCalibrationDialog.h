#pragma once

#include "comm/CalibrationData.h"
#include "comm/CalibrationJob.h"

#include <wx/dialog.h>

#include <memory>

class CCalibrationThread;
class ICalibrationSetup;
class wxChoice;

// "Automatic Calibration": starts calibration and verification jobs on a calibration thread of
// its own, on its copy of the application's record, and cancels them. Escape and Cancel keep it
// open; Close and the title bar's close end it, after asking while a job runs.
class CAutoCalibrationDialog : public wxDialog
{
public:
    static constexpr int kDialogId = 215;
    static constexpr int kChannelList = 360;
    static constexpr int kCalibrate = 361;
    static constexpr int kVerify = 362;
    static constexpr int kClose = 363;
    static constexpr int kCalibrateAndVerify = 364;
    static constexpr const char* kCancelQuestion = "Are you sure you want to cancel the automatic calibration procedure?";

    CAutoCalibrationDialog(wxWindow* parent, ICalibrationSetup& setup);
    ~CAutoCalibrationDialog() override;

    int SelectedChannel() const;
    CCalibrationThread* Thread() const { return m_thread.get(); }
    const std::shared_ptr<CalibrationData>& Record() const { return m_record; }

private:
    void Start(CalibrationMode mode);
    void OnCancel();
    void OnClose();
    // Lets the thread finish on its own: it is destroyed once it has posted its end.
    void RetireThread();

    ICalibrationSetup& m_setup;
    std::shared_ptr<CalibrationData> m_record;
    std::unique_ptr<CCalibrationThread> m_thread;
    wxChoice* m_channels = nullptr;
};
