/*
 * Samples a probe's connected inputs on each scan into a data set and, while its file is open,
 * appends one text line per scan. Reset restarts the time axis and, with streaming on, opens the
 * file afresh, discarding its old content. A write failure closes the file, so nothing more is
 * written until a later Reset opens it again. Failures are reported through one process-wide
 * handler guarded by a mutex.
 */
#include "simulation/ExecProbe.h"

#include "platform/MillisecondClock.h"
#include "platform/Reporting.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace {
std::mutex g_handlerLock;
std::function<void(const std::string&)> g_handler;

// Long enough for 3.4E38 with a sign, a point and the most decimals.
constexpr size_t kNumberChars = 80;
} // namespace

void SetProbeWarningHandler(std::function<void(const std::string& text)> handler)
{
    std::lock_guard lock(g_handlerLock);
    g_handler = std::move(handler);
}

void ReportProbeWarning(const std::string& text)
{
    // The handler is copied and then called outside the lock, so one that reports again or
    // installs another handler does not deadlock. A handler just replaced may therefore still
    // receive a report.
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(g_handlerLock);
        handler = g_handler;
    }
    if (handler)
        handler(text);
    else
        MessageSink().AddMessageText(text);
}

std::string MapProbeStreamPath(const std::string& storedName, const std::string& folder)
{
    // A stored name of C:\data\run.txt with folder out gives out/run.txt, and a name ending in a
    // separator gives an empty path.
    const size_t cut = storedName.find_last_of("\\/:");
    const std::string name = cut == std::string::npos ? storedName : storedName.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        return std::string();
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

CExecProbe::CExecProbe(uint32_t inputCount) : CExecBlock(ExecType::kProbe, inputCount, 0)
{
    // Unconnected inputs get a series too, so that input i and series i match in Step.
    for (uint32_t i = 0; i < inputCount; ++i)
        m_dataSet.AddSeries(kSeriesCapacity);
}

CExecProbe::~CExecProbe()
{
    CloseStream();
}

void CExecProbe::SetStreamFile(const std::string& storedName, const std::string& folder)
{
    m_streamPath = MapProbeStreamPath(storedName, folder);
}

void CExecProbe::ReportWriteFailure()
{
    if (m_writeFailed)
        return;
    m_writeFailed = true;
    ReportProbeWarning("Failed to write probe data output file: '" + m_streamPath + "'");
}

void CExecProbe::CloseStream()
{
    if (m_file == nullptr)
        return;
    // Closing writes out what is still buffered, so a failure may show only here.
    if (std::fclose(m_file) != 0)
        ReportWriteFailure();
    m_file = nullptr;
}

void CExecProbe::OpenStream()
{
    // The old file is closed before the flag is cleared, so its failure is not counted against the
    // new file.
    CloseStream();
    m_writeFailed = false;
    m_file = m_streamPath.empty() ? nullptr : std::fopen(m_streamPath.c_str(), "w");
    if (m_file == nullptr) {
        ReportProbeWarning("Failed to create probe data output file: '" + m_streamPath + "'");
        return;
    }
    // One line: the time and up to one value per input, each at most kNumberChars + a TAB.
    m_line.reserve((GetInputCount() + 1) * (kNumberChars + 1) + 1);
}

void CExecProbe::Reset(uint32_t nowMs)
{
    m_lastMs = nowMs;
    m_elapsedSec = 0.0f;
    m_dataSet.Clear();
    if (m_streaming)
        OpenStream();
}

void CExecProbe::AppendNumber(float value)
{
    // The longest text is a sign, 39 digits, a point and 20 decimals, 61 characters in all. Should
    // the conversion fail, nothing is appended.
    char text[kNumberChars];
    const int precision = std::min<int>(m_digits, kMaxDigits);
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, precision);
    m_line.append(text, result.ec == std::errc() ? result.ptr : text);
}

void CExecProbe::Step(uint32_t nowMs)
{
    // Summing the scan intervals lets the time run on past one period of the wrapping clock.
    m_elapsedSec += static_cast<float>(ElapsedMs(nowMs, m_lastMs)) * 0.001f;
    m_lastMs = nowMs;
    const bool writing = m_file != nullptr;
    if (writing) {
        m_line.clear();
        AppendNumber(m_elapsedSec);
    }
    for (uint32_t i = 0; i < GetInputCount(); ++i) {
        // An unconnected input leaves no empty column: with inputs 0 and 2 connected, a line holds
        // the time and two values.
        if (!IsConnected(i))
            continue;
        const float value = In(i);
        m_dataSet.AddPoint(static_cast<int>(i), m_elapsedSec, value);
        if (writing) {
            m_line += '\t';
            AppendNumber(value);
        }
    }
    if (!writing)
        return;
    m_line += '\n';
    // Flushed every scan so a failing disk is noticed at once and the file can be followed live.
    if (std::fwrite(m_line.data(), 1, m_line.size(), m_file) != m_line.size() || std::fflush(m_file) != 0) {
        // The failure is reported before the path is given up, and the result of fclose is ignored
        // because it could add nothing new.
        ReportWriteFailure();
        std::fclose(m_file);
        m_file = nullptr;
    }
}
