/*
 * Holds the shared state of a simulated controller and turns device commands into what its front
 * panel shows. The bargraph and numeric writers check image, opcode and device code, work out the
 * complete result in local storage, and then store it in relaxed atomics for the panels to read.
 * Formats and alignments are only remembered: they shape the next value written, not what is
 * already displayed. Text lines go through a mutex instead, because their characters move
 * together.
 */
#include "simulation/ControllerImage.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Each cell is atomic on its own, but relaxed order ties no two cells together: seeing one new
// value says nothing about its neighbours.
constexpr auto kRelaxed = std::memory_order_relaxed;

template <typename Array> void StoreAll(Array& cells, uint8_t value)
{
    for (auto& cell : cells)
        cell.store(value, kRelaxed);
}

// Text line of a shift selector (6 top, 4 middle, 2 bottom), or -1.
int LineOfSelector(uint8_t selector)
{
    switch (selector) {
    case 6:
        return 0;
    case 4:
        return 1;
    case 2:
        return 2;
    default:
        return -1;
    }
}

std::string FormatFixed(double value, int decimals, int width)
{
    // The largest double has 309 digits before the point, and callers ask for at most 3 decimals,
    // so the result fits.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// Like %g, drops trailing zeros and turns to exponent form when the integer part needs more digits
// than the precision. 12346 at precision 4 gives "1.235e+04", which is then too long for the
// display.
std::string FormatGeneral(double value, int precision)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

// A point shares the place of the digit before it, so it takes up no display width.
size_t CountWithoutPoint(const std::string& text)
{
    return text.size() - static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
}

// The text a display of n digits shows for value in the given decimal-point format, as C's
// %g and %f would print it.
std::string FormatNumericText(double value, uint8_t format, int n)
{
    switch (format) {
    case 0: {
        std::string text;
        // The precision leaves room for a minus sign and a leading zero. With n = 4, 0.5 gives
        // "0.500", -0.5 gives "-0.50" and -12.5 gives "-12.5".
        if (value >= 1)
            text = FormatGeneral(value, n);
        else if (value >= 0)
            text = FormatFixed(value, n - 1, 0);
        else if (value > -1)
            text = FormatFixed(value, n - 2, 0);
        else
            text = FormatGeneral(value, n - 1);
        // General form has dropped trailing zeros, so the text is filled up to n places. The point
        // must go in first, or the zeros would multiply the number: 5 becomes "5." and then
        // "5.000".
        size_t count = CountWithoutPoint(text);
        if (count < static_cast<size_t>(n)) {
            if (text.find('.') == std::string::npos)
                text += '.';
            for (; count < static_cast<size_t>(n); ++count)
                text += '0';
        }
        return text;
    }
    case 1:
        return FormatFixed(value, 0, n) + '.';
    case 2:
    case 3:
    case 4:
        // The format less 1 is the number of decimals. The width is n + 1 because the point takes
        // no place: 1.5 in format 3 on four digits gives " 1.50".
        return FormatFixed(value, format - 1, n + 1);
    default: // 5, and any format the display does not know, shows no decimal point
        return FormatFixed(value, 0, n);
    }
}

struct NumericDisplay
{
    // Start within ControllerImage::digits, which the displays share without gaps: 4 + 4 + 3 =
    // kDigitCount.
    size_t firstDigit;
    int digitCount;
    // Indexes numericRowOn as well as numericFormat.
    size_t formatIndex;
};

bool FindNumericDisplay(uint16_t device, NumericDisplay& display)
{
    switch (device) {
    case 0x900:
        display = {0, 4, 0};
        return true;
    case 0x901:
        display = {4, 4, 1};
        return true;
    case 0x902:
        display = {8, 3, 2};
        return true;
    default:
        return false;
    }
}

} // namespace

uint32_t ControllerImage::ScanPeriodMs() const
{
    return std::clamp(loopTimeMs, kMinScanPeriodMs, kMaxScanPeriodMs);
}

ControllerImage::ControllerImage()
{
    // The atomic arrays have no initializers in the class, so they get their start values here.
    for (auto& cell : analogIn)
        cell.store(0, kRelaxed);
    for (auto& cell : analogOut)
        cell.store(0, kRelaxed);
    for (auto& cell : univDigIn)
        cell.store(0, kRelaxed);
    for (auto& cell : digitalIn)
        cell.store(0, kRelaxed);
    StoreAll(digitalOut, 0);
    StoreAll(relay, 0);
    for (auto& pattern : bargraphPattern)
        StoreAll(pattern, 0);
    StoreAll(digits, kDigitBlank);
    StoreAll(numericRowOn, 0);
    for (auto& line : m_textLine) {
        line.fill(' ');
        // Later writes touch only the kTextLineWidth characters before this terminator, so it
        // stays in place.
        line[kTextLineWidth] = '\0';
    }
}

std::string ControllerImage::GetTextLine(size_t line) const
{
    if (line >= kTextLineCount)
        return std::string();
    std::lock_guard lock(m_textLineLock);
    // The explicit length keeps trailing blanks, so a valid line gives 8 characters.
    return std::string(m_textLine[line].data(), kTextLineWidth);
}

void ControllerImage::SetTextLine(size_t line, const std::string& text)
{
    if (line >= kTextLineCount)
        return;
    std::lock_guard lock(m_textLineLock);
    // All 8 places are written, so nothing of a longer old text remains: "AB" is followed by six
    // blanks.
    for (size_t i = 0; i < kTextLineWidth; ++i)
        m_textLine[line][i] = i < text.size() ? text[i] : ' ';
}

void ControllerImage::ShiftTextLine(size_t line, char ch)
{
    if (line >= kTextLineCount)
        return;
    std::lock_guard lock(m_textLineLock);
    auto& chars = m_textLine[line];
    // A forward copy suits this overlap, as the target begins before the source.
    std::copy(chars.begin() + 1, chars.begin() + kTextLineWidth, chars.begin());
    chars[kTextLineWidth - 1] = ch;
}

std::array<uint8_t, kBargraphPatternBytes> ControllerImage::GetBargraphPattern(size_t bargraph) const
{
    // Stays all zero, a dark bar, for an index out of range.
    std::array<uint8_t, kBargraphPatternBytes> pattern{};
    if (bargraph < bargraphPattern.size()) {
        for (size_t i = 0; i < kBargraphPatternBytes; ++i)
            pattern[i] = bargraphPattern[bargraph][i].load(kRelaxed);
    }
    return pattern;
}

// The bar has 40 segments, segment k being bit k % 8 of byte k / 8. Positions count from 1, so
// position 10 is segment 9. Segments from first up to but not including end are lit; length 0 or
// 255, or an unknown alignment, leaves the bar dark.
void WriteBargraph(ControllerImage* image, uint16_t device, uint8_t opcode, uint16_t length,
                   uint16_t position)
{
    if (!image || opcode != kOpWriteBargraph || (device != 0x800 && device != 0x801))
        return;
    const size_t bar = device - 0x800;
    std::array<uint8_t, kBargraphPatternBytes> pattern{};
    if (length != 0 && length != 255) {
        const int len = std::min<int>(length, 40);
        // 41 lies one past the top, so a bar below the reference can still reach segment 39, while
        // one above it lights nothing.
        const int pos = std::min<int>(position, 41);
        int first = 0;
        int end = 0;
        switch (image->bargraphAlign[bar]) {
        case 0: // above the reference
            // Position 10 with length 5 lights segments 10 to 14; the reference segment 9 stays
            // dark.
            first = std::min(pos, 40);
            end = std::min(pos + len, 40);
            break;
        case 2: // below the reference
            // Position 10 with length 5 lights segments 4 to 8. A length that reaches the position
            // starts at 0 instead of going negative.
            first = len < pos ? pos - len - 1 : 0;
            end = pos > 0 ? pos - 1 : 0;
            break;
        case 1: { // centred on the reference
            // The reference is lit along with half the length on each side, so at position 10 both
            // length 4 and length 5 light segments 7 to 11.
            const int half = len / 2;
            first = half < pos ? pos - half - 1 : 0;
            end = pos + half <= 40 ? pos + half : 40;
            break;
        }
        default:
            break;
        }
        for (int k = first; k < end && k < 40; ++k)
            pattern[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    }
    for (size_t i = 0; i < kBargraphPatternBytes; ++i)
        image->bargraphPattern[bar][i].store(pattern[i], kRelaxed);
}

void SetBargraphAlignment(ControllerImage* image, uint16_t device, uint8_t opcode, uint8_t alignment)
{
    if (image && opcode == kOpSetAlignment && (device == 0x800 || device == 0x801))
        image->bargraphAlign[device - 0x800] = alignment;
}

void SetNumericFormat(ControllerImage* image, uint16_t device, uint8_t opcode, uint8_t format)
{
    NumericDisplay display;
    if (image && opcode == kOpSetNumericFormat && FindNumericDisplay(device, display))
        image->numericFormat[display.formatIndex] = format;
}

void SetNumericRowEnable(ControllerImage* image, uint16_t device, uint8_t opcode)
{
    NumericDisplay display;
    if (!image || (opcode != kOpNumericRowOff && opcode != kOpNumericRowOn) ||
        !FindNumericDisplay(device, display))
        return;
    image->numericRowOn[display.formatIndex].store(opcode == kOpNumericRowOn ? 1 : 0, kRelaxed);
}

void WriteNumeric(ControllerImage* image, uint16_t device, uint8_t opcode, float value)
{
    NumericDisplay display;
    if (!image || opcode != kOpWriteNumeric || !FindNumericDisplay(device, display))
        return;
    std::array<uint8_t, 4> codes{};
    const size_t n = static_cast<size_t>(display.digitCount);
    // Tested before formatting, since 1e10 would otherwise show as too large. NaN is not equal to
    // it and takes the next branch, where it gets the positive code.
    if (value == kNumericBlankValue) {
        codes.fill(kDigitBlank);
    } else if (!std::isfinite(value)) {
        // Nothing to print: shown as not fitting, like any other value too large for the display.
        codes.fill(value < 0 ? kDigitOverNegative : kDigitOverPositive);
    } else {
        // A negative zero would print as "-0.000" and not fit; it is zero.
        const double v = value == 0 ? 0.0 : static_cast<double>(value);
        const std::string text =
            FormatNumericText(v, image->numericFormat[display.formatIndex], display.digitCount);
        if (CountWithoutPoint(text) > n) {
            codes.fill(v >= 0 ? kDigitOverPositive : kDigitOverNegative);
        } else {
            // Each place takes one character and a point that follows it: "-12.5" becomes 10, 1,
            // 0x82, 5. Padding blanks keep the blank code.
            size_t pos = 0;
            for (size_t i = 0; i < n; ++i) {
                uint8_t code = kDigitBlank;
                if (pos < text.size()) {
                    const char ch = text[pos++];
                    if (ch >= '0' && ch <= '9')
                        code = static_cast<uint8_t>(ch - '0');
                    else if (ch == '-')
                        code = kDigitMinus;
                }
                if (pos < text.size() && text[pos] == '.') {
                    code |= kDigitPoint;
                    ++pos;
                }
                codes[i] = code;
            }
        }
    }
    for (size_t i = 0; i < n; ++i)
        image->digits[display.firstDigit + i].store(codes[i], kRelaxed);
}

void SetLineBrightness(ControllerImage* image, uint16_t lineDevice, uint8_t opcode, uint8_t brightness)
{
    if (image && opcode == kOpSetLineBrightness && lineDevice >= 0xA00 && lineDevice <= 0xA02)
        image->lineState[lineDevice - 0xA00].brightness = std::min<uint8_t>(brightness, 15);
}

void ShiftInLineChar(ControllerImage* image, uint8_t selector, uint8_t code)
{
    const int line = LineOfSelector(selector);
    if (!image || line < 0)
        return;
    // Codes above 95 would pass character 127, so they show as '?': 31 + 32 = 63. Code 33 gives
    // 'A'.
    if (code > 95)
        code = '?' - 32;
    image->ShiftTextLine(static_cast<size_t>(line), static_cast<char>(code + 32));
}

// Row enables, numeric formats, bargraph alignments and the characters of the text lines keep
// their values.
void ResetPanelImage(ControllerImage* image)
{
    if (!image)
        return;
    for (auto& pattern : image->bargraphPattern)
        StoreAll(pattern, 0);
    StoreAll(image->digits, kDigitBlank);
    for (auto& line : image->lineState) {
        line.brightness = 15;
        line.state = 0;
        line.idleSinceMs = 0;
    }
}

uint8_t ReadKeyCode(const ControllerImage* image)
{
    return image ? image->keyCode.load(kRelaxed) : kKeyNone;
}
