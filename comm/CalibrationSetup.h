#pragma once

#include "comm/CalibrationData.h"
#include "comm/CalibrationJob.h"

#include <memory>
#include <string>

class CCalibrationThread;

// What the calibration dialogs get from the application: its record, the preferences a job
// copies, calibration threads on the controller link of the current mode, and the questions.
class ICalibrationSetup
{
public:
    virtual ~ICalibrationSetup() = default;
    virtual const CalibrationData& ApplicationRecord() const = 0;
    virtual CalibrationSettings Settings() const = 0;
    // forJobs: a thread for the automatic dialog, whose link calls show no boxes; otherwise an
    // object for the manual dialog's transfers on the user-interface thread.
    virtual std::unique_ptr<CCalibrationThread> NewThread(bool forJobs) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void ShowWarning(const std::string& text) = 0;
};
