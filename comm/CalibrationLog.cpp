/*
 * Writes a log file, passes separate lines to the network monitor, and formats numbers, dates and
 * durations as text. At most one file is open at a time, and opening replaces its former contents.
 * While none is open, Log drops its text and Monitor still works.
 */
#include "comm/CalibrationLog.h"

#include "platform/Reporting.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

std::string CCalibrationLog::PathIn(const std::string& folder)
{
    if (folder.empty())
        return kFileName;
    return folder.back() == '/' ? folder + kFileName : folder + "/" + kFileName;
}

int CCalibrationLog::Open(const std::string& folder, std::string& reason)
{
    // Releases the file of an earlier Open, whose handle would otherwise be lost.
    Close();
    const std::string path = PathIn(folder);
    m_file = std::fopen(path.c_str(), "wbe");
    if (m_file == nullptr) {
        // Saved first, since building the reason text may change errno. The EIO fallback keeps a
        // failure from returning 0.
        const int error = errno;
        reason = path + ": " + std::strerror(error);
        return error == 0 ? EIO : error;
    }
    return 0;
}

void CCalibrationLog::Close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    // Cleared so that a second Close or a later Log does nothing.
    m_file = nullptr;
}

void CCalibrationLog::Monitor(const std::string& line)
{
    m_monitor.AddMonitorLine(line);
}

void CCalibrationLog::Log(const std::string& text)
{
    if (m_file == nullptr)
        return;
    // No line end is added; the text must bring its own. Flushing each time keeps earlier text if
    // the program ends abruptly.
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
}

std::string CCalibrationLog::Fixed(double value, int decimals)
{
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value too long for the buffer, such as 1e70, also ends up as "inf".
    if (ec != std::errc())
        return value < 0 ? "-inf" : "inf";
    return std::string(buffer, ptr);
}

std::string CCalibrationLog::FormatDate(int64_t secondsSinceEpoch)
{
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const auto seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return {};
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s, %s %02d, %d %02d:%02d:%02d", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return buffer;
}

// Drops the part below a second: 3725999 ms gives 01:02:05. Hours don't wrap into days and may
// take more than two digits.
std::string CCalibrationLog::FormatElapsed(uint64_t ms)
{
    const uint64_t total = ms / 1000;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(total / 3600),
                  static_cast<unsigned long long>(total / 60 % 60), static_cast<unsigned long long>(total % 60));
    return buffer;
}
