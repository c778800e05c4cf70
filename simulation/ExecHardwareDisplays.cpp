/*
 * Turns block inputs into bargraph, numeric and text-line output on the attached image. The
 * bargraph and numeric blocks tick the display clock in Step and write when an update is due, with
 * blinking on top. The text block works differently: it queues one message on its line's list,
 * hands over the addresses of its own members and afterwards only changes the text and flags
 * behind them. Each Reset prepares its state before calling a base Reset, since that can already
 * run Step. Each Read takes its fields in the order Write stored them.
 */
#include "simulation/ExecHardwareDisplays.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "simulation/ControllerImage.h"
#include "simulation/DisplayClock.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr uint16_t kRightNumeric = 0x902;
constexpr uint8_t kFormatAfterDigit4 = 4;
constexpr uint8_t kFormatNoPoint = 5;
constexpr uint16_t kBargraphSegments = 40;
constexpr uint16_t kBargraphPositions = 41;
constexpr uint16_t kBlankLength = 255;
constexpr uint16_t kTopLine = 0xA00;
constexpr uint16_t kBottomLine = 0xA02;
// Long enough for 3.4E38 (39 digits), a sign, a point and the most decimals.
constexpr size_t kNumberChars = 96;
constexpr size_t kComposeSlack = 32;
} // namespace

CExecBargraph::CExecBargraph(uint16_t channelCode) : CExecHardware(ExecType::kBargraph, 3, 0, channelCode) {}

void CExecBargraph::Reset(uint32_t nowMs)
{
    // The brightness (opcode 4) has no effect on the simulated bargraph.
    // An alignment beyond a byte stays an unknown one (nothing lit), not a wrapped 0.
    SetBargraphAlignment(m_image, m_channelCode, kOpSetAlignment,
                         static_cast<uint8_t>(std::min<uint16_t>(m_alignment, 255)));
    // The alignment has to be set before this call, because its Step may already draw the bar.
    CExecHardware::Reset(nowMs);
}

uint16_t CExecBargraph::SegmentsFor(float value, uint16_t limit) const
{
    // On a scale of 0 to 100, a value of 50 gives 20 segments, 51.25 gives 20.5 and stays at 20,
    // and 51.3 gives 20.52 and becomes 21. A span below the zero value simply reverses the scale.
    const float e =
        (value - m_zeroValue) * static_cast<float>(kBargraphSegments) / (m_spanValue - m_zeroValue);
    // Written as a negation so that NaN also ends here, for example 0/0 when zero and span are
    // equal and the value matches them.
    if (!(e > 0.0f))
        return 0;
    // Checked before the conversion, so an infinite or very large result never reaches it.
    if (e >= static_cast<float>(limit))
        return limit;
    const uint16_t whole = FloatToUInt16(e);
    return static_cast<uint16_t>(whole + (e - static_cast<float>(whole) > 0.5f ? 1 : 0));
}

void CExecBargraph::Step(uint32_t nowMs)
{
    if (!IsConnected(1))
        return;
    CExecHardware::Step(nowMs);
    const CDisplayClock& clock = DisplayClock();
    const bool blinking = IsConnected(2) && IsOn(In(2));
    // The blank is written on every scan of this phase, whether or not an update is due.
    if (blinking && clock.BlinkPhase()) {
        WriteBargraph(m_image, m_channelCode, kOpWriteBargraph, kBlankLength, 0);
        return;
    }
    // A toggle of the blink phase also counts as a reason to draw, so the bar returns at once
    // instead of waiting for the next update.
    if (!clock.DisplayDue() && !(blinking && clock.BlinkToggled()))
        return;
    // The length is held at 40: a bar of exactly 255 would be taken for the blanking code.
    const uint16_t length = SegmentsFor(In(1), kBargraphSegments);
    // The scale is still 40 segments, but the position may go one further: on 0 to 100, a
    // reference of 100 gives 40 and 102.5 gives 41. Without a reference it is 0.
    const uint16_t position = IsConnected(0) ? SegmentsFor(In(0), kBargraphPositions) : 0;
    WriteBargraph(m_image, m_channelCode, kOpWriteBargraph, length, position);
}

void CExecBargraph::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecHardware::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_alignment);
    ar.WriteU16(m_brightness);
    ar.WriteFloat(m_zeroValue);
    ar.WriteFloat(m_spanValue);
}

void CExecBargraph::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecHardware::Read(ar, producerVersion, controllerVersion);
    m_alignment = ar.ReadU16();
    m_brightness = ar.ReadU16();
    m_zeroValue = ar.ReadFloat();
    m_spanValue = ar.ReadFloat();
}

CExecNumeric::CExecNumeric(uint16_t channelCode) : CExecHardware(ExecType::kNumeric, 2, 0, channelCode)
{
    // One sample means the value is shown without averaging until a larger window is set or read.
    SetSampleCount(1);
}

void CExecNumeric::SetSampleCount(uint16_t n)
{
    m_samples.assign(n, 0.0f);
    m_sampleWindow = n;
    m_sampleCount = 0;
}

void CExecNumeric::Reset(uint32_t nowMs)
{
    // The member itself is changed, so a later Write stores the replacement format too.
    if (m_channelCode == kRightNumeric && m_format == kFormatAfterDigit4)
        m_format = kFormatNoPoint; // three digits have no fourth point position
    SetNumericRowEnable(m_image, m_channelCode, kOpNumericRowOn);
    SetNumericFormat(m_image, m_channelCode, kOpSetNumericFormat, m_format);
    // Emptied before the base Reset, whose Step already feeds new values into the window.
    std::fill(m_samples.begin(), m_samples.end(), 0.0f);
    m_sampleCount = 0;
    CExecHardware::Reset(nowMs);
}

// Keeps the newest sample at index 0 and divides by the samples taken so far, not by the window.
// With a window of 3, the inputs 6, 9, 12, 15 give 6, 7.5, 9 and 12.
float CExecNumeric::Average(float x)
{
    const uint16_t n = static_cast<uint16_t>(m_samples.size());
    // A window of no samples (a damaged image) shows the value itself.
    if (n == 0)
        return x;
    float sum = 0.0f;
    // Runs from the oldest end so that no sample is overwritten before it has moved. The sum is
    // rebuilt on each call, so a NaN disappears once its sample drops out.
    for (uint16_t i = n - 1; i > 0; --i) {
        m_samples[i] = m_samples[i - 1];
        sum += m_samples[i];
    }
    m_sampleCount = std::min<uint16_t>(static_cast<uint16_t>(m_sampleCount + 1), n);
    m_samples[0] = x;
    return (sum + x) / static_cast<float>(m_sampleCount);
}

void CExecNumeric::Step(uint32_t nowMs)
{
    if (!IsConnected(0))
        return;
    // Averaged on every scan, even while blanked or between updates, so the window counts scans
    // and not display updates.
    const float average = Average(In(0));
    CExecHardware::Step(nowMs);
    const CDisplayClock& clock = DisplayClock();
    if (!IsConnected(1) || !IsOn(In(1))) {
        if (clock.DisplayDue())
            WriteNumeric(m_image, m_channelCode, kOpWriteNumeric, average);
    } else if (clock.BlinkPhase()) {
        WriteNumeric(m_image, m_channelCode, kOpWriteNumeric, kNumericBlankValue);
    } else if (clock.DisplayDue() || clock.BlinkToggled()) {
        WriteNumeric(m_image, m_channelCode, kOpWriteNumeric, average);
    }
}

void CExecNumeric::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecHardware::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_format);
    ar.WriteU16(m_brightness);
    ar.WriteU16(m_sampleWindow);
}

void CExecNumeric::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecHardware::Read(ar, producerVersion, controllerVersion);
    m_format = static_cast<uint8_t>(ar.ReadU16());
    m_brightness = static_cast<uint8_t>(ar.ReadU16());
    // Rebuilds the buffer to the stored window; the samples themselves are not in the stream.
    SetSampleCount(ar.ReadU16());
}

CExecAlphaNumeric::CExecAlphaNumeric(uint16_t channelCode)
    : CExecHardware(ExecType::kAlphaNumeric, 2, 0, channelCode)
{
}

// The list was given addresses of members of this block, so the message is withdrawn before they
// vanish. An attached image must still exist at this point, as the list is reached through it.
CExecAlphaNumeric::~CExecAlphaNumeric()
{
    RemoveQueued();
}

// Channel 0xA01 gives list 1. No image or a channel outside the three lines gives null, which
// callers have to check.
CDisplayMessageList* CExecAlphaNumeric::LineList() const
{
    if (m_image == nullptr || m_channelCode < kTopLine || m_channelCode > kBottomLine)
        return nullptr;
    return &m_image->messageList[m_channelCode - kTopLine];
}

void CExecAlphaNumeric::RemoveQueued()
{
    if (CDisplayMessageList* list = LineList())
        list->RemoveMessage(&m_messageId);
    m_messageId = 0;
}

// For example, "T=", 21.456, 1 digit and " C" give "T=21.5 C". The output does not depend on the
// locale.
void CExecAlphaNumeric::Compose(std::string& out, const std::string& leading, float value, uint16_t digits,
                                const std::string& trailing)
{
    char number[kNumberChars];
    const int precision = std::min(digits, kMaxComposedDigits);
    const auto result = std::to_chars(number, number + sizeof number, static_cast<double>(value),
                                      std::chars_format::fixed, precision);
    out.assign(leading);
    // If the conversion fails, the range is empty and only the two texts are joined.
    out.append(number, result.ec == std::errc() ? result.ptr : number);
    out.append(trailing);
}

void CExecAlphaNumeric::Reset(uint32_t nowMs)
{
    // A message of the last run may still be queued (the start empties the lists, but a block
    // reset on its own must not queue a second copy).
    RemoveQueued();
    if (IsConnected(1)) {
        m_shownFlag = false;
        m_retriggerFlag = true;
        m_shownCount = static_cast<uint32_t>(m_leadingText.size());
        // Reserved up front so that composing during the scans fits without growing the strings.
        const size_t capacity = m_leadingText.size() + m_trailingText.size() + kNumberChars + kComposeSlack;
        m_messageText.reserve(capacity);
        m_composeBuffer.reserve(capacity);
        m_lastValue = In(1);
        Compose(m_messageText, m_leadingText, m_lastValue, m_digits, m_trailingText);
    }
    m_queued = false;
    // Bypasses CExecHardware::Reset, since this block does not use the display clock. With
    // m_queued already cleared, the next Step can queue the message afresh.
    CExecBlock::Reset(nowMs);
}

void CExecAlphaNumeric::Step(uint32_t /*nowMs*/)
{
    const bool numbered = IsConnected(1);
    if (IsConnected(0) && !IsOn(In(0))) {
        if (m_queued) {
            m_queued = false;
            RemoveQueued();
        }
        return;
    }
    // While m_shownFlag is set, the text and m_lastValue stay as they are, so a value that still
    // differs is picked up once the flag is clear.
    if (!m_shownFlag && numbered) {
        const float value = In(1);
        if (value != m_lastValue) {
            m_lastValue = value;
            Compose(m_composeBuffer, m_leadingText, value, m_digits, m_trailingText);
            // Compares the texts as well as the values: with 2 digits, a change from 1.001 to
            // 1.002 leaves "1.00" and triggers nothing.
            if (m_composeBuffer != m_messageText) {
                m_messageText = m_composeBuffer;
                m_retriggerFlag = true;
            }
        }
    }
    if (m_queued)
        return;
    // Set even when there is no list, so the attempt is not repeated until input 0 goes off or the
    // block is reset.
    m_queued = true;
    m_shownFlag = false;
    CDisplayMessageList* list = LineList();
    if (list == nullptr)
        return;
    // Without a number, the leading text is queued alone, with no flags and a count of 0.
    list->AddMessage(&m_messageId, true, numbered ? &m_messageText : &m_leadingText, m_entryTimeMs,
                     m_justification, m_presentation, m_holdTimeMs, m_repeatCount, m_priority, m_brightness,
                     numbered ? m_shownCount : 0, numbered ? &m_shownFlag : nullptr,
                     numbered ? &m_retriggerFlag : nullptr);
}

uint32_t CExecAlphaNumeric::GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    // Uses the same version limits as Read, so the second input and the number's text fields
    // appear together.
    return VersionedCount(producerVersion, controllerVersion, 2, 1, 103, 98);
}

void CExecAlphaNumeric::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecHardware::Write(ar, producerVersion, controllerVersion);
    ar.WriteCountedU16(m_leadingText);
    if (controllerVersion > 102) {
        ar.WriteCountedU16(m_trailingText);
        ar.WriteU16(m_digits);
    }
    ar.WriteU16(m_brightness);
    ar.WriteU16(m_justification);
    ar.WriteU16(m_presentation);
    ar.WriteU16(m_repeatCount);
    ar.WriteU16(m_entryTimeMs);
    ar.WriteU16(m_holdTimeMs);
    ar.WriteU16(m_priority);
}

void CExecAlphaNumeric::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecHardware::Read(ar, producerVersion, controllerVersion);
    m_leadingText = ar.ReadCountedU16();
    if (VersionedCount(producerVersion, controllerVersion, 1, 0, 103, 98) == 1) {
        m_trailingText = ar.ReadCountedU16();
        m_digits = ar.ReadU16();
    } else {
        // Streams without these fields get the member defaults, so nothing from an earlier Read
        // survives.
        m_trailingText.clear();
        m_digits = 2;
    }
    // Byte-sized settings occupy 16 bits in the stream; only the low byte is kept.
    m_brightness = static_cast<uint8_t>(ar.ReadU16());
    m_justification = static_cast<uint8_t>(ar.ReadU16());
    m_presentation = static_cast<uint8_t>(ar.ReadU16());
    m_repeatCount = static_cast<uint8_t>(ar.ReadU16());
    m_entryTimeMs = ar.ReadU16();
    m_holdTimeMs = ar.ReadU16();
    m_priority = static_cast<uint8_t>(ar.ReadU16());
}
