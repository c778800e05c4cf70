#pragma once

#include "comm/CalibrationData.h"

#include <cstdint>
#include <memory>
#include <string>

enum class CalibrationMode : uint8_t
{
    verify = 0,
    calibrate = 1,
    calibrateAndVerify = 2,
};

// The preferences a job reads, copied when it is posted so that the sheet may change them while
// it runs.
struct CalibrationSettings
{
    uint8_t m_meterPort = 2;
    uint8_t m_supplyPort = 3;
    float m_maxError = 0.02f; // mA
    std::string m_logFolder;
};

// One run of the calibration thread: a channel (0..2 inputs, 3..4 outputs) or all five (5).
// The record is shared with the dialog that posted it, so that it outlives a dialog closed while
// the job still ends.
struct CalibrationJob
{
    static constexpr uint8_t kAllChannels = 5;

    uint8_t m_station = 127;
    uint8_t m_ioChannel = kAllChannels;
    CalibrationMode m_mode = CalibrationMode::calibrateAndVerify;
    std::shared_ptr<CalibrationData> m_record;
    CalibrationSettings m_settings;
};
