#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The front and rear panels' layout, key mapping and widget rules, without a display: the
// window classes place and drive their controls from here.
namespace PanelGeometry {

inline constexpr int kFrontWidth = 243;
inline constexpr int kFrontHeight = 389;

// Front-panel control ids.
inline constexpr int kSetKeyId = 201;
inline constexpr int kUpKeyId = 202;
inline constexpr int kDownKeyId = 203;
inline constexpr int kAMKeyId = 204;
inline constexpr int kLeftKeyId = 205;
inline constexpr int kRightKeyId = 206;
inline constexpr int kLeftBargraphId = 207;
inline constexpr int kRightBargraphId = 208;
inline constexpr int kFirstDigitId = 209; // 209-212 top, 213-216 bottom, 217-219 right

// Rear-panel control ids.
inline constexpr int kFirstSliderId = 300;            // 300-302
inline constexpr int kFirstAnalogOutputId = 305;      // 305, 306
inline constexpr int kFirstDigitalOutputLampId = 308; // 308, 309
inline constexpr int kFirstRelayLampId = 310;         // 310-314
inline constexpr int kFirstDigitalInputId = 320;      // DI1-DI8: 320-327
inline constexpr int kFirstUnivInputId = 330;         // UDI1, UDI2: 330, 331

inline constexpr int kSliderMaximum = 65535;

enum class KeyKind : uint8_t
{
    caption = 0,
    up = 1,
    down = 2,
    left = 3,
    right = 4,
};

struct KeyLayout
{
    int id;
    CRect rect;
    KeyKind kind;
    const char* caption;
};

// The key code a front-panel key sets while held (0 for an id that is no key).
uint8_t KeyCodeForButton(int id, bool shift);

const std::array<KeyLayout, 6>& FrontKeys();
CRect BargraphRect(int index); // 0 left, 1 right
CRect DigitRect(int index);    // 0-3 top, 4-7 bottom, 8-10 right
CRect TextLineRect(int line);  // 0 top, 1 middle, 2 bottom

// The rear panel's check boxes, 0, 1 UDI1-2; 2-9 DI1-DI8 (their places: RearPanelLayout).
std::string CheckBoxCaption(int index); // "UDI1" ... "DI8"
int CheckBoxId(int index);

// Slider positions of the scale ticks: 0 mA, then each whole mA from 4 to 20.
std::vector<int> SliderTickPositions();
// "AO1: 20.0 mA" for count 2064 of output 0.
std::string AnalogOutputText(int index, uint16_t count);
// Lamps: a relay lights for any non-zero byte, a digital output only for 1 (on).
inline bool RelayLampOn(uint8_t value)
{
    return value != 0;
}
inline bool DigitalOutputLampOn(uint8_t value)
{
    return value == 1;
}

// Seven-segment digits.
enum Segment : uint8_t
{
    kSegTop,
    kSegMiddle,
    kSegBottom,
    kSegUpperLeft,
    kSegUpperRight,
    kSegLowerRight,
    kSegLowerLeft,
    kSegmentCount
};
// Bit s set when segment s is lit for the code (0 for codes that show nothing).
uint8_t SegmentMask(uint8_t code);
std::vector<CPoint> SegmentPolygon(Segment segment, int w, int h);
CRect DecimalPointRect(int w, int h);
std::vector<CPoint> KeyTriangle(KeyKind kind, int w, int h);

// The state of one digit widget; the setters say whether the digit needs a redraw.
class CSevenSegmentState
{
public:
    // Bit 7 is the point, the rest the code; codes above 15 are not stored (the point is).
    bool SetCode(uint8_t codeByte);
    bool Enable();
    bool Disable();

    uint8_t Code() const { return m_code; }
    bool Point() const { return m_point; }
    bool Enabled() const { return m_enabled; }
    // Segments lit as drawn: none while disabled.
    uint8_t LitSegments() const { return m_enabled ? SegmentMask(m_code) : 0; }

private:
    uint8_t m_code = 15;
    bool m_point = false;
    bool m_enabled = false;
};

// Whether segment k of a bargraph pattern is lit.
bool BargraphSegmentLit(const std::array<uint8_t, 6>& pattern, int k);

// Colours (the system's button colours included).
inline constexpr Rgb kButtonFace{192, 192, 192};
inline constexpr Rgb kButtonShadow{128, 128, 128};
inline constexpr Rgb kButtonHighlight{255, 255, 255};
inline constexpr Rgb kBlackColour{0, 0, 0};
inline constexpr Rgb kRedColour{255, 0, 0};
inline constexpr Rgb kGreenColour{0, 255, 0};
inline constexpr Rgb kYellowColour{255, 255, 0};
inline constexpr Rgb kBlueColour{0, 0, 255};

} // namespace PanelGeometry
