/*
 * Runs a small state machine for each display line, held in the image's lineState: 0 idle, 1
 * shifting text in, 2 holding, 3 to be cleared. A pass picks the next line and ServiceLine moves
 * it on: StartMessage sets up the current entry of the line's list, ShiftIn feeds its characters,
 * and Hold waits and then advances the list. A changed list sends a shifting or holding line
 * through the clear, after which the same pass services it again. The driver itself keeps just the
 * line turn and the blink phase.
 */
#include "simulation/TextLineDriver.h"

#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"
#include "simulation/ControllerImage.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint16_t kFirstLineDevice = 0xA00;
constexpr uint8_t kLineSelector[kTextLineCount] = {6, 4, 2};
constexpr uint8_t kBlankCode = 0;
constexpr uint8_t kQuestionMarkCode = '?' - 32;
constexpr uint32_t kStaticHoldMs = 100;
constexpr uint32_t kStaticRedrawIdleMs = 65'500;
// A clear sends the line round once more and the redraw that follows ends the pass, so three
// services of one line are all a pass can need; the bound only guards against surprises.
constexpr int kMaxServicesPerPass = 4;

// A null text reads as an empty one; the static string keeps the returned reference valid.
const std::string& TextOf(const DisplayMessage& entry)
{
    static const std::string empty;
    return entry.text ? *entry.text : empty;
}

uint16_t LineDevice(size_t line)
{
    return static_cast<uint16_t>(kFirstLineDevice + line);
}

void ShiftInBlanks(ControllerImage& image, size_t line)
{
    for (size_t i = 0; i < kTextLineWidth; ++i)
        ShiftInLineChar(&image, kLineSelector[line], kBlankCode);
}

// Shift steps that show the text with its justification.
size_t StepCount(const DisplayMessage& entry, size_t length)
{
    switch (entry.justification) {
    case kJustifyLeft:
        return std::max(length, kTextLineWidth);
    // Three characters centred on 8 take 3 + (8 - 3) / 2 = 5 steps: the text, then two blanks
    // behind it.
    case kJustifyCenter:
        return length < kTextLineWidth ? length + (kTextLineWidth - length) / 2 : length;
    default:
        return length;
    }
}

// The code of the character at index: the text, then the blanks its justification fills in.
// False beyond both.
bool NextCode(const DisplayMessage& entry, const std::string& text, long long index, uint8_t& code)
{
    const auto length = static_cast<long long>(text.size());
    // Signed on purpose: a text of 10 gives -1 and so no fill, where an unsigned difference would
    // wrap to a huge count.
    const long long centreFill = (static_cast<long long>(kTextLineWidth) - length) / 2;
    if (index < length) {
        // 'A' (65) becomes 33; a byte outside 32 to 127, such as 200, shows as a question mark.
        const int value = static_cast<unsigned char>(text[static_cast<size_t>(index)]) - 32;
        code = value >= 0 && value <= 95 ? static_cast<uint8_t>(value) : kQuestionMarkCode;
        return true;
    }
    // Left justification yields blanks without end, so callers must stop at their own maxIndex.
    if (entry.justification == kJustifyLeft ||
        (entry.justification == kJustifyCenter && index - length < centreFill)) {
        code = kBlankCode;
        return true;
    }
    return false;
}

} // namespace

void CTextLineDriver::Reset()
{
    // Line states live in the image and are not touched here.
    m_lastLine = 0;
    m_lastBlinkMs = 0;
    m_blinkOn = false;
}

void CTextLineDriver::UpdateTextLines(ControllerImage* image)
{
    if (!image)
        return;
    for (int service = 0; service < kMaxServicesPerPass; ++service) {
        const uint32_t now = ReadClockMs();
        if (ElapsedMs(now, m_lastBlinkMs) > kBlinkToggleMs) {
            m_blinkOn = !m_blinkOn;
            m_lastBlinkMs = now;
        }
        // The turn moves on the first service only, so a line just cleared is redrawn in the same
        // pass. Each line thus gets one pass in three, and a step interval shorter than that
        // stretches to the line's next turn.
        if (service == 0)
            m_lastLine = (m_lastLine + 1) % kTextLineCount;
        if (!ServiceLine(*image, m_lastLine, now))
            return;
    }
}

// Steady entries are left alone here; StartMessage and ShiftIn set their brightness.
void CTextLineDriver::ApplyPresentation(ControllerImage& image, size_t line, const DisplayMessage& entry,
                                        uint32_t now) const
{
    const uint8_t brightness = entry.brightness;
    if (entry.presentation == kPresentFlash) {
        SetLineBrightness(&image, LineDevice(line), kOpSetLineBrightness, m_blinkOn ? brightness : 0);
    } else if (entry.presentation == kPresentFade) {
        // Rises to B, holds, then falls back to 0 over the message's time. A message without any
        // time stays dark rather than dividing by zero.
        const double total = static_cast<double>(entry.holdTimeMs) + entry.entryTimeMs;
        int c = 255;
        if (total > 0) {
            const double since = ElapsedMs(now, image.lineState[line].startMs);
            // With brightness 20 and a total of 1000 ms, c is 10 after 200 ms (level 10), 20 after
            // 400 ms (full), holds up to 24, then falls: 25 gives 44 - 25 = 19, and 44 gives 0 at
            // 880 ms.
            c = static_cast<int>(FloatToUInt32(brightness * since * 2.5 / total) & 0xFF);
        }
        const int b = brightness;
        int level;
        if (c > 2 * b + 4)
            level = 0;
        else if (c > b + 4)
            level = 2 * b + 4 - c;
        else if (c > b)
            level = b;
        else
            level = c;
        SetLineBrightness(&image, LineDevice(line), kOpSetLineBrightness, static_cast<uint8_t>(level));
    }
}

void CTextLineDriver::StartMessage(ControllerImage& image, size_t line, DisplayMessage& entry,
                                   uint32_t now) const
{
    TextLineState& state = image.lineState[line];
    CDisplayMessageList& list = image.messageList[line];
    const uint16_t device = LineDevice(line);

    const size_t steps = StepCount(entry, TextOf(entry).size());
    // An empty text that is neither left-justified nor centred has no steps: it is dropped before
    // the division below, and the line stays idle until its next service.
    if (steps == 0) {
        list.RemoveMessage(entry.idCell);
        return;
    }
    state.index = 0;
    // 800 ms over 8 steps gives 100 ms a character; an entry time shorter than the step count in
    // ms rounds to 0, which ShiftIn takes as the whole text at once.
    state.intervalMs = static_cast<uint32_t>(entry.entryTimeMs / steps);
    state.startMs = now;
    state.lastStepMs = now;
    state.state = 1;
    if (entry.shownFlag)
        *entry.shownFlag = false;

    if (!list.IsChanged() && entry.entryTimeMs == 0) {
        // The same static text is already on the line.
        const bool keep = entry.retriggerFlag ? !*entry.retriggerFlag
                                              : ElapsedMs(now, state.idleSinceMs) <= kStaticRedrawIdleMs;
        if (keep) {
            // Skips the redraw, which would blink the line, and looks again after a short hold.
            state.state = 2;
            state.intervalMs = kStaticHoldMs;
            return;
        }
        state.intervalMs = 0;
    }
    list.SetChanged(false);
    SetLineBrightness(&image, device, kOpSetLineBrightness, 0);
    ShiftInBlanks(image, line);
    SetLineBrightness(&image, device, kOpSetLineBrightness, entry.brightness);
    // Since lastStepMs is now, a stepped text puts in its first character one full interval later.
    ShiftIn(image, line, entry, now);
}

void CTextLineDriver::ShiftIn(ControllerImage& image, size_t line, DisplayMessage& entry, uint32_t now) const
{
    TextLineState& state = image.lineState[line];
    const uint16_t device = LineDevice(line);
    const uint8_t selector = kLineSelector[line];
    if (entry.retriggerFlag)
        *entry.retriggerFlag = false;
    const std::string& text = TextOf(entry);
    const long long maxIndex = static_cast<long long>(std::max(text.size(), kTextLineWidth));
    uint8_t code = kBlankCode;

    if (state.intervalMs == 0) { // the whole text at once
        SetLineBrightness(&image, device, kOpSetLineBrightness, 0);
        long long index = 0;
        for (; index < maxIndex && NextCode(entry, text, index, code); ++index)
            ShiftInLineChar(&image, selector, code);
        state.index = static_cast<uint32_t>(index);
        // Flashing and fading texts stay dark here until Hold applies their presentation at a
        // later service.
        if (entry.presentation == kPresentSteady)
            SetLineBrightness(&image, device, kOpSetLineBrightness, entry.brightness);
        state.state = 2;
        state.intervalMs = entry.holdTimeMs;
        state.lastStepMs = now;
        state.idleSinceMs = now;
        return;
    }

    ApplyPresentation(image, line, entry, now);
    if (ElapsedMs(now, state.lastStepMs) < state.intervalMs)
        return;
    // The index still counts the characters put in by earlier steps, so the flag rises one step
    // after the last counted character.
    if (entry.shownFlag && state.index >= entry.shownCount)
        *entry.shownFlag = true;
    long long index = state.index;
    // Past the end of the text and its fill, the index jumps to maxIndex so that the increment
    // carries it over the limit and starts the hold. A centred text of 3 ends this way at index 5;
    // a left-justified one simply counts on to 8.
    if (!NextCode(entry, text, index, code))
        index = maxIndex;
    ++index;
    state.index = static_cast<uint32_t>(index);
    if (index > maxIndex) {
        state.state = 2;
        state.intervalMs = entry.holdTimeMs;
        state.lastStepMs = now;
    } else {
        ShiftInLineChar(&image, selector, code);
        state.lastStepMs = now;
        state.idleSinceMs = now;
    }
}

void CTextLineDriver::Hold(ControllerImage& image, size_t line, DisplayMessage* entry, uint32_t now) const
{
    TextLineState& state = image.lineState[line];
    CDisplayMessageList& list = image.messageList[line];
    // The entry is used before Advance moves the list on; it may be null, as state 2 does not
    // require a current entry.
    if (entry)
        ApplyPresentation(image, line, *entry, now);
    if (ElapsedMs(now, state.lastStepMs) <= state.intervalMs)
        return;
    state.state = 0;
    list.Advance();
    const DisplayMessage* next = list.GetCurrent();
    // Blanks the line early only if what follows will be drawn anew. Otherwise the old text stays
    // up, so that StartMessage can keep an unchanged static message without a gap.
    if (list.IsChanged() ||
        (next && (next->entryTimeMs != 0 || (next->retriggerFlag && *next->retriggerFlag)))) {
        ShiftInBlanks(image, line);
        state.idleSinceMs = now;
    }
}

bool CTextLineDriver::ServiceLine(ControllerImage& image, size_t line, uint32_t now)
{
    TextLineState& state = image.lineState[line];
    CDisplayMessageList& list = image.messageList[line];
    DisplayMessage* entry = list.GetCurrent();

    switch (state.state) {
    case 0:
        if (entry) {
            // StartMessage takes a changed flag down itself when it draws; with an empty list that
            // is done below.
            StartMessage(image, line, *entry, now);
        } else if (list.IsChanged()) {
            list.SetChanged(false);
            state.state = 3;
        }
        break;
    case 1:
        if (list.IsChanged() || !entry)
            state.state = 3;
        else
            ShiftIn(image, line, *entry, now);
        break;
    case 2:
        if (list.IsChanged())
            state.state = 3;
        else
            Hold(image, line, entry, now);
        break;
    default:
        break;
    }

    if (state.state != 3)
        return false;
    // The changed flag is left standing when a shift or hold is cut short, so the next service
    // sees it in state 0. If the list is now empty, that service lowers the flag and clears again,
    // and a third finds nothing to do.
    ShiftInBlanks(image, line);
    state.state = 0;
    state.idleSinceMs = now;
    return true;
}
