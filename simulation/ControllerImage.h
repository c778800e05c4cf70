#pragma once

#include "platform/MillisecondClock.h"
#include "simulation/DisplayMessageList.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

inline constexpr uint16_t kNewestControllerVersion = 30000;

// Key codes of the front panel (ControllerImage::keyCode).
inline constexpr uint8_t kKeyNone = 0;
inline constexpr uint8_t kKeyAM = 1;
inline constexpr uint8_t kKeyLeft = 2;
inline constexpr uint8_t kKeyRight = 4;
inline constexpr uint8_t kKeyDown = 8;
inline constexpr uint8_t kKeySet = 16;
inline constexpr uint8_t kKeyUp = 32;
inline constexpr uint8_t kKeyUpDown = 40; // up and down together (Shift with up or down)

// Digit codes of the numeric displays; bit 7 adds a decimal point after the digit.
inline constexpr uint8_t kDigitMinus = 10;
inline constexpr uint8_t kDigitOverPositive = 12;
inline constexpr uint8_t kDigitOverNegative = 13;
inline constexpr uint8_t kDigitBlank = 15;
inline constexpr uint8_t kDigitPoint = 0x80;

inline constexpr size_t kTextLineCount = 3;
inline constexpr size_t kTextLineWidth = 8;
inline constexpr size_t kDigitCount = 11;
inline constexpr size_t kBargraphPatternBytes = 6;

// Driver state of one text line.
struct TextLineState
{
    uint8_t brightness = 0;   // 0-15
    uint8_t state = 0;        // 0 idle, 1 shifting in, 2 holding, 3 clearing
    uint32_t index = 0;       // characters shifted in so far (wide enough for any text length)
    uint32_t intervalMs = 0;  // time per character while shifting in, or the hold time
    uint32_t lastStepMs = 0;  // clock time of the last character or of the start of the hold
    uint32_t startMs = 0;     // clock time at which the current message began
    uint32_t idleSinceMs = 0; // clock time at which the line was last cleared or written
};

// The state of one simulated controller: timing options, terminals, front-panel displays, the
// message lists of the three text lines, the key held and the menu states.
//
// The simulation thread and the panel windows share it. Every field a panel reads or writes is a
// relaxed atomic (terminals, key code, relays, outputs, bargraph patterns, digits, row enables);
// the text lines are copied under a small lock. The other fields belong to the simulation thread
// or are set before it starts.
struct ControllerImage
{
    ControllerImage();
    ControllerImage(const ControllerImage&) = delete;
    ControllerImage& operator=(const ControllerImage&) = delete;

    // Controller options (copied from the schema's options when it is compiled).
    uint32_t loopTimeMs = 0;
    uint32_t setActivationMs = 0;
    uint32_t setTimeoutMs = 0;
    uint32_t setRepeatDelayMs = 0;
    uint32_t setRepeatMs = 0;
    uint32_t amRepeatDelayMs = 0;
    uint32_t amRepeatMs = 0;
    uint32_t displayUpdateMs = 0;
    uint8_t showAMState = 0;
    uint8_t textBrightness = 10;
    std::atomic<uint8_t> amChanged{0}; // A/M change requested; remote changes may come from elsewhere
    uint16_t controllerVersion = kNewestControllerVersion;

    // Terminals.
    std::array<std::atomic<uint16_t>, 3> analogIn;  // 0x600-0x602, counts
    std::array<std::atomic<uint16_t>, 2> analogOut; // 0x700-0x701, counts
    std::array<std::atomic<int32_t>, 2> univDigIn;  // 0x300-0x301, non-zero on
    std::array<std::atomic<int32_t>, 8> digitalIn;  // 0x400-0x407, non-zero on
    std::array<std::atomic<uint8_t>, 2> digitalOut; // 0x500-0x501: 1 on, 2 off, 0 never written
    std::array<std::atomic<uint8_t>, 5> relay;      // 0x200-0x204: 1 energised, 0 released

    // Front-panel displays.
    std::array<std::array<std::atomic<uint8_t>, kBargraphPatternBytes>, 2> bargraphPattern; // 0x800, 0x801
    std::array<uint8_t, 2> bargraphAlign{};               // 0 above, 1 center, 2 below the reference
    std::array<std::atomic<uint8_t>, kDigitCount> digits; // 0x900: 0-3, 0x901: 4-7, 0x902: 8-10
    std::array<uint8_t, 3> numericFormat{};
    std::array<std::atomic<uint8_t>, 3> numericRowOn; // 1 shown, 0 dark

    std::array<CDisplayMessageList, kTextLineCount> messageList; // 0xA00, 0xA01, 0xA02
    std::atomic<uint8_t> keyCode{kKeyNone};
    std::array<TextLineState, kTextLineCount> lineState{};
    uint8_t setMenuState = 1;   // 1 idle
    uint8_t amMenuState = 1;    // 1 idle
    uint8_t setAccessLevel = 1; // 1 operator, 2 engineer

    // The shortest and longest scan period the simulation runs: an image from a file or a
    // controller may hold any loop time, and 0 would make the scan loop spin while a time the
    // clock cannot measure (it wraps at 8 h) would never be reached.
    static constexpr uint32_t kMinScanPeriodMs = 10;
    static constexpr uint32_t kMaxScanPeriodMs = kClockWrapMs - 1;
    // The loop time within those limits; every timing of the simulation uses this.
    uint32_t ScanPeriodMs() const;

    // The 8 characters of a text line (0 top, 1 middle, 2 bottom), copied consistently.
    std::string GetTextLine(size_t line) const;
    void SetTextLine(size_t line, const std::string& text); // first 8 characters, padded with blanks
    // Moves the line's characters one place to the left and puts ch in the last place.
    void ShiftTextLine(size_t line, char ch);

    // Whole copies of the panel fields, for the panel windows.
    std::array<uint8_t, kBargraphPatternBytes> GetBargraphPattern(size_t bargraph) const;
    uint8_t GetDigit(size_t index) const
    {
        return index < kDigitCount ? digits[index].load(std::memory_order_relaxed) : kDigitBlank;
    }

private:
    mutable std::mutex m_textLineLock;
    std::array<std::array<char, kTextLineWidth + 1>, kTextLineCount> m_textLine;
};

// Front-panel device functions. Each acts only on its own device codes and opcode and ignores
// anything else (a null image included).
inline constexpr uint8_t kOpSetAlignment = 8;
inline constexpr uint8_t kOpWriteBargraph = 10;
inline constexpr uint8_t kOpSetNumericFormat = 37;
inline constexpr uint8_t kOpWriteNumeric = 38;
inline constexpr uint8_t kOpNumericRowOff = 39;
inline constexpr uint8_t kOpNumericRowOn = 40;
inline constexpr uint8_t kOpSetLineBrightness = 67;

// The value that blanks a numeric display.
inline constexpr float kNumericBlankValue = 1e10f;

void WriteBargraph(ControllerImage* image, uint16_t device, uint8_t opcode, uint16_t length,
                   uint16_t position);
void SetBargraphAlignment(ControllerImage* image, uint16_t device, uint8_t opcode, uint8_t alignment);
void SetNumericFormat(ControllerImage* image, uint16_t device, uint8_t opcode, uint8_t format);
void SetNumericRowEnable(ControllerImage* image, uint16_t device, uint8_t opcode);
void WriteNumeric(ControllerImage* image, uint16_t device, uint8_t opcode, float value);
void SetLineBrightness(ControllerImage* image, uint16_t lineDevice, uint8_t opcode, uint8_t brightness);
// Selectors: 6 top line, 4 middle line, 2 bottom line; code 0-95 is the character - 32.
void ShiftInLineChar(ControllerImage* image, uint8_t selector, uint8_t code);
// The start-of-simulation reset of the displays and text-line states.
void ResetPanelImage(ControllerImage* image);
uint8_t ReadKeyCode(const ControllerImage* image);
