/*
 * Implements the analog and digital probes, schema blocks that show their first input live, can
 * stream to a text file and can open a graph window. CreateSimObject builds the execution block,
 * passes it the streaming settings and connects a window that is already open; ShowGraphWindow
 * makes the same connection when the window opens later. Drawing reads the value through the
 * execution block, so no value appears without one. DetachSimObject has to run before that block
 * is destroyed, because probe and window both keep pointers to it. The graph host and the schema
 * folder are shared by all probes.
 */
#include "operators/DisplayProbe.h"
#include "operators/ArtworkDrawing.h"

#include "operators/HardwareOperatorArt.h"
#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"
#include "platform/Reporting.h"
#include "schema/ArtworkBlock.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/OperatorProperties.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecProbe.h"

#include <cmath>

#include <cstdio>

namespace {
constexpr int kProbeInputCountMessage = 28696;
// From this magnitude on, FormatValueText leaves an exponent in place instead of writing out the
// whole number.
constexpr float kLargestWholeShown = 1e7f;
constexpr uint32_t kBlinkOnMs = 1000;
constexpr uint32_t kBlinkPeriodMs = 3000;
constexpr size_t kShownNameLength = 10;
constexpr int kNameFontHeight = 11; // 8 points
// Raised from the old 6-point font so that the blinking word reads at 100 %.
constexpr int kStreamingFontHeight = kArtLabelHeight;
constexpr Rgb kStreamingColour{255, 0, 0};

// Holds the one host pointer inside a function, so it is initialised on first use whatever the
// order of static initialisation. It is null until SetProbeGraphHost runs, and the host is not
// owned.
IProbeGraphHost*& GraphHost()
{
    static IProbeGraphHost* host = nullptr;
    return host;
}

// Returns a reference that serves for both reading and replacing the shared folder, which starts
// out empty.
std::string& SchemaFolder()
{
    static std::string folder;
    return folder;
}

// Turns schema coordinates into window coordinates: with the view scrolled to x = 100, a left edge
// at 120 lands at 20.
void Offset(CRect& r, CPoint origin)
{
    r.Offset(-origin.x, -origin.y);
}

// While a document pastes, a probe is a copy: it keeps the number it is given and its own stream
// file.
template <class T>
std::unique_ptr<CDisplayObject> CreateProbe(const OperatorDescriptor& descriptor,
                                            const DisplayObjectCreateArgs& args)
{
    // A missing document counts as not pasting, so the probe then takes the file name stored in
    // the archive.
    const bool pasting = args.document != nullptr && args.document->IsSelectionOnly();
    return std::make_unique<T>(args.number, InputCountFromHeader(descriptor, args.inputs, "probe"), pasting);
}

constexpr OperatorPins ProbePins(uint16_t signalType)
{
    return {.inputs = CDisplayProbe::kMinInputs,
            .signalType = signalType,
            .inputSide = SIDE_BOTTOM,
            .minInputs = CDisplayProbe::kMinInputs,
            .maxInputs = CDisplayProbe::kMaxInputs};
}

// Probes exist only in the simulation: no controller memory, no required version. The type code
// is also the string id of the status text.
constexpr OperatorDescriptor kProbeOperators[] = {
    {.typeCode = CDisplayDigitalProbe::kTypeCode,
     .typeName = "Digital Probe",
     .statusTextId = CDisplayDigitalProbe::kTypeCode,
     .helpContextId = 185,
     .pins = ProbePins(SIGNAL_DIGITAL),
     .rotationMode = 1,
     .listingLines = 5,
     .create = &CreateProbe<CDisplayDigitalProbe>,
     .art = DrawBlockArtOf<kProbeArt>},
    {.typeCode = CDisplayAnalogProbe::kTypeCode,
     .typeName = "Analog Probe",
     .statusTextId = CDisplayAnalogProbe::kTypeCode,
     .helpContextId = 185,
     .pins = ProbePins(SIGNAL_ANALOG),
     .rotationMode = 1,
     .listingLines = 5,
     .create = &CreateProbe<CDisplayAnalogProbe>,
     .art = DrawBlockArtOf<kProbeArt>},
};
} // namespace

std::span<const OperatorDescriptor> ProbeOperatorDescriptors()
{
    return kProbeOperators;
}

// The lookup result is dereferenced unchecked, so kTypeCode must have a row in kProbeOperators.
// The same holds for the analog probe.
CDisplayDigitalProbe::CDisplayDigitalProbe(uint32_t number, uint32_t inputs, bool renewStreamFile)
    : CDisplayProbe(*FindDescriptor(kProbeOperators, kTypeCode), number, inputs, renewStreamFile)
{
}

CDisplayAnalogProbe::CDisplayAnalogProbe(uint32_t number, uint32_t inputs, bool renewStreamFile)
    : CDisplayProbe(*FindDescriptor(kProbeOperators, kTypeCode), number, inputs, renewStreamFile)
{
}

// The caller keeps ownership, so the host must stay alive until it is replaced or set to null
// here.
void SetProbeGraphHost(IProbeGraphHost* host)
{
    GraphHost() = host;
}

IProbeGraphHost* GetProbeGraphHost()
{
    return GraphHost();
}

// An input count outside the allowed range falls back to the minimum instead of failing. The
// default file name is built from the schema folder as it is at this moment.
CDisplayProbe::CDisplayProbe(const OperatorDescriptor& descriptor, uint32_t number, uint32_t inputs,
                             bool renewStreamFile)
    : CDisplayOperation(descriptor, inputs >= kMinInputs && inputs <= kMaxInputs ? inputs : kMinInputs),
      m_number(number), m_streamFileName(DefaultStreamFileName(SchemaFolder(), number)),
      m_renewStreamFile(renewStreamFile)
{
    SetName("Probe " + std::to_string(number));
}

// The window goes with the probe; it is not told, since the probe no longer exists to hear it.
CDisplayProbe::~CDisplayProbe() = default;

// Affects names built afterwards; probes that already exist keep the stream file name they hold.
void CDisplayProbe::SetSchemaFolder(std::string folder)
{
    SchemaFolder() = std::move(folder);
}

const std::string& CDisplayProbe::GetSchemaFolder()
{
    return SchemaFolder();
}

// Number 3 in "data" or in "data/" gives "data/Probe3.txt", and without a folder plain
// "Probe3.txt". A forward slash at the end is what saves adding another.
std::string CDisplayProbe::DefaultStreamFileName(const std::string& folder, uint32_t number)
{
    const std::string name = "Probe" + std::to_string(number) + ".txt";
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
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
    // Older files end after the base fields, so the probe keeps the streaming flag, file name and
    // digits it was constructed with.
    if (ar.GetObjectSchema() < kFirstStreamFieldVersion)
        return;
    const bool streaming = ar.ReadU32() != 0;
    // Read even when a pasted copy will discard it, since the digits follow it in the archive.
    std::string name = ar.ReadString();
    const uint16_t digits = ar.ReadU16();
    m_streaming = streaming;
    // A pasted copy must not write into its original's file.
    if (!m_renewStreamFile)
        m_streamFileName = std::move(name);
    m_digits = digits;
}

// Passes the current settings to a new block, which the caller owns. Streaming, file name and
// digits edited later do not reach this block from here.
std::unique_ptr<CExecBlock> CDisplayProbe::CreateSimObject()
{
    auto block = std::make_unique<CExecProbe>(m_inputCount);
    block->SetStreaming(m_streaming);
    block->SetStreamFile(m_streamFileName, SchemaFolder());
    block->SetDigits(m_digits);
    SetExecBlock(block.get());
    // A window may have stayed open since an earlier run with no data attached; it is pointed at
    // the new block's data and its title and time axis are brought up to date.
    if (m_graphWindow) {
        m_graphWindow->AttachDataSet(&block->DataSet());
        m_graphWindow->SetTitle(GetName());
        SetGraphXAxis();
    }
    return block;
}

CDisplayOperation& CDisplayProbe::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // Copying a probe onto itself must skip this part, or a file name the user chose would be
    // replaced by the default one.
    if (const auto* probe = dynamic_cast<const CDisplayProbe*>(&other); probe && probe != this) {
        m_streaming = probe->m_streaming;
        m_digits = probe->m_digits;
        // Built from this probe's own number, which copying leaves alone, so that two probes do
        // not stream into one file.
        m_streamFileName = DefaultStreamFileName(SchemaFolder(), m_number);
    }
    return *this;
}

namespace {
constexpr PropertyLimits kProbeInputCountLimits =
    property_limits::WholeBetween(CDisplayProbe::kMinInputs, CDisplayProbe::kMaxInputs);
constexpr PropertyLimits kProbeDigitsLimits =
    property_limits::AnyNumber("", "kept as a whole number from 0 to 65535");
} // namespace

PropertyApplyResult CDisplayProbe::ApplyProbeInputCount(double value)
{
    // The limits are tested on the number as typed, before it is converted, so a value they refuse
    // never reaches SetInputCount.
    if (!kProbeInputCountLimits.Admits(value)) {
        ReportErrorById(kProbeInputCountMessage);
        return PropertyApplyResult::invalid;
    }
    const uint32_t count = FloatToUInt32(value);
    if (count == m_inputCount)
        return PropertyApplyResult::unchanged;
    // SetInputCount can still refuse a count within the limits, and that is reported as invalid
    // too.
    return SetInputCount(count) ? PropertyApplyResult::changed : PropertyApplyResult::invalid;
}

const IOperatorProperties& CDisplayProbe::Properties() const
{
    using Row = OperatorProperty<CDisplayProbe>;
    // Shared by both probe classes and built on the first call; each row works on the probe it is
    // handed.
    static const OperatorPropertyTable<CDisplayProbe> table{
        Row{.kind = PropertyKind::text,
            .label = "Object name",
            .listing = "Object name: ",
            .getText = [](const CDisplayProbe& op) { return op.GetName(); },
            .setText =
                [](CDisplayProbe& op, const std::string& text) {
                    if (text == op.GetName())
                        return PropertyApplyResult::unchanged;
                    op.SetName(text);
                    // An open window shows the probe's name as its title and would keep the old
                    // one without this.
                    if (op.m_graphWindow)
                        op.m_graphWindow->SetTitle(op.GetName());
                    return PropertyApplyResult::changed;
                }},
        Row{.kind = PropertyKind::number,
            .label = "Number of inputs",
            .listing = "Number of inputs: ",
            .precision = 0,
            .getNumber = [](const CDisplayProbe& op) { return static_cast<double>(op.m_inputCount); },
            .setNumber = [](CDisplayProbe& op, double value) { return op.ApplyProbeInputCount(value); },
            .limits = &kProbeInputCountLimits},
        Row{.kind = PropertyKind::number,
            .label = "No. sig. digits to display",
            .listing = "Number of sig. digits to display: ",
            .precision = 0,
            .getNumber = [](const CDisplayProbe& op) { return static_cast<double>(op.m_digits); },
            .setNumber =
                [](CDisplayProbe& op, double value) {
                    // Compared after conversion, so an entry that converts to the digits already
                    // held counts as unchanged. The comparison must come before the assignment,
                    // which would make the two equal.
                    const bool differs = FloatToUInt16(value) != op.m_digits;
                    op.m_digits = FloatToUInt16(value);
                    return ChangedIf(differs);
                },
            .limits = &kProbeDigitsLimits},
        Row{.kind = PropertyKind::check,
            .label = "Stream to disk",
            .listing = "Stream to disk: ",
            .getIndex = [](const CDisplayProbe& op) { return op.m_streaming ? 1 : 0; },
            .setIndex =
                [](CDisplayProbe& op, int value) {
                    const bool differs = (value > 0) != op.m_streaming;
                    op.m_streaming = value > 0;
                    return ChangedIf(differs);
                }},
        TextProperty<CDisplayProbe, &CDisplayProbe::m_streamFileName>("Output Filename", "Filename: "),
    };
    return table;
}

// The axis starts at 0 and spans 100 sample periods: at 0.5 seconds it ends at 50, and the third
// argument is 10. Without a window nothing happens, and the period is applied when one is
// connected to data.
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
    // A probe has one window at most, so a second request brings the existing one forward.
    if (m_graphWindow) {
        m_graphWindow->Raise();
        return;
    }
    IProbeGraphHost* host = GetProbeGraphHost();
    if (host == nullptr)
        return;
    m_graphWindow = host->Open(*this, GetName());
    // The host may decline to open a window; the handle then stays empty and a later call tries
    // again.
    if (!m_graphWindow)
        return;
    CExecBlock* block = GetExecBlock();
    // The type code is what makes the cast below valid. With no execution block the window stays
    // open without data until CreateSimObject attaches some.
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

// The window lets go of the data set first, since that data belongs to the execution block being
// dropped. The window itself stays open for the next run.
void CDisplayProbe::DetachSimObject()
{
    if (m_graphWindow)
        m_graphWindow->AttachDataSet(nullptr);
    SetExecBlock(nullptr);
}

// Returns false and leaves value untouched when there is no probe block, it has no inputs or the
// first input is not linked.
bool CDisplayProbe::ReadFirstInput(float& value) const
{
    const CExecBlock* block = GetExecBlock();
    if (block == nullptr || block->GetTypeCode() != ExecType::kProbe || block->GetInputCount() == 0)
        return false;
    const ExecValueCell* cell = block->GetInputLink(0);
    if (cell == nullptr)
        return false;
    // Relaxed order is enough because this one number is used by itself and no other data is read
    // on the strength of it.
    value = cell->load(std::memory_order_relaxed);
    return true;
}

// A digital value reads HIGH when its integer conversion is not zero, and digits plays no part.
// For an analog value, 1234.6 with 2 digits would come out with an exponent and is shown as 1235
// instead.
std::string CDisplayProbe::FormatValueText(bool digital, float value, uint16_t digits)
{
    if (digital)
        return FloatToInt32(value) != 0 ? "HIGH" : "LOW";
    // Zero digits are raised to 1, because 0 asks FormatValue for the rounded whole number used
    // further down.
    const std::string general = CObjPropEditNum::FormatValue(value, digits < 1 ? 1 : digits);
    // A whole-number part longer than the digits would go to an exponent ("1e+02" for 100); a
    // process value reads better as the rounded number, up to where an exponent is clearer.
    if (general.find('e') != std::string::npos && std::isfinite(value) && std::fabs(value) >= 1.0f &&
        std::fabs(value) < kLargestWholeShown)
        return CObjPropEditNum::FormatValue(value, 0);
    // Small and very large values keep their exponent: 0.00001 is below 1 and 20000000 is above
    // the limit for whole numbers.
    return general;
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
    // Integer division gives an odd pixel to the lower half: a body 41 high with its top at 10 is
    // split at 30.
    const int middle = body.top + body.Height() / 2;
    const CRect upper{body.left, body.top, body.right, middle};
    const CRect lower{body.left, middle, body.right, body.bottom};

    float value = 0.0f;
    const bool live = ReadFirstInput(value);
    bool showStreaming = false;
    if (live && m_streaming && m_simulating) {
        // Hidden for the first two seconds of every three since the simulation started: the
        // probes of one simulation start together and so blink together.
        const uint32_t phase = ElapsedMs(ReadClockMs(), m_blinkStartMs) % kBlinkPeriodMs;
        // At 7500 ms after the start the phase is 1500 and the name is shown; at 8200 ms it is
        // 2200, past the 2000 mark, and the word appears.
        showStreaming = phase >= kBlinkPeriodMs - kBlinkOnMs;
    }
    if (showStreaming) {
        dc.SetFont("Small Fonts", kStreamingFontHeight);
        dc.SetTextColour(kStreamingColour);
        dc.DrawText("STREAMING", upper, TextAlign::center);
    } else {
        const std::string name = GetName().substr(0, kShownNameLength);
        dc.SetFont("MS Sans Serif", kNameFontHeight);
        dc.SetTextColour(kBlackColour);
        // A name wider than the body is drawn from the left edge, since centring would push its
        // beginning out of the box.
        const bool fits = dc.MeasureText(name, "MS Sans Serif", kNameFontHeight).x <= upper.Width();
        dc.DrawText(name, upper, fits ? TextAlign::center : TextAlign::left);
    }
    // Without a readable input the lower half stays blank, so an unconnected probe is not mistaken
    // for one reading zero.
    if (live) {
        dc.SetFont("MS Sans Serif", kNameFontHeight);
        dc.SetTextColour(kBlackColour);
        dc.DrawText(FormatValueText(IsDigital(), value, m_digits), lower, TextAlign::center);
    }
}

void CDisplayProbe::SetSimulating(bool on)
{
    // The clock is read just on the change from stopped to running; a repeated call with true must
    // not restart the blink and put this probe out of step with the others.
    if (on && !m_simulating)
        m_blinkStartMs = ReadClockMs();
    m_simulating = on;
}

// The sample period goes in first, which also rescales the time axis of a window that is already
// open.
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
