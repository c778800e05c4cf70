#pragma once

#include "operators/DisplayProbeGraph.h"
#include "schema/DisplayOperation.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CArchive;

// The probe family's table, one row per class.
std::span<const OperatorDescriptor> ProbeOperatorDescriptors();

// A simulation-only operator that watches one to five signals: it shows the first input's value on
// the schema, records every input for its trend graph and can stream the samples to a text file.
class CDisplayProbe : public CDisplayOperation
{
public:
    static constexpr uint32_t kMinInputs = 1;
    static constexpr uint32_t kMaxInputs = 5;
    static constexpr uint16_t kDefaultDigits = 2;
    static constexpr float kDefaultSamplePeriod = 0.1f;
    // Files from this version on store the streaming fields.
    static constexpr uint32_t kFirstStreamFieldVersion = 198;

    // inputs: 1 to 5 (anything else takes 1). renewStreamFile: the probe is a copy being pasted, so
    // the stream file name read with it is replaced by the one of its own number.
    CDisplayProbe(const OperatorDescriptor& descriptor, uint32_t number, uint32_t inputs,
                  bool renewStreamFile = false);
    ~CDisplayProbe() override;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    using CDisplayOperation::CopyFrom;
    // The base, the streaming flag and the digits. The copy keeps its own number and takes the
    // stream file of its number, so that two probes never write one file.
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    // The preferences' schema folder, where stream files are written. The program sets it at start
    // and when the preferences change.
    static void SetSchemaFolder(std::string folder);
    static const std::string& GetSchemaFolder();
    // "<folder>/Probe<number>.txt", the stored form of a stream file name.
    static std::string DefaultStreamFileName(const std::string& folder, uint32_t number);

    uint32_t GetNumber() const { return m_number; }
    bool IsStreaming() const { return m_streaming; }
    void SetStreaming(bool on) { m_streaming = on; }
    const std::string& GetStreamFileName() const { return m_streamFileName; }
    void SetStreamFileName(std::string name) { m_streamFileName = std::move(name); }
    uint16_t GetDigits() const { return m_digits; }
    void SetDigits(uint16_t digits) { m_digits = digits; }
    bool IsSimulating() const { return m_simulating; }
    // Starting to simulate also starts the "STREAMING" blink, hidden first.
    void SetSimulating(bool on);
    float GetSamplePeriod() const { return m_samplePeriod; }
    bool IsDigital() const { return m_pinSignalType == SIGNAL_DIGITAL; }

    // Stores the period and, with an open window, sets its x axis to 0..100 periods.
    void SetSamplePeriod(float seconds);
    void RefreshGraphWindow();
    // Raises an open window, or opens one (through the installed host) showing this probe's data.
    void ShowGraphWindow() override;
    bool HasGraphWindowCommand() const override { return true; }

    // A simulating view's turns: the probe drops the old run's data, takes the sample period,
    // refreshes its graph and redraws its value, and stops streaming at the end.
    void DropSimulationData() override { DetachSimObject(); }
    void OnSimulationStart(float samplePeriodSeconds) override;
    bool OnSimulationRefresh() override;
    void OnSimulationStop() override { SetSimulating(false); }
    // The window is gone; called by the window as it closes.
    void OnGraphWindowClosed();
    // The execution block is about to go (its compiled schema is freed): the probe and its window
    // forget it and its data set.
    void DetachSimObject();
    void ReleaseSimObject() override { DetachSimObject(); }
    bool HasGraphWindow() const { return m_graphWindow != nullptr; }

    // The first input's value as the probe shows it: "HIGH"/"LOW" for a digital probe (the value
    // truncated), else the value with the probe's digits as significant digits. Empty while the
    // probe has no execution block whose first input is connected.
    std::string FormatShownValue() const;
    static std::string FormatValueText(bool digital, float value, uint16_t digits);
    // The value of the first input of the probe's execution block; false when there is none.
    bool ReadFirstInput(float& value) const;

private:
    void SetGraphXAxis();
    // The property rule for a typed-in number of inputs: 1 to 5 (28696), refused while wired.
    PropertyApplyResult ApplyProbeInputCount(double value);

    uint32_t m_number;
    bool m_streaming = false;
    std::string m_streamFileName;
    uint16_t m_digits = kDefaultDigits;
    bool m_simulating = false;
    // The clock reading when the probe started to simulate: the blink's phase counts from it.
    uint32_t m_blinkStartMs = 0;
    float m_samplePeriod = kDefaultSamplePeriod;
    bool m_renewStreamFile;
    std::unique_ptr<IProbeGraphWindow> m_graphWindow;
};

class CDisplayDigitalProbe : public CDisplayProbe
{
public:
    static constexpr int kTypeCode = 8194;
    CDisplayDigitalProbe(uint32_t number, uint32_t inputs, bool renewStreamFile = false);
};

class CDisplayAnalogProbe : public CDisplayProbe
{
public:
    static constexpr int kTypeCode = 8195;
    CDisplayAnalogProbe(uint32_t number, uint32_t inputs, bool renewStreamFile = false);
};
