#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class INetworkMonitor;

// Where a calibration job writes: the network monitor and Calibration.log in the calibration
// folder. The log is created anew for each job and grows by lines, each flushed at once, so that
// a job that ends abruptly leaves what it did on disk.
class CCalibrationLog
{
public:
    static constexpr const char* kFileName = "Calibration.log";

    explicit CCalibrationLog(INetworkMonitor& monitor) : m_monitor(monitor) {}
    ~CCalibrationLog() { Close(); }
    CCalibrationLog(const CCalibrationLog&) = delete;
    CCalibrationLog& operator=(const CCalibrationLog&) = delete;

    // 0, or errno with reason naming the file.
    int Open(const std::string& folder, std::string& reason);
    void Close();
    static std::string PathIn(const std::string& folder);

    void Monitor(const std::string& line);
    // Text as it is (the point lines carry their own tabs and line ends).
    void Log(const std::string& text);
    void LogLine(const std::string& line) { Log(line + "\n"); }
    void Both(const std::string& line)
    {
        Monitor(line);
        LogLine(line);
    }

    // Numbers with a decimal point whatever the locale ("%.*f").
    static std::string Fixed(double value, int decimals = 6);
    // "%A, %B %d, %Y %H:%M:%S" with English names, in local time.
    static std::string FormatDate(int64_t secondsSinceEpoch);
    // "%H:%M:%S" of a duration.
    static std::string FormatElapsed(uint64_t ms);

private:
    INetworkMonitor& m_monitor;
    std::FILE* m_file = nullptr;
};
