/*
 * Holds the layout of the simulated front panel and the rules for what its parts show. The
 * rectangle functions place digits, bargraphs, text lines and keys on the panel, while the polygon
 * functions work in coordinates relative to one digit or key and scale with its size. A digit's
 * code byte goes through CSevenSegmentState, SegmentMask picks the segments that code lights, and
 * SegmentPolygon gives the outline of each.
 */
#include "simulation/PanelGeometry.h"

#include "simulation/ControllerImage.h"

#include <charconv>

namespace PanelGeometry {
namespace {
constexpr int kDigitWidth = 27;
constexpr int kDigitHeight = 32;
constexpr double kMilliampsPerCount = 0.00968812;
constexpr double kCountsPerMilliamp = 3145.68;
constexpr double kCountsAt4mA = 12268.152;

// Codes that light each segment, as bit masks over the codes 0-15.
constexpr uint16_t Codes(std::initializer_list<int> codes)
{
    uint16_t mask = 0;
    for (int c : codes)
        mask = static_cast<uint16_t>(mask | (1u << c));
    return mask;
}
// The row order is the bit order of SegmentMask's result. Codes 11, 14 and 15 appear in no row and
// so show blank; code 10 lights the middle bar alone.
constexpr std::array<uint16_t, kSegmentCount> kSegmentCodes = {
    Codes({0, 2, 3, 5, 6, 7, 8, 9}),        // top
    Codes({2, 3, 4, 5, 6, 8, 9, 10, 12}),   // middle
    Codes({0, 2, 3, 5, 6, 8, 9, 13}),       // bottom
    Codes({0, 4, 5, 6, 8, 9, 12, 13}),      // upper left
    Codes({0, 1, 2, 3, 4, 7, 8, 9, 12}),    // upper right
    Codes({0, 1, 3, 4, 5, 6, 7, 8, 9, 12}), // lower right
    Codes({0, 2, 6, 8, 12, 13}),            // lower left
};

const std::array<KeyLayout, 6> kFrontKeys = {{
    {kSetKeyId, {189, 113, 222, 146}, KeyKind::caption, "SET"},
    {kUpKeyId, {140, 89, 173, 122}, KeyKind::up, ""},
    {kDownKeyId, {140, 138, 173, 171}, KeyKind::down, ""},
    {kAMKeyId, {165, 322, 198, 355}, KeyKind::caption, "A/M"},
    {kLeftKeyId, {140, 275, 173, 308}, KeyKind::left, ""},
    {kRightKeyId, {189, 275, 222, 308}, KeyKind::right, ""},
}};
} // namespace

// Shift makes either arrow yield the combined code, so one button can stand for up and down held
// together. The other keys ignore it, and an unknown id gives kKeyNone.
uint8_t KeyCodeForButton(int id, bool shift)
{
    switch (id) {
    case kSetKeyId:
        return kKeySet;
    case kUpKeyId:
        return shift ? kKeyUpDown : kKeyUp;
    case kDownKeyId:
        return shift ? kKeyUpDown : kKeyDown;
    case kAMKeyId:
        return kKeyAM;
    case kLeftKeyId:
        return kKeyLeft;
    case kRightKeyId:
        return kKeyRight;
    default:
        return kKeyNone;
    }
}

const std::array<KeyLayout, 6>& FrontKeys()
{
    return kFrontKeys;
}

CRect BargraphRect(int index)
{
    return index == 0 ? CRect{14, 58, 34, 306} : CRect{96, 58, 116, 306};
}

// Indexes 0-3 form the top row, 4-7 the row at y 323, and 8 upwards the group at x 141. Index 5 is
// the second digit of its row, so its left edge is 11 + 27 = 38.
CRect DigitRect(int index)
{
    int x = 11, y = 11, i = index;
    if (index >= 8) {
        x = 141;
        y = 234;
        i = index - 8;
    } else if (index >= 4) {
        y = 323;
        i = index - 4;
    }
    const int left = x + i * kDigitWidth;
    return CRect{left, y, left + kDigitWidth, y + kDigitHeight};
}

CRect TextLineRect(int line)
{
    const int top = 16 + 23 * line;
    return CRect{142, top, 221, top + 16};
}

// The two UDI boxes come first, so index 2 is DI1. CheckBoxId must split at the same index, or
// captions and controls would no longer match.
std::string CheckBoxCaption(int index)
{
    return index < 2 ? "UDI" + std::to_string(index + 1) : "DI" + std::to_string(index - 1);
}

int CheckBoxId(int index)
{
    return index < 2 ? kFirstUnivInputId + index : kFirstDigitalInputId + index - 2;
}

std::vector<int> SliderTickPositions()
{
    std::vector<int> ticks{0};
    // The position is summed in double and truncated only when stored, so the lost fractions do
    // not add up: 12268, 15413, 18559 and so on, below kSliderMaximum.
    for (double p = kCountsAt4mA; p < kSliderMaximum; p += kCountsPerMilliamp)
        ticks.push_back(static_cast<int>(p));
    return ticks;
}

std::string AnalogOutputText(int index, uint16_t count)
{
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, count * kMilliampsPerCount,
                                      std::chars_format::fixed, 1);
    // to_chars writes no terminating null, so the end pointer sets the length. A count of 2064
    // gives 19.996, shown as 20.0.
    std::string value(number, result.ptr);
    if (value.size() < 3)
        value.insert(0, 3 - value.size(), ' ');
    return "AO" + std::to_string(index + 1) + ": " + value + " mA";
}

// Bit s is set when segment s is lit: code 1 lights upper right and lower right, bits 4 and 5,
// giving 0x30.
uint8_t SegmentMask(uint8_t code)
{
    uint8_t mask = 0;
    if (code > 15)
        return 0;
    for (int s = 0; s < kSegmentCount; ++s) {
        if (kSegmentCodes[s] & (1u << code))
            mask = static_cast<uint8_t>(mask | (1u << s));
    }
    return mask;
}

// A six-point bar with pointed ends. Products are taken before the integer division to keep
// precision at small sizes: in a 27 by 32 cell the top bar runs from x 6 to 18 around y 3.
std::vector<CPoint> SegmentPolygon(Segment segment, int w, int h)
{
    if (segment == kSegTop || segment == kSegMiddle || segment == kSegBottom) {
        const int yc =
            segment == kSegTop ? h * 12 / 100 : (segment == kSegMiddle ? h * 50 / 100 : h * 88 / 100);
        const int x1 = w / 4 + w / 30;
        const int x2 = w * 7 / 10 - w / 30;
        const int tip = w / 20;
        const int half = h / 15 / 2;
        return {{x1, yc}, {x1 + tip, yc - half}, {x2 - tip, yc - half},
                {x2, yc}, {x2 - tip, yc + half}, {x1 + tip, yc + half}};
    }
    const bool left = segment == kSegUpperLeft || segment == kSegLowerLeft;
    const bool upper = segment == kSegUpperLeft || segment == kSegUpperRight;
    const int xc = left ? w / 5 : w / 5 + w * 11 / 20;
    const int y1 = upper ? h * 16 / 100 : h * 54 / 100;
    const int y2 = upper ? h * 46 / 100 : h * 84 / 100;
    const int half = w / 10 / 2;
    const int tip = h / 30;
    return {{xc, y1}, {xc + half, y1 + tip}, {xc + half, y2 - tip},
            {xc, y2}, {xc - half, y2 - tip}, {xc - half, y1 + tip}};
}

CRect DecimalPointRect(int w, int h)
{
    return CRect{w * 84 / 100, h * 84 / 100, w * 94 / 100, h * 94 / 100};
}

std::vector<CPoint> KeyTriangle(KeyKind kind, int w, int h)
{
    switch (kind) {
    case KeyKind::up:
        return {{w / 4, 4 * h / 5}, {3 * w / 4, 4 * h / 5}, {w / 2, h / 5}};
    case KeyKind::down:
        return {{w / 4, h / 5}, {3 * w / 4, h / 5}, {w / 2, 4 * h / 5}};
    case KeyKind::left:
        return {{4 * w / 5, h / 4}, {4 * w / 5, 3 * h / 4}, {w / 5, h / 2}};
    case KeyKind::right:
        return {{w / 5, h / 4}, {w / 5, 3 * h / 4}, {4 * w / 5, h / 2}};
    case KeyKind::caption:
        break;
    }
    return {};
}

// Returns false when nothing changed, and also while disabled, though the new state is still
// stored then. A code above 15 leaves the digit as it was and updates only the point.
bool CSevenSegmentState::SetCode(uint8_t codeByte)
{
    const bool point = (codeByte & kDigitPoint) != 0;
    const uint8_t code = static_cast<uint8_t>(codeByte & 0x7F);
    if (code == m_code && point == m_point)
        return false;
    if (code <= 15)
        m_code = code;
    m_point = point;
    return m_enabled;
}

bool CSevenSegmentState::Enable()
{
    m_enabled = true;
    return true;
}

bool CSevenSegmentState::Disable()
{
    m_enabled = false;
    // Code 15 lights no segment, so the digit is blank until the next SetCode; the point keeps its
    // state.
    m_code = 15;
    return true;
}

bool BargraphSegmentLit(const std::array<uint8_t, 6>& pattern, int k)
{
    // The range test comes first, so no k outside 0-47 reaches the array. Segment 10 is bit 2 of
    // byte 1.
    return k >= 0 && k < 48 && (pattern[static_cast<size_t>(k / 8)] & (1u << (k % 8))) != 0;
}

} // namespace PanelGeometry
