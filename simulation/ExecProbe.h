#pragma once

#include "simulation/ExecBlock.h"
#include "simulation/GraphSeries.h"

#include <cstdio>
#include <functional>
#include <string>

// Where a probe's stream-file failures go, as the text of a warning box. The program installs a
// handler that shows the box on the user-interface thread; without one the text goes to the
// message window. Any thread may report.
void SetProbeWarningHandler(std::function<void(const std::string& text)> handler);
void ReportProbeWarning(const std::string& text);

// The stream file of a probe in folder: the stored name's last component (after any drive letter,
// backslash or slash). Names from files may come from Windows or from anyone, so a stream file
// never lands outside the folder. Empty when the name has no usable file name.
std::string MapProbeStreamPath(const std::string& storedName, const std::string& folder);

// The execution block of a probe (type 4098): each scan adds one sample per connected input to
// its data set and, when streaming, writes one line to its stream file: the time in seconds, then
// a TAB and each connected input's value, all in fixed notation with the probe's digits.
class CExecProbe final : public CExecBlock
{
public:
    static constexpr uint16_t kSeriesCapacity = 100;
    static constexpr int kMaxDigits = 20;

    explicit CExecProbe(uint32_t inputCount);
    ~CExecProbe() override;

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;

    void SetStreaming(bool streaming) { m_streaming = streaming; }
    // The stored name mapped into folder (MapProbeStreamPath).
    void SetStreamFile(const std::string& storedName, const std::string& folder);
    void SetDigits(uint16_t digits) { m_digits = digits; }
    bool IsStreaming() const { return m_streaming; }
    bool IsFileOpen() const { return m_file != nullptr; }
    const std::string& GetStreamPath() const { return m_streamPath; }
    uint16_t GetDigits() const { return m_digits; }
    float GetElapsedSeconds() const { return m_elapsedSec; }

    CGraphDataSet& DataSet() { return m_dataSet; }
    const CGraphDataSet& DataSet() const { return m_dataSet; }

private:
    void OpenStream();
    void CloseStream();
    void AppendNumber(float value);
    void ReportWriteFailure();

    CGraphDataSet m_dataSet{true, false};
    bool m_streaming = false;
    std::string m_streamPath;
    uint16_t m_digits = 2;
    uint32_t m_lastMs = 0;
    float m_elapsedSec = 0.0f;
    std::FILE* m_file = nullptr;
    std::string m_line;
    bool m_writeFailed = false; // reported once per opening of the file
};
