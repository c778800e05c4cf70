#include "operators/DisplayProbe.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"
#include "platform/Reporting.h"
#include "simulation/ExecProbe.h"

#include <cstdio>

namespace {
constexpr int kProbeInputCountMessage = 28696;
constexpr uint32_t kBlinkOnMs = 1000;
constexpr uint32_t kBlinkPeriodMs = 3000;
constexpr size_t kShownNameLength = 10;
constexpr int kNameFontHeight = 11; // 8 points
constexpr int kSmallFontHeight = 8; // 6 points
constexpr Rgb kStreamingColour{255, 0, 0};

IProbeGraphHost*& GraphHost()
{
    static IProbeGraphHost* host = nullptr;
    return host;
}

std::string& SchemaFolder()
{
    static std::string folder;
    return folder;
}

// One blink state for all probes, drawn on the user-interface thread only.
struct StreamingBlink
{
    bool shown = false;
    uint32_t stampMs = 0;
};
StreamingBlink g_blink;

void Offset(CRect& r, CPoint origin)
{
    r.Offset(-origin.x, -origin.y);
}
} // namespace

void SetProbeGraphHost(IProbeGraphHost* host)
{
    GraphHost() = host;
}

IProbeGraphHost* GetProbeGraphHost()
{
    return GraphHost();
}

CDisplayProbe::CDisplayProbe(int typeCode, uint32_t number, uint32_t inputs, uint16_t pinSignalType,
                             bool renewStreamFile)
    : CDisplayOperation(inputs >= kMinInputs && inputs <= kMaxInputs ? inputs : kMinInputs, 0, pinSignalType),
      m_number(number), m_streamFileName(DefaultStreamFileName(SchemaFolder(), number)),
      m_renewStreamFile(renewStreamFile)
{
    SetTypeId(typeCode);
    SetInputsEditable(true);
    SetListingLineCount(5);
    SetName("Probe " + std::to_string(number));
}

// The window goes with the probe; it is not told, since the probe no longer exists to hear it.
CDisplayProbe::~CDisplayProbe() = default;

void CDisplayProbe::SetSchemaFolder(std::string folder)
{
    SchemaFolder() = std::move(folder);
}

const std::string& CDisplayProbe::GetSchemaFolder()
{
    return SchemaFolder();
}

std::string CDisplayProbe::DefaultStreamFileName(const std::string& folder, uint32_t number)
{
    return folder + "\\Probe" + std::to_string(number) + ".txt";
}

void CDisplayProbe::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_streaming ? 1 : 0);
        ar.WriteString(m_streamFileName);
        ar.WriteU16(m_digits);
        return;
    }
    if (ar.GetObjectSchema() < kFirstStreamFieldVersion)
        return;
    const bool streaming = ar.ReadU32() != 0;
    std::string name = ar.ReadString();
    const uint16_t digits = ar.ReadU16();
    m_streaming = streaming;
    // A pasted copy must not write into its original's file.
    if (!m_renewStreamFile)
        m_streamFileName = std::move(name);
    m_digits = digits;
}

void CDisplayProbe::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, SIDE_BOTTOM, 0);
}

void CDisplayProbe::CreateSimObject()
{
    auto* block = new CExecProbe(m_inputCount);
    block->SetStreaming(m_streaming);
    block->SetStreamFile(m_streamFileName, SchemaFolder());
    block->SetDigits(m_digits);
    SetExecBlock(block);
    if (m_graphWindow) {
        m_graphWindow->AttachDataSet(&block->DataSet());
        m_graphWindow->SetTitle(GetName());
        SetGraphXAxis();
    }
}

CDisplayOperation& CDisplayProbe::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* probe = dynamic_cast<const CDisplayProbe*>(&other); probe && probe != this) {
        m_streaming = probe->m_streaming;
        m_digits = probe->m_digits;
        m_streamFileName = DefaultStreamFileName(SchemaFolder(), m_number);
    }
    return *this;
}

PropertyList CDisplayProbe::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropEditStr>("Object name", GetName()));
    list.push_back(std::make_unique<CObjPropEditNum>("Number of inputs", m_inputCount, 0));
    list.push_back(std::make_unique<CObjPropEditNum>("No. sig. digits to display", m_digits, 0));
    list.push_back(std::make_unique<CObjPropBool>("Stream to disk", m_streaming ? 1 : 0));
    list.push_back(std::make_unique<CObjPropEditStr>("Output Filename", m_streamFileName));
    return list;
}

int CDisplayProbe::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* name = ToObjPropEditStr(FindProperty(properties, "Object name")); name && name->IsApplied()) {
        if (name->GetText() != GetName()) {
            SetName(name->GetText());
            changed = true;
            if (m_graphWindow)
                m_graphWindow->SetTitle(GetName());
        }
    }
    if (auto* inputs = ToObjPropEditNum(FindProperty(properties, "Number of inputs"));
        inputs && inputs->IsApplied()) {
        const double value = inputs->GetValue();
        if (!(value >= kMinInputs && value < kMaxInputs + 1.0)) {
            ReportErrorById(kProbeInputCountMessage);
            invalid = true;
        } else {
            const uint32_t count = FloatToUInt32(value);
            if (count != m_inputCount) {
                if (SetInputCount(count))
                    changed = true;
                else
                    invalid = true;
            }
        }
    }
    if (auto* digits = ToObjPropEditNum(FindProperty(properties, "No. sig. digits to display"));
        digits && digits->IsApplied()) {
        const uint16_t value = FloatToUInt16(digits->GetValue());
        changed = changed || value != m_digits;
        m_digits = value;
    }
    if (auto* stream = ToObjPropBool(FindProperty(properties, "Stream to disk"));
        stream && stream->IsApplied()) {
        const bool value = stream->GetValue() > 0;
        changed = changed || value != m_streaming;
        m_streaming = value;
    }
    if (auto* file = ToObjPropEditStr(FindProperty(properties, "Output Filename"));
        file && file->IsApplied()) {
        changed = changed || file->GetText() != m_streamFileName;
        m_streamFileName = file->GetText();
    }
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayProbe::GetPropertyListing() const
{
    return {"Object name: " + GetName(), "Number of inputs: " + std::to_string(m_inputCount),
            "Number of sig. digits to display: " + std::to_string(m_digits),
            std::string("Stream to disk: ") + (m_streaming ? "Yes" : "No"), "Filename: " + m_streamFileName};
}

void CDisplayProbe::SetGraphXAxis()
{
    if (m_graphWindow)
        m_graphWindow->SetXAxis(0.0f, 100.0f * m_samplePeriod, 20.0f * m_samplePeriod, true);
}

void CDisplayProbe::SetSamplePeriod(float seconds)
{
    m_samplePeriod = seconds;
    SetGraphXAxis();
}

void CDisplayProbe::RefreshGraphWindow()
{
    if (m_graphWindow)
        m_graphWindow->RefreshGraph();
}

void CDisplayProbe::ShowGraphWindow()
{
    if (m_graphWindow) {
        m_graphWindow->Raise();
        return;
    }
    IProbeGraphHost* host = GetProbeGraphHost();
    if (host == nullptr)
        return;
    m_graphWindow = host->Open(*this, GetName());
    if (!m_graphWindow)
        return;
    CExecBlock* block = GetExecBlock();
    if (block != nullptr && block->GetTypeCode() == ExecType::kProbe) {
        m_graphWindow->AttachDataSet(&static_cast<CExecProbe*>(block)->DataSet());
        SetGraphXAxis();
        m_graphWindow->UpdateYAxis();
    }
}

void CDisplayProbe::OnGraphWindowClosed()
{
    // The window is closing itself and has let go of its handle's window: dropping the handle
    // destroys nothing more.
    m_graphWindow.reset();
}

void CDisplayProbe::DetachSimObject()
{
    if (m_graphWindow)
        m_graphWindow->AttachDataSet(nullptr);
    SetExecBlock(nullptr);
}

bool CDisplayProbe::ReadFirstInput(float& value) const
{
    const CExecBlock* block = GetExecBlock();
    if (block == nullptr || block->GetTypeCode() != ExecType::kProbe || block->GetInputCount() == 0)
        return false;
    const ExecValueCell* cell = block->GetInputLink(0);
    if (cell == nullptr)
        return false;
    value = cell->load(std::memory_order_relaxed);
    return true;
}

std::string CDisplayProbe::FormatValueText(bool digital, float value, uint16_t digits)
{
    if (digital)
        return FloatToInt32(value) != 0 ? "HIGH" : "LOW";
    return CObjPropEditNum::FormatValue(value, digits < 1 ? 1 : digits);
}

std::string CDisplayProbe::FormatShownValue() const
{
    float value = 0.0f;
    if (!ReadFirstInput(value))
        return {};
    return FormatValueText(IsDigital(), value, m_digits);
}

void CDisplayProbe::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect body = OutlineRect();
    Offset(body, scrollOrigin);
    const int middle = body.top + body.Height() / 2;
    const CRect upper{body.left, body.top, body.right, middle};
    const CRect lower{body.left, middle, body.right, body.bottom};

    float value = 0.0f;
    const bool live = ReadFirstInput(value);
    if (!m_simulating)
        g_blink.shown = false;
    bool showStreaming = false;
    if (live && m_streaming && m_simulating) {
        const uint32_t now = ReadClockMs();
        const uint32_t elapsed = ElapsedMs(now, g_blink.stampMs);
        if (g_blink.shown ? elapsed >= kBlinkOnMs : elapsed >= kBlinkPeriodMs - kBlinkOnMs) {
            g_blink.shown = !g_blink.shown;
            g_blink.stampMs = now;
        }
        showStreaming = g_blink.shown;
    }
    if (showStreaming) {
        dc.SetFont("Small Fonts", kSmallFontHeight);
        dc.SetTextColour(kStreamingColour);
        dc.DrawText("STREAMING", upper, TextAlign::center);
    } else {
        const std::string name = GetName().substr(0, kShownNameLength);
        dc.SetFont("MS Sans Serif", kNameFontHeight);
        dc.SetTextColour(kBlackColour);
        const bool fits = dc.MeasureText(name, "MS Sans Serif", kNameFontHeight).x <= upper.Width();
        dc.DrawText(name, upper, fits ? TextAlign::center : TextAlign::left);
    }
    if (live) {
        dc.SetFont("MS Sans Serif", kNameFontHeight);
        dc.SetTextColour(kBlackColour);
        dc.DrawText(FormatValueText(IsDigital(), value, m_digits), lower, TextAlign::center);
    }
}

void CDisplayProbe::OnSimulationStart(float samplePeriodSeconds)
{
    SetSamplePeriod(samplePeriodSeconds);
    SetSimulating(true);
}

bool CDisplayProbe::OnSimulationRefresh()
{
    RefreshGraphWindow();
    // The probe draws its latest value in the schema.
    return true;
}
