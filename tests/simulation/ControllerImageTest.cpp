/*
 * Checks the image that the simulation and the panel share, by making device calls on it and
 * reading the result back through its getters and cells. A call picks its target by a device or
 * channel code, and the display calls mostly take an opcode as well; the codes and opcodes tested
 * as unknown, and a null image, must leave everything as it was. Formats and alignments are stored
 * by one call and used by a later write, so the tests set them first. The last test runs both
 * sides in separate threads and looks for values that nobody wrote.
 */
#include "simulation/ControllerImage.h"
#include "simulation/ControllerIo.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
// Combined with a digit by OR, so one code holds a digit and its decimal point: 2 | P shows "2."
// in a single place.
constexpr uint8_t P = kDigitPoint;
constexpr uint8_t B = kDigitBlank;

// The three numeric displays lie one after the other: digits 0-3 belong to 0x900, 4-7 to 0x901,
// and 0x902 starts at 8.
std::vector<uint8_t> Digits(const ControllerImage& image, size_t first, size_t count)
{
    std::vector<uint8_t> codes;
    for (size_t i = first; i < first + count; ++i)
        codes.push_back(image.GetDigit(i));
    return codes;
}

// Segments lit in a bargraph pattern, as a list of segment numbers.
std::vector<int> LitSegments(const ControllerImage& image, size_t bar)
{
    std::vector<int> lit;
    // Segment k is bit k % 8 of byte k / 8, lowest bit first, so segment 13 is bit 5 of byte 1.
    // All 48 bits are looked at, so a bit set above the 40 segments in use would be listed too.
    const auto pattern = image.GetBargraphPattern(bar);
    for (int k = 0; k < 48; ++k)
        if (pattern[k / 8] & (1u << (k % 8)))
            lit.push_back(k);
    return lit;
}

// The end is not included: Range(5, 15) gives segments 5 to 14.
std::vector<int> Range(int first, int end)
{
    std::vector<int> r;
    for (int k = first; k < end; ++k)
        r.push_back(k);
    return r;
}

TEST(ControllerImageTest, StartsWithTheControllersInitialState)
{
    ControllerImage image;
    EXPECT_EQ(image.textBrightness, 10);
    EXPECT_EQ(image.controllerVersion, kNewestControllerVersion);
    for (size_t line = 0; line < kTextLineCount; ++line) {
        EXPECT_EQ(image.GetTextLine(line), "        ");
        EXPECT_EQ(image.messageList[line].EntryCount(), 0);
        // The lists start out marked as changed although they hold no entries.
        EXPECT_TRUE(image.messageList[line].IsChanged());
    }
    EXPECT_EQ(Digits(image, 0, kDigitCount), std::vector<uint8_t>(kDigitCount, B));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(image.numericFormat[i], 0);
        EXPECT_EQ(image.numericRowOn[i].load(), 0);
        EXPECT_EQ(image.analogIn[i].load(), 0);
    }
    EXPECT_TRUE(LitSegments(image, 0).empty());
    EXPECT_TRUE(LitSegments(image, 1).empty());
    EXPECT_EQ(image.bargraphAlign[0], 0);
    for (const auto& cell : image.digitalIn)
        EXPECT_EQ(cell.load(), 0);
    // The starting 0 is neither of the states that a write stores, which are 1 for on and 2 for
    // off.
    for (const auto& cell : image.digitalOut)
        EXPECT_EQ(cell.load(), 0);
    for (const auto& cell : image.relay)
        EXPECT_EQ(cell.load(), 0);
    EXPECT_EQ(image.keyCode.load(), kKeyNone);
    EXPECT_EQ(image.setMenuState, 1);
    EXPECT_EQ(image.amMenuState, 1);
    EXPECT_EQ(image.setAccessLevel, 1);
    EXPECT_EQ(image.amChanged.load(), 0);
}

TEST(ControllerIoTest, TerminalWritesReachOnlyTheirOwnChannels)
{
    ControllerImage image;
    WriteAnalogOutput(&image, 0x700, 1238);
    WriteAnalogOutput(&image, 0x701, 65535);
    WriteAnalogOutput(&image, 0x702, 7); // no such output
    // One below the first channel: taking 0x700 from it in unsigned arithmetic would wrap to a
    // huge index, so the lower bound matters as much as the upper one.
    WriteAnalogOutput(&image, 0x6FF, 7);
    EXPECT_EQ(image.analogOut[0].load(), 1238);
    EXPECT_EQ(image.analogOut[1].load(), 65535);

    SetRelay(&image, 0x200);
    SetRelay(&image, 0x204);
    SetRelay(&image, 0x205);
    SetRelay(&image, 0x1FF);
    // The relay cells are atomic, so each is loaded into a plain array before the comparison.
    // Relays 1 to 3 are included to show that setting 0 and 4 left them off.
    EXPECT_EQ((std::array{image.relay[0].load(), image.relay[1].load(), image.relay[2].load(),
                          image.relay[3].load(), image.relay[4].load()}),
              (std::array<uint8_t, 5>{1, 0, 0, 0, 1}));
    ClearRelay(&image, 0x204);
    ClearRelay(&image, 0x205);
    EXPECT_EQ(image.relay[4].load(), 0);
    EXPECT_EQ(image.relay[0].load(), 1);

    WriteDigitalOutput(&image, 0x500, kDigitalOn);
    WriteDigitalOutput(&image, 0x501, kDigitalOff);
    WriteDigitalOutput(&image, 0x502, kDigitalOn);
    EXPECT_EQ(image.digitalOut[0].load(), 1);
    // Off is stored as 2 and not as 0, so an output that was switched off differs from one that
    // was never written.
    EXPECT_EQ(image.digitalOut[1].load(), 2);

    // A null image takes nothing and reads as nothing.
    WriteAnalogOutput(nullptr, 0x700, 1);
    SetRelay(nullptr, 0x200);
    ClearRelay(nullptr, 0x200);
    WriteDigitalOutput(nullptr, 0x500, 1);
    EXPECT_EQ(ReadAnalogInput(nullptr, 0x600), 0);
    EXPECT_EQ(ReadDigitalInput(nullptr, 0x400), kDigitalOff);
}

TEST(ControllerIoTest, TerminalReadsByChannel)
{
    ControllerImage image;
    // Three different counts, so a channel that read its neighbour's input would be noticed.
    image.analogIn[0] = 12583;
    image.analogIn[1] = 37748;
    image.analogIn[2] = 62914;
    image.univDigIn[0] = 7; // any non-zero value is on
    image.univDigIn[1] = 0;
    image.digitalIn[0] = 1;
    // A negative value counts as on too, as the read of 0x407 below shows.
    image.digitalIn[7] = -1;

    struct AnalogCase
    {
        uint16_t channel;
        uint16_t count;
    };
    // Codes just outside the three inputs, and the code for no hardware, read as 0; the digital
    // read below falls back to an input instead.
    for (const AnalogCase& c :
         {AnalogCase{0x600, 12583}, AnalogCase{0x601, 37748}, AnalogCase{0x602, 62914}, AnalogCase{0x603, 0},
          AnalogCase{0x5FF, 0}, AnalogCase{kNoHardwareChannel, 0}})
        EXPECT_EQ(ReadAnalogInput(&image, c.channel), c.count) << std::hex << c.channel;

    struct DigitalCase
    {
        uint16_t channel;
        uint8_t state;
    };
    // 0x301 and 0x400-0x407 read their own input; every other code reads universal input 1.
    for (const DigitalCase& c : {DigitalCase{0x300, kDigitalOn}, DigitalCase{0x399, kDigitalOn},
                                 DigitalCase{kNoHardwareChannel, kDigitalOn}, DigitalCase{0x408, kDigitalOn},
                                 DigitalCase{0x301, kDigitalOff}, DigitalCase{0x400, kDigitalOn},
                                 DigitalCase{0x401, kDigitalOff}, DigitalCase{0x407, kDigitalOn}})
        EXPECT_EQ(ReadDigitalInput(&image, c.channel), c.state) << std::hex << c.channel;

    // Switching the input off and reading 0x399 again shows that the code follows universal input
    // 1 and does not simply report on.
    image.univDigIn[0] = 0;
    EXPECT_EQ(ReadDigitalInput(&image, 0x399), kDigitalOff);
}

TEST(ControllerImageTest, BargraphLightsTheSegmentsOfItsAlignment)
{
    struct Case
    {
        // 0 lights upwards from the position, 2 lights downwards from below it, and 1 lights
        // around the segment just below it.
        uint8_t alignment;
        uint16_t length;
        uint16_t position;
        std::vector<int> lit;
    };
    // With length 10, alignment 0 at position 5 lights 5 to 14, and alignment 2 at 20 lights 9 to
    // 18, ending two below the position. Alignment 1 at 20 takes segment 19 as its reference and
    // adds half the length on both sides, giving 14 to 24, which is eleven segments for a length
    // of 10. Parts below 0 or above 39 are cut off. Length 255 blanks the bar, whereas 200 is
    // clamped to 40.
    const Case cases[] = {
        {0, 10, 5, Range(5, 15)},
        {2, 10, 20, Range(9, 19)},
        {1, 10, 20, Range(14, 25)},
        {0, 41, 0, Range(0, 40)}, // length clamped to 40
        {0, 200, 30, Range(30, 40)},
        {0, 10, 60, {}},           // position clamped to 41, above the top
        {2, 50, 41, Range(0, 40)}, // below the top: everything
        {2, 10, 0, {}},
        {2, 30, 10, Range(0, 9)}, // longer than the position: from the bottom
        {1, 40, 41, Range(20, 40)},
        {1, 1, 3, Range(2, 3)}, // half of 1 is 0: the segment below the reference
        {1, 10, 2, Range(0, 7)},
        {0, 0, 5, {}},   // length 0 is blank
        {0, 255, 5, {}}, // 255 blanks while blinking
        {3, 10, 5, {}},  // an unknown alignment lights nothing
    };
    for (const Case& c : cases) {
        ControllerImage image;
        // This lights segments 5 to 9, so the cases that expect an empty bar prove that a write
        // clears the old pattern.
        WriteBargraph(&image, 0x801, kOpWriteBargraph, 5, 5); // something to clear
        SetBargraphAlignment(&image, 0x801, kOpSetAlignment, c.alignment);
        WriteBargraph(&image, 0x801, kOpWriteBargraph, c.length, c.position);
        EXPECT_EQ(LitSegments(image, 1), c.lit) << int(c.alignment) << " " << c.length << " " << c.position;
        EXPECT_TRUE(LitSegments(image, 0).empty());
        // Byte 5 would hold segments 40 to 47, which lie above the top of the bar, so it stays 0
        // even for a position clamped to 41.
        EXPECT_EQ(image.GetBargraphPattern(1)[5], 0);
    }
}

TEST(ControllerImageTest, BargraphIgnoresOtherOpcodesAndDevices)
{
    ControllerImage image;
    WriteBargraph(&image, 0x800, kOpWriteBargraph, 3, 0);
    const auto before = image.GetBargraphPattern(0);
    WriteBargraph(&image, 0x800, 4, 0, 0); // the bargraph brightness: no effect here
    // The length is 0, so if this write were wrongly taken by bar 0 it would blank the bar and the
    // comparison below would fail.
    WriteBargraph(&image, 0x802, kOpWriteBargraph, 0, 0);
    WriteBargraph(nullptr, 0x800, kOpWriteBargraph, 0, 0);
    SetBargraphAlignment(&image, 0x800, 9, 2);
    SetBargraphAlignment(&image, 0x900, kOpSetAlignment, 2);
    EXPECT_EQ(image.GetBargraphPattern(0), before);
    EXPECT_EQ(LitSegments(image, 0), Range(0, 3));
    EXPECT_EQ(image.bargraphAlign[0], 0);
}

TEST(ControllerImageTest, NumericDisplaysShowTheirDigitCodes)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        uint16_t device;
        // 0 lets the point float and fills the display from the left. 1 to 4 fix zero to three
        // decimals and align to the right with blanks in front, format 1 still showing its point.
        // 5 shows a rounded whole number without a point.
        uint8_t format;
        float value;
        std::vector<uint8_t> codes;
    };
    // Code 10 is the minus sign, 12 fills the display when the value is too large or not a number,
    // and 13 when it is too far below zero. The minus sign takes a place but the point does not,
    // so four digits hold 1234 but only -999. Rounding comes before the fit is judged: 9999.5
    // becomes 10000 and fills with 12, and 12.5 in format 4 needs the five digits of 12.500. A
    // value as large as 1e10 blanks the display instead.
    const Case cases[] = {
        // Floating point on four digits.
        {0x900, 0, 12.0f, {1, 2 | P, 0, 0}},
        {0x900, 0, 0.5f, {0 | P, 5, 0, 0}},
        {0x900, 0, 1.5f, {1 | P, 5, 0, 0}},
        {0x900, 0, 1234.0f, {1, 2, 3, 4}},
        {0x900, 0, 999.95f, {1, 0, 0, 0}}, // rounds to 1000, still four digits
        {0x900, 0, -5.0f, {10, 5 | P, 0, 0}},
        {0x900, 0, -12.0f, {10, 1, 2 | P, 0}},
        {0x900, 0, -0.5f, {10, 0 | P, 5, 0}},
        {0x900, 0, 0.0f, {0 | P, 0, 0, 0}},
        {0x900, 0, -0.0f, {0 | P, 0, 0, 0}}, // not "-0.000", which would not fit
        {0x900, 0, 12345.0f, {12, 12, 12, 12}},
        {0x900, 0, 9999.5f, {12, 12, 12, 12}},
        {0x900, 0, -12345.0f, {13, 13, 13, 13}},
        {0x900, 0, -999.5f, {13, 13, 13, 13}},
        {0x900, 0, 1e10f, {B, B, B, B}},
        {0x900, 0, kNaN, {12, 12, 12, 12}},
        {0x900, 0, kInf, {12, 12, 12, 12}},
        {0x900, 0, -kInf, {13, 13, 13, 13}},
        // Floating point on the three-digit display.
        {0x902, 0, 0.5f, {0 | P, 5, 0}},
        {0x902, 0, -0.5f, {10, 0 | P, 5}},
        {0x902, 0, 25.0f, {2, 5 | P, 0}},
        {0x902, 0, -25.0f, {10, 2, 5}},
        // Fixed formats.
        {0x900, 1, 7.0f, {B, B, B, 7 | P}},
        {0x901, 2, -3.5f, {B, 10, 3 | P, 5}},
        {0x901, 3, 1.25f, {B, 1 | P, 2, 5}},
        {0x900, 4, 1.5f, {1 | P, 5, 0, 0}},
        {0x900, 4, 12.5f, {12, 12, 12, 12}},
        {0x900, 5, 42.4f, {B, B, 4, 2}},
        {0x900, 5, -42.6f, {B, 10, 4, 3}},
        {0x902, 5, 7.0f, {B, B, 7}},
        {0x902, 5, 1000.0f, {12, 12, 12}},
        {0x902, 9, 7.0f, {B, B, 7}}, // an unknown format shows no decimal point
        {0x902, 5, 1e10f, {B, B, B}},
    };
    for (const Case& c : cases) {
        ControllerImage image;
        // The format is stored first because the write turns the value into digit codes with the
        // format it finds.
        SetNumericFormat(&image, c.device, kOpSetNumericFormat, c.format);
        WriteNumeric(&image, c.device, kOpWriteNumeric, c.value);
        const size_t first = c.device == 0x900 ? 0 : c.device == 0x901 ? 4 : 8;
        EXPECT_EQ(Digits(image, first, c.codes.size()), c.codes)
            << std::hex << c.device << std::dec << " format " << int(c.format) << " value " << c.value;
        // The other displays are untouched.
        const size_t blankFirst = first == 0 ? 4 : 0;
        // The neighbour looked at is digits 4-7 when the first display was written, and digits 0-3
        // otherwise.
        EXPECT_EQ(Digits(image, blankFirst, 4), std::vector<uint8_t>(4, B));
    }
}

TEST(ControllerImageTest, NumericDeviceCallsIgnoreOtherOpcodesAndDevices)
{
    ControllerImage image;
    WriteNumeric(&image, 0x900, 35, 12.0f); // the numeric brightness: no effect here
    WriteNumeric(&image, 0x903, kOpWriteNumeric, 12.0f);
    WriteNumeric(nullptr, 0x900, kOpWriteNumeric, 12.0f);
    EXPECT_EQ(Digits(image, 0, kDigitCount), std::vector<uint8_t>(kDigitCount, B));

    // The opcode is wrong here and the device is wrong in the next call, so each check is tried on
    // its own.
    SetNumericFormat(&image, 0x902, 36, 5);
    SetNumericFormat(&image, 0x903, kOpSetNumericFormat, 5);
    EXPECT_EQ(image.numericFormat, (std::array<uint8_t, 3>{0, 0, 0}));

    SetNumericRowEnable(&image, 0x901, kOpNumericRowOn);
    SetNumericRowEnable(&image, 0x902, kOpNumericRowOn);
    // Turning the third row off after turning it on shows that the off opcode works; the second
    // row is left on to show that only the addressed row changes.
    SetNumericRowEnable(&image, 0x902, kOpNumericRowOff);
    SetNumericRowEnable(&image, 0x900, 41);
    SetNumericRowEnable(&image, 0xA00, kOpNumericRowOn);
    EXPECT_EQ(image.numericRowOn[0].load(), 0);
    EXPECT_EQ(image.numericRowOn[1].load(), 1);
    EXPECT_EQ(image.numericRowOn[2].load(), 0);
}

TEST(ControllerImageTest, TextLineCharactersAndBrightness)
{
    ControllerImage image;
    const std::string text = "AB~";
    // Character codes count from the space, so 'A' is 33 and '~' is 94. Each character enters at
    // the right and pushes the others left, which leaves five spaces in front of these three.
    for (char ch : text)
        ShiftInLineChar(&image, 4, static_cast<uint8_t>(ch - 32));
    EXPECT_EQ(image.GetTextLine(1), "     AB~");
    ShiftInLineChar(&image, 6, 96); // beyond the character set: a question mark
    ShiftInLineChar(&image, 2, 0);
    ShiftInLineChar(&image, 2, 16);
    ShiftInLineChar(&image, 5, 33); // no such selector
    ShiftInLineChar(nullptr, 6, 33);
    EXPECT_EQ(image.GetTextLine(0), "       ?");
    EXPECT_EQ(image.GetTextLine(2), "       0");
    EXPECT_EQ(image.GetTextLine(1), "     AB~");

    struct Case
    {
        uint16_t device;
        uint8_t opcode;
        uint8_t brightness;
        std::array<uint8_t, 3> stored;
    };
    // The cases run in order on one image, so each expected array also carries what the earlier
    // ones stored. Brightness is capped at 15: both 200 and 16 end up there. The last two cases,
    // with an unknown device and an unknown opcode, must leave the array as it was.
    const Case cases[] = {
        {0xA00, kOpSetLineBrightness, 7, {7, 0, 0}},    {0xA01, kOpSetLineBrightness, 200, {7, 15, 0}},
        {0xA02, kOpSetLineBrightness, 16, {7, 15, 15}}, {0xA02, kOpSetLineBrightness, 0, {7, 15, 0}},
        {0xA03, kOpSetLineBrightness, 3, {7, 15, 0}},   {0xA00, 66, 3, {7, 15, 0}},
    };
    for (const Case& c : cases) {
        SetLineBrightness(&image, c.device, c.opcode, c.brightness);
        EXPECT_EQ((std::array{image.lineState[0].brightness, image.lineState[1].brightness,
                              image.lineState[2].brightness}),
                  c.stored)
            << std::hex << c.device << " " << int(c.brightness);
    }
}

TEST(ControllerImageTest, ResetPanelImageClearsTheDisplays)
{
    ControllerImage image;
    WriteBargraph(&image, 0x800, kOpWriteBargraph, 10, 0);
    WriteBargraph(&image, 0x801, kOpWriteBargraph, 10, 0);
    WriteNumeric(&image, 0x902, kOpWriteNumeric, 5.0f);
    // The fields are all non-zero, so one that the reset should set to 0 cannot pass by having
    // been 0 already.
    image.lineState[1] = TextLineState{3, 2, 4, 100, 200, 300, 400};
    image.relay[0] = 1;
    image.analogIn[0] = 100;
    image.keyCode = kKeySet;

    ResetPanelImage(&image);
    EXPECT_TRUE(LitSegments(image, 0).empty());
    EXPECT_TRUE(LitSegments(image, 1).empty());
    EXPECT_EQ(Digits(image, 0, kDigitCount), std::vector<uint8_t>(kDigitCount, B));
    for (const TextLineState& line : image.lineState) {
        // The reset sets the highest brightness, not the 0 that the lines have in a new image.
        EXPECT_EQ(line.brightness, 15);
        EXPECT_EQ(line.state, 0);
        EXPECT_EQ(line.idleSinceMs, 0u);
    }
    // Terminals and keys are the operator's; they keep their values.
    EXPECT_EQ(image.relay[0].load(), 1);
    EXPECT_EQ(image.analogIn[0].load(), 100);
    EXPECT_EQ(ReadKeyCode(&image), kKeySet);
    EXPECT_EQ(ReadKeyCode(nullptr), kKeyNone);
}

// The panel side reads the display fields while the simulation side writes them, and the other
// way round for the inputs: every value read is one that was written, and text lines are never
// torn.
TEST(ControllerImageTest, PanelAndSimulationThreadsShareTheImage)
{
    ControllerImage image;
    constexpr int kRounds = 2'000;
    std::atomic<bool> simulationDone{false};
    std::atomic<int> tornLines{0};
    std::atomic<int> badDigits{0};
    std::atomic<int> badInputs{0};
    std::atomic<int> panelReads{0};
    // A plain int is enough: only the simulation thread changes it, and this thread reads it after
    // the join.
    int rounds = 0;

    // The loop goes on until it has done 2000 rounds and the panel has made 2000 reads, so neither
    // side can finish before the other has started.
    std::jthread simulation([&] {
        // Both sides run for a while at the same time, however the threads are scheduled.
        for (int round = 0; round < kRounds || panelReads.load() < kRounds; ++round, ++rounds) {
            // Eight of one letter, so a consistent line is a run of one letter then the next.
            const uint8_t code = static_cast<uint8_t>('A' - 32 + round % 26);
            // Eight shifts replace the whole line, so in between the panel may rightly see a mix
            // such as "AAAAABBB".
            for (int i = 0; i < 8; ++i)
                ShiftInLineChar(&image, 4, code);
            // The values run from 0 to 9999 in steps of 1111, so they fit the display and no minus
            // or overflow code may appear.
            WriteNumeric(&image, 0x900, kOpWriteNumeric, static_cast<float>(round % 10) * 1111.0f);
            const uint16_t count = ReadAnalogInput(&image, 0x600);
            // The panel stores just these two counts; a value such as 0xFF00 would be made of
            // halves of both.
            if (count != 0 && count != 0xFFFF)
                badInputs.fetch_add(1);
        }
        simulationDone = true;
    });

    bool high = false;
    while (!simulationDone) {
        panelReads.fetch_add(1);
        high = !high;
        // Relaxed order is enough because each cell is checked by itself and nothing is concluded
        // from the order of two cells.
        image.analogIn[0].store(high ? 0xFFFF : 0, kRelaxed);
        image.keyCode.store(high ? kKeyUp : kKeyNone, kRelaxed);

        const std::string line = image.GetTextLine(1);
        size_t split = 0;
        // Afterwards split is the length of the first run, or 8 when the whole line is one letter.
        while (split < 8 && line[split] == line[0])
            ++split;
        const bool runOfOne = split == 8;
        // A line caught between shifts is still valid if the rest is a single run of the letter
        // that comes next. 'Z' is followed by 'A', and the spaces of the new image may come before
        // the first letter.
        const bool twoRuns =
            split < 8 && std::string(8 - split, line[split]) == line.substr(split) &&
            (line[split] == line[0] + 1 || (line[0] == 'Z' && line[split] == 'A') || line[0] == ' ');
        if (!runOfOne && !twoRuns)
            tornLines.fetch_add(1);
        for (size_t i = 0; i < 4; ++i) {
            // The point is masked off so that "0." counts as 0. A blank is allowed because the
            // panel may read before the first number is written.
            const uint8_t digit = image.GetDigit(i) & ~P;
            if (digit > 9 && digit != B)
                badDigits.fetch_add(1);
        }
    }
    // The join must come before the reads below: it makes the last round's writes and the final
    // value of rounds visible here.
    simulation.join();
    EXPECT_EQ(tornLines.load(), 0);
    EXPECT_EQ(badDigits.load(), 0);
    EXPECT_EQ(badInputs.load(), 0);
    // The counter is one more than the index of the last round. After exactly 2000 rounds that
    // index is 1999, and 1999 % 26 is 23, so the line would be all 'X'.
    const char last = static_cast<char>('A' + (rounds - 1) % 26);
    EXPECT_EQ(image.GetTextLine(1), std::string(8, last));
}

} // namespace
