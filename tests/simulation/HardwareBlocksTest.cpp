/*
 * Runs the controller's terminal, display and system blocks against a ControllerImage built on the
 * stack, with no hardware and no real clock. A typical test connects value cells, attaches the
 * image, calls Reset with a start time and then Step with chosen times in milliseconds. Input
 * blocks are checked by their output value, while output and display blocks are checked by what
 * they leave in the image. Because time is passed in, edges such as 599 against 600 ms, a pause or
 * the wrap of the clock can be hit exactly. The stream tests compare written bytes with bytes
 * built by hand, then read them back through the factory.
 */
#include "platform/Archive.h"
#include "simulation/ControllerImage.h"
#include "simulation/ControllerIo.h"
#include "simulation/DisplayClock.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecHardwareDisplays.h"
#include "simulation/ExecHardwareSystem.h"
#include "simulation/ExecHardwareTerminals.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The first number handed to Write stays at 212, so two results for the same block can differ only
// through controllerVersion.
std::vector<uint8_t> WriteBlock(const CExecBlock& block, uint16_t controllerVersion)
{
    CArchive ar;
    block.Write(ar, 212, controllerVersion);
    return ar.Buffer();
}

// Lit segments of a bargraph pattern, as "first-last" or "" when blank.
std::string LitRange(const ControllerImage& image, size_t bargraph)
{
    // Segment k is bit k % 8 of byte k / 8, lowest bit first. All 48 bits are scanned although a
    // full bar ends at segment 39, so a stray bit above the bar would show up as a wrong last
    // number. Only the two ends are reported, not gaps between them.
    const auto pattern = image.GetBargraphPattern(bargraph);
    int first = -1, last = -1;
    for (int k = 0; k < 48; ++k) {
        if (pattern[k / 8] & (1u << (k % 8))) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    return first < 0 ? std::string() : std::to_string(first) + "-" + std::to_string(last);
}

// Joins raw digit codes with commas. The tests show two special codes: 128 is added to the digit
// that carries the decimal point, so 130 reads as "2.", and 15 is a dark digit.
std::string Digits(const ControllerImage& image, size_t first, size_t count)
{
    std::string out;
    for (size_t i = first; i < first + count; ++i)
        out += std::to_string(image.GetDigit(i)) + (i + 1 < first + count ? "," : "");
    return out;
}

TEST(HardwareTerminals, AnalogInputMapsFourToTwentyMilliampsOntoItsScale)
{
    struct Case
    {
        uint16_t counts;
        float zero, span, expected, tolerance;
    };
    // The line through the cases is (counts - 12583) / (62914 - 12583). For 37748 that is 25165 /
    // 50331 = 0.5, which gives 50 on a scale of 0 to 100 and 0 on a scale of -50 to 50. For 0
    // counts it is -0.25, hence -25: the result is not clamped to the scale.
    const Case cases[] = {
        {12583, 0, 100, 0.0f, 0.01f},   // 4 mA
        {37748, 0, 100, 50.0f, 0.01f},  // 12 mA
        {62914, 0, 100, 100.0f, 0.01f}, // 20 mA
        {0, 0, 100, -25.0f, 0.01f},     // 0 mA lies below the scale
        {37748, -50, 50, 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        ControllerImage image;
        image.analogIn[1] = c.counts;
        CExecAnalogInput block(0x601, c.zero, c.span);
        // The image must be attached before Reset, since Reset already reads the channel; no Step
        // follows before the output is checked.
        block.AttachImage(&image);
        block.Reset(0);
        EXPECT_NEAR(block.GetOutputValue(0), c.expected, c.tolerance) << c.counts;
    }
    // A channel that is no analog input reads 0 counts.
    ControllerImage image;
    CExecAnalogInput stray(0x603, 0, 100);
    stray.AttachImage(&image);
    stray.Step(0);
    EXPECT_NEAR(stray.GetOutputValue(0), -25.0f, 0.01f);
}

TEST(HardwareTerminals, AnalogOutputTruncatesAndSaturatesItsCount)
{
    struct Case
    {
        float x, zero, span;
        uint16_t counts;
    };
    // The count is linear in x: 0 gives 412 and 200 gives 3715, so 50, a quarter of the way, gives
    // 1238. A value beyond the span is not cut off at the span's end; only the 16-bit range limits
    // it. At about 16.5 counts per unit, -30 would come to about -83 and is therefore held at 0.
    const Case cases[] = {
        {50, 0, 100, 1238},    {-30, 0, 100, 0},  {200, 0, 100, 3715}, {0, 0, 100, 412},
        {1e9f, 0, 100, 65535}, {kNaN, 0, 100, 0}, {5, 5, 5, 0}, // no span: 0/0 is NaN and writes 0
        {6, 5, 5, 65535},                                       // no span: +inf saturates
    };
    for (const Case& c : cases) {
        ControllerImage image;
        CExecAnalogOutput block(0x701, c.zero, c.span);
        ExecValueCell in{c.x};
        block.ConnectInput(&in, 0);
        block.AttachImage(&image);
        block.Step(0);
        EXPECT_EQ(image.analogOut[1].load(), c.counts) << c.x;
        // The neighbouring channel must stay untouched, which shows that 0x701 addresses index 1
        // and nothing else was written there.
        EXPECT_EQ(image.analogOut[0].load(), 0);
    }
}

TEST(HardwareTerminals, DigitalInputsSwitchOnlyAfterTheHysteresis)
{
    // Both input types run through the same times. The high byte of the channel picks the array
    // and the low byte the index: 0x403 reads digitalIn[3] and 0x301 reads univDigIn[1].
    for (uint16_t type : {ExecType::kDigitalInput, ExecType::kUnivDigIn}) {
        const uint16_t channel = type == ExecType::kDigitalInput ? 0x403 : 0x301;
        ControllerImage image;
        auto& input = type == ExecType::kDigitalInput ? image.digitalIn[3] : image.univDigIn[1];
        CExecDigitalInput block(type, channel, 1.0f);
        block.AttachImage(&image);
        block.Reset(1000);
        EXPECT_EQ(block.GetOutputValue(0), 0.0f);

        // On for half a second, then off again: no change.
        input = 1;
        block.Step(1100);
        block.Step(1600);
        EXPECT_EQ(block.GetOutputValue(0), 0.0f);
        // Going off again before the second is over must cancel the running delay. If it kept
        // counting from 1100, the output would already be on at 2999, where it is still expected
        // to be 0.
        input = 0;
        block.Step(1700);
        EXPECT_EQ(block.GetLastRead(), kDigitalOff);
        // On for a full second: the output follows on the scan where 1,000 ms have passed.
        input = 1;
        block.Step(2000);
        block.Step(2999);
        EXPECT_EQ(block.GetOutputValue(0), 0.0f);
        block.Step(3000);
        EXPECT_EQ(block.GetOutputValue(0), 1.0f);
    }
    // Reset takes the terminal's state at once, without the delay.
    ControllerImage image;
    // A terminal counts as on for a nonzero reading, and the output is normalised: 7 gives 1.0,
    // not 7.0. With a hysteresis of 5 seconds, a 1.0 straight after Reset can only come from Reset
    // itself.
    image.digitalIn[0] = 7;
    CExecDigitalInput block(ExecType::kDigitalInput, 0x400, 5.0f);
    block.AttachImage(&image);
    block.Reset(0);
    EXPECT_EQ(block.GetOutputValue(0), 1.0f);
}

TEST(HardwareTerminals, OutputsAndRelaysFollowTheirInputAfterTheHysteresis)
{
    ControllerImage image;
    ExecValueCell in{0.0f};
    CExecRelay relay(0x202, 0.0f);
    CExecRelay slowRelay(0x203, 0.5f);
    CExecDigitalOutput output(0x501, 0.5f);
    CExecDigitalSink sink(0xFFFF, 0.5f);
    // The four blocks share one input cell, so a single assignment to it switches them all. Reset
    // runs while the cell is 0, which makes off the starting state from which the later change is
    // timed.
    for (CExecBlock* b : std::initializer_list<CExecBlock*>{&relay, &slowRelay, &output, &sink}) {
        b->ConnectInput(&in, 0);
        b->AttachImage(&image);
        b->Reset(0);
    }
    EXPECT_EQ(image.relay[2].load(), 0);
    EXPECT_EQ(image.digitalOut[1].load(), kDigitalOff); // written at reset
    in = 1.0f;
    relay.Step(100);
    EXPECT_EQ(image.relay[2].load(), 1); // hysteresis 0 follows on the same scan
    // The delay starts at the first Step that sees the new input, at 100, not when the cell was
    // changed. At 599 only 499 ms have passed; at 600 the half second is complete and the state
    // switches.
    for (uint32_t t : {100u, 599u}) {
        slowRelay.Step(t);
        output.Step(t);
        sink.Step(t);
    }
    EXPECT_EQ(image.relay[3].load(), 0);
    EXPECT_EQ(image.digitalOut[1].load(), kDigitalOff);
    EXPECT_FALSE(sink.GetSinkState());
    slowRelay.Step(600);
    output.Step(600);
    sink.Step(600);
    EXPECT_EQ(image.relay[3].load(), 1);
    EXPECT_EQ(image.digitalOut[1].load(), kDigitalOn);
    EXPECT_TRUE(sink.GetSinkState());

    // The relay is rewritten every scan; the digital output only when its state changes.
    image.relay[3] = 0;
    // Overwriting both image cells by hand makes a write visible: the relay's 1 comes back on the
    // next scan, while the 0 stays in the digital output because its block's state has not changed
    // since 600.
    image.digitalOut[1] = 0;
    slowRelay.Step(700);
    output.Step(700);
    EXPECT_EQ(image.relay[3].load(), 1);
    EXPECT_EQ(image.digitalOut[1].load(), 0);
}

TEST(HardwareTerminals, HysteresisTimerSurvivesAPause)
{
    // The clock counts up to 28,800,000 ms and starts again at 0. The pause from 28,799,600 to
    // 5,000 therefore lasts 400 + 5,000 = 5,400 ms. Before it 100 ms of the delay had run, so
    // 5,300 makes 400 ms and 5,900 makes 1,000 ms. Without the shift, the relay would already have
    // switched at 5,300.
    ControllerImage image;
    ExecValueCell in{0.0f};
    CExecRelay relay(0x200, 1.0f);
    relay.ConnectInput(&in, 0);
    relay.AttachImage(&image);
    relay.Reset(0);
    in = 1.0f;
    relay.Step(28'799'500);                 // the delay starts just before the clock wraps
    relay.ShiftTimeBase(28'799'600, 5'000); // paused for 5,400 ms
    relay.Step(5'300);                      // 400 ms of running time
    EXPECT_EQ(image.relay[0].load(), 0);
    relay.Step(5'900); // 1,000 ms of running time
    EXPECT_EQ(image.relay[0].load(), 1);
}

class BargraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Blocks redraw at the display tick, so this period decides which Step times in the tests
        // below can change the picture.
        image.displayUpdateMs = 100;
        block.SetScaling(0, 100);
        block.ConnectInput(&value, 1);
        block.AttachImage(&image);
    }
    // The block keeps a pointer to the image, so the image is declared first and is destroyed
    // after it.
    ControllerImage image;
    CExecBargraph block{0x801};
    ExecValueCell reference{0.0f}, value{0.0f}, blink{0.0f};
};

TEST_F(BargraphTest, DrawsRoundedLengthsAtTheDisplayTick)
{
    struct Case
    {
        float value;
        const char* lit;
    };
    // A scale of 0 to 100 spreads over 40 segments, 0.4 per unit, rounded to the nearest. 50
    // lights 20 segments, "0-19"; 1.2 gives 0.48 and stays dark; 1.3 gives 0.52 and lights one.
    // Values below zero and NaN light nothing, and values above the span light the full bar.
    const Case cases[] = {
        {50, "0-19"},    {1.2f, ""},       {-5, ""}, {1.3f, "0-0"},
        {100, "0-39"},   {637.5f, "0-39"}, // 255 segments' worth stays a full bar, not the blanking code
        {1e30f, "0-39"}, {kNaN, ""},
    };
    uint32_t t = 1000;
    block.Reset(t);
    for (const Case& c : cases) {
        value = c.value;
        t += 100;
        block.Step(t);
        EXPECT_EQ(LitRange(image, 1), c.lit) << c.value;
    }
    // Between two ticks nothing is redrawn.
    value = 50;
    // The last case left the bar dark at time t. Only 50 ms later the new value 50 must not be
    // drawn yet, because the period is 100 ms.
    block.Step(t + 50);
    EXPECT_EQ(LitRange(image, 1), "");
}

TEST_F(BargraphTest, UsesTheReferenceAndBlanksInTheDarkHalfOfABlink)
{
    SetBargraphAlignment(&image, 0x801, 8, 1);
    block.SetAlignment(1); // center
    block.ConnectInput(&reference, 0);
    // With centre alignment the bar for 25 no longer starts at segment 0 but lies around the
    // reference, giving 14 to 24. Inputs are numbered 0 for the reference, 1 for the value and 2
    // for the blink.
    reference = 50;
    value = 25;
    block.Reset(1000);
    EXPECT_EQ(LitRange(image, 1), "14-24");

    // The reset toggled the blink into its dark half; the next toggle (500 ms on) is bright.
    block.ConnectInput(&blink, 2);
    blink = 1.0f;
    block.Step(1250);
    EXPECT_EQ(LitRange(image, 1), "");
    WriteBargraph(&image, 0x801, 10, 0, 0);
    block.Step(1500); // bright: redrawn at the toggle
    EXPECT_EQ(LitRange(image, 1), "14-24");
    block.Step(2000); // dark: blanked
    EXPECT_EQ(LitRange(image, 1), "");

    // Without a value input the bargraph is left alone.
    block.ConnectInput(nullptr, 1);
    // With the blink off and the value input gone, the pattern is written by hand first. Comparing
    // it before and after the Step shows whether the block drew over it.
    blink = 0.0f;
    WriteBargraph(&image, 0x801, 10, 10, 20);
    const std::string before = LitRange(image, 1);
    block.Step(2500);
    EXPECT_EQ(LitRange(image, 1), before);

    // An alignment that does not fit the image's byte lights nothing rather than wrapping to 0.
    block.ConnectInput(&value, 1);
    block.SetAlignment(256);
    block.Reset(5000);
    EXPECT_EQ(image.bargraphAlign[1], 255);
    EXPECT_EQ(LitRange(image, 1), "");
}

TEST(HardwareDisplays, NumericDisplayShowsTheMovingAverage)
{
    ControllerImage image;
    image.displayUpdateMs = 100;
    CExecNumeric block(0x900);
    block.SetSampleCount(4);
    ExecValueCell in{0.0f};
    block.ConnectInput(&in, 0);
    block.AttachImage(&image);
    block.Reset(1000); // two steps at reset add two zero samples
    // Four samples make the window, and a window that is not yet full is divided by the samples it
    // holds: after the two zeros from Reset, 8 gives 8 / 3. The four digits are used up in full,
    // so the decimal point moves right as the number grows, from 2.667 to 16.00.
    EXPECT_EQ(image.numericRowOn[0].load(), 1);
    EXPECT_EQ(Digits(image, 0, 4), "128,0,0,0"); // 0.000
    in = 8.0f;
    block.Step(1100);                            // (0 + 0 + 8) / 3
    EXPECT_EQ(Digits(image, 0, 4), "130,6,6,7"); // 2.667
    in = 16.0f;
    block.Step(1200); // (0 + 0 + 8 + 16) / 4
    EXPECT_EQ(Digits(image, 0, 4), "134,0,0,0");
    in = 40.0f;
    block.Step(1300);                            // the first zero drops out: (0 + 8 + 16 + 40) / 4
    EXPECT_EQ(Digits(image, 0, 4), "1,134,0,0"); // 16.00
}

TEST(HardwareDisplays, NumericDisplayFormatsBlinksAndSurvivesAnEmptyWindow)
{
    ControllerImage image;
    image.displayUpdateMs = 100;
    CExecNumeric right(0x902);
    // A format of 4 is stored as 5, in the block and in the image. Rows are four digits apart, so
    // 0x902 starts at digit 8.
    right.SetFormat(4);
    ExecValueCell in{7.0f}, blink{0.0f};
    right.ConnectInput(&in, 0);
    right.AttachImage(&image);
    right.Reset(1000);
    EXPECT_EQ(right.GetFormat(), 5);
    EXPECT_EQ(image.numericFormat[2], 5);
    EXPECT_EQ(Digits(image, 8, 3), "15,15,7");

    // A window of no samples (only a damaged image holds one) shows the value itself.
    right.SetSampleCount(0);
    in = 9.0f;
    right.Step(1100);
    EXPECT_EQ(Digits(image, 8, 3), "15,15,9");

    right.ConnectInput(&blink, 1);
    blink = 1.0f;
    // Only 50 ms have passed since the last tick at 1100, so blanking does not wait for the 100 ms
    // display period. The blink turns every 500 ms from the reset at 1000: dark until 1500, then
    // bright.
    right.Step(1150); // still the dark half the reset toggled into
    EXPECT_EQ(Digits(image, 8, 3), "15,15,15");
    right.Step(1500); // bright half: shown at the toggle
    EXPECT_EQ(Digits(image, 8, 3), "15,15,9");
}

class AlphaNumericTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        block.SetLeadingText("T=");
        block.SetTrailingText("C");
        block.SetDigits(1);
        block.AttachImage(&image);
    }
    const DisplayMessage* Queued(size_t line = 1) const { return image.messageList[line].Head(); }

    // The image has to outlive the block, because a block being destroyed takes its queued message
    // off the image's list. Members are destroyed in reverse order, so the image comes first.
    ControllerImage image;
    CExecAlphaNumeric block{0xA01};
    ExecValueCell enable{1.0f}, number{21.46f};
};

TEST_F(AlphaNumericTest, ComposesItsMessageAndRetriggersWhenTheNumberChanges)
{
    block.ConnectInput(&number, 1);
    block.Reset(0);
    // An ASSERT rather than an EXPECT, because the lines below dereference the queued message.
    ASSERT_NE(Queued(), nullptr);
    EXPECT_EQ(*Queued()->text, "T=21.5C");
    EXPECT_EQ(Queued()->shownCount, 2u);
    EXPECT_EQ(Queued()->entryTimeMs, 2000u);
    EXPECT_EQ(Queued()->holdTimeMs, 5000u);
    EXPECT_EQ(Queued()->priority, 2);
    EXPECT_EQ(*Queued()->idCell, block.GetMessageId());
    EXPECT_NE(block.GetMessageId(), 0);

    *Queued()->retriggerFlag = false; // as the line driver leaves it
    number = 21.44f;
    block.Step(100);
    EXPECT_EQ(block.GetMessageText(), "T=21.4C");
    EXPECT_TRUE(block.GetRetriggerFlag());
    EXPECT_EQ(image.messageList[1].EntryCount(), 1); // re-composed in place, not queued again

    // Once the line has shown the number, changes wait for the next showing.
    *Queued()->shownFlag = true;
    number = 30.0f;
    block.Step(200);
    EXPECT_EQ(block.GetMessageText(), "T=21.4C");
}

TEST_F(AlphaNumericTest, HoldsAnyValueTheBlocksCanProduce)
{
    block.SetDigits(20);
    block.SetTrailingText(" units");
    number = 3.4e38f;
    block.ConnectInput(&number, 1);
    block.Reset(0);
    const std::string& text = block.GetMessageText();
    ASSERT_EQ(text.substr(0, 2), "T=");
    EXPECT_EQ(text.substr(text.size() - 6), " units");
    // Cuts off "T=" in front and " units" behind, 2 + 6 = 8 characters. The largest values have 39
    // digits before the point, so 20 decimals make 60. The number begins with 339 because the
    // float nearest to 3.4e38 lies slightly below it.
    const std::string digits = text.substr(2, text.size() - 8);
    EXPECT_EQ(digits.size(), 39u + 1u + 20u);
    EXPECT_EQ(digits.substr(0, 3), "339");
    for (float v : {-3.4e38f, std::numeric_limits<float>::infinity(), kNaN}) {
        std::string out;
        // A request for 65535 decimals must be limited too. With 20 decimals the negative value
        // needs 1 + 39 + 1 + 20 = 61 characters, which fits the bound of 62; infinity and NaN must
        // still give some text.
        CExecAlphaNumeric::Compose(out, "", v, 65535, "");
        EXPECT_FALSE(out.empty());
        EXPECT_LE(out.size(), 62u);
    }
}

TEST_F(AlphaNumericTest, EnableInputRemovesAndRequeuesTheMessage)
{
    block.ConnectInput(&enable, 0);
    block.Reset(0); // no number input: the leading text alone
    ASSERT_NE(Queued(), nullptr);
    EXPECT_EQ(*Queued()->text, "T=");
    // Without a number input there is nothing to re-compose, so the message carries no shown flag.
    // Code that walks the list has to expect a null pointer here.
    EXPECT_EQ(Queued()->shownFlag, nullptr);

    enable = 0.0f;
    block.Step(100);
    EXPECT_EQ(Queued(), nullptr);
    EXPECT_FALSE(block.IsQueued());
    enable = 1.0f;
    block.Step(200);
    ASSERT_NE(Queued(), nullptr);
    EXPECT_TRUE(block.IsQueued());
    EXPECT_NE(block.GetMessageId(), 0);

    // Another channel queues nothing; destruction takes a queued message away.
    {
        // The inner scope exists so that the destructor runs before the list is counted again.
        CExecAlphaNumeric other(0xA02);
        other.AttachImage(&image);
        other.Reset(0);
        EXPECT_EQ(image.messageList[2].EntryCount(), 1);
    }
    EXPECT_EQ(image.messageList[2].EntryCount(), 0);
    CExecAlphaNumeric stray(0x900);
    stray.AttachImage(&image);
    stray.Reset(0);
    EXPECT_TRUE(stray.IsQueued());
}

TEST_F(AlphaNumericTest, TimesAboveSixteenBitsAreClampedNotWrapped)
{
    // Cut to 16 bits, 70,000 would become 4,464 and 28,800,000 would become 29,696. Both are held
    // at 65,535 instead, the highest value that is still kept exactly.
    block.SetEntryTimeMs(70'000);
    block.SetHoldTimeMs(28'800'000);
    EXPECT_EQ(block.GetEntryTimeMs(), 65535);
    EXPECT_EQ(block.GetHoldTimeMs(), 65535);
    block.SetHoldTimeMs(65'535);
    EXPECT_EQ(block.GetHoldTimeMs(), 65535);
}

TEST_F(AlphaNumericTest, StreamFormDependsOnTheControllerVersion)
{
    block.SetPresentation(kPresentFade);
    block.SetRepeatCount(3);
    // The order of these fields is the stored format. The trailing text and the number of decimals
    // exist only in the newer form; the 102 form below leaves both out and keeps the rest in the
    // same order.
    const auto full = ByteBuilder()
                          .u16(0xA01)
                          .counted16("T=")
                          .counted16("C")
                          .u16(1)
                          .u16(10)
                          .u16(112)
                          .u16(130)
                          .u16(3)
                          .u16(2000)
                          .u16(5000)
                          .u16(2)
                          .bytes();
    EXPECT_EQ(WriteBlock(block, 30000), full);
    const auto old = ByteBuilder()
                         .u16(0xA01)
                         .counted16("T=")
                         .u16(10)
                         .u16(112)
                         .u16(130)
                         .u16(3)
                         .u16(2000)
                         .u16(5000)
                         .u16(2)
                         .bytes();
    EXPECT_EQ(WriteBlock(block, 102), old);
    // With 0 as the first argument the controller version decides: 102 has one input and 103 has
    // two. A first argument of 98 gives one input even for version 30000.
    EXPECT_EQ(block.GetStoredInputCount(0, 102), 1u);
    EXPECT_EQ(block.GetStoredInputCount(0, 103), 2u);
    EXPECT_EQ(block.GetStoredInputCount(98, 30000), 1u);

    CExecAlphaNumeric back;
    CArchive in(full);
    back.Read(in, 0, 30000);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.GetLeadingText(), "T=");
    EXPECT_EQ(back.GetTrailingText(), "C");
    EXPECT_EQ(back.GetDigits(), 1);
    EXPECT_EQ(WriteBlock(back, 30000), full);

    CExecAlphaNumeric older;
    // The text set here must not survive reading the old form. Fields absent from the stream are
    // given a definite value, so a reused block does not keep stale content.
    older.SetTrailingText("x");
    CArchive oldIn(old);
    older.Read(oldIn, 0, 102);
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(older.GetDigits(), 2);
    EXPECT_EQ(older.GetTrailingText(), "");
}

TEST(HardwareStreams, GoldenBytesAndRoundTrips)
{
    CExecAnalogInput ai(0x602, -10.0f, 90.0f);
    ai.SetInitialValue(1.5f, 0);
    CExecRelay relay(0x204, 2.5f);
    CExecBargraph bar(0x800);
    bar.SetAlignment(2);
    bar.SetBrightness(7);
    bar.SetScaling(5.0f, 15.0f);
    CExecNumeric numeric(0x901);
    numeric.SetFormat(3);
    numeric.SetBrightness(12);
    numeric.SetSampleCount(10);
    CExecResetCounter counter;
    counter.SetResetCount(-2);
    CExecLoopTime loop;
    loop.SetInitialValue(0.25f, 0);
    CExecAnalogOutput ao(0x701, 4.0f, 20.0f);
    CExecDigitalInput di(ExecType::kUnivDigIn, 0x301, 0.5f);
    di.SetInitialValue(1.0f, 0);
    CExecDigitalOutput dout(0x500, 1.25f);

    struct Case
    {
        const CExecBlock* block;
        std::vector<uint8_t> bytes;
    };
    // In these cases a block with an output stores its initial value first, and a block without
    // one starts with its channel. The reset count -2 is stored as 16-bit two's complement,
    // 0xFFFE.
    const Case cases[] = {
        {&ai, ByteBuilder().f32(1.5f).u16(0x602).f32(-10.0f).f32(90.0f).bytes()},
        {&relay, ByteBuilder().u16(0x204).f32(2.5f).bytes()},
        {&bar, ByteBuilder().u16(0x800).u16(2).u16(7).f32(5.0f).f32(15.0f).bytes()},
        {&numeric, ByteBuilder().u16(0x901).u16(3).u16(12).u16(10).bytes()},
        {&counter, ByteBuilder().f32(0.0f).u16(0xFFFE).bytes()},
        {&loop, ByteBuilder().f32(0.25f).bytes()},
        {&ao, ByteBuilder().u16(0x701).f32(4.0f).f32(20.0f).bytes()},
        {&di, ByteBuilder().f32(1.0f).u16(0x301).f32(0.5f).bytes()},
        {&dout, ByteBuilder().u16(0x500).f32(1.25f).bytes()},
    };
    CExecBlockFactory factory;
    RegisterHardwareBlocks(factory);
    for (const Case& c : cases) {
        EXPECT_EQ(WriteBlock(*c.block, 30000), c.bytes) << c.block->GetTypeCode();
        // The block is made from its type code alone and filled by Read. Writing it again must
        // give the same bytes, which catches a field that is read in the wrong order or dropped.
        // AtEnd catches one that is not read at all.
        auto back = factory.Create(c.block->GetTypeCode(), 0);
        ASSERT_NE(back, nullptr);
        CArchive in(c.bytes);
        back->Read(in, 0, 30000);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(WriteBlock(*back, 30000), c.bytes) << c.block->GetTypeCode();
    }
    // A damaged image cut short raises instead of reading past its end.
    const auto cut = ByteBuilder().u16(0x901).u16(3).bytes();
    CExecNumeric damaged;
    CArchive in(cut);
    EXPECT_THROW(damaged.Read(in, 0, 30000), CArchiveException);
}

TEST(HardwareStreams, FactoryMakesEveryTypeWithItsCounts)
{
    CExecBlockFactory factory;
    RegisterHardwareBlocks(factory);
    struct Case
    {
        uint16_t type;
        uint32_t in, out;
    };
    // Create is asked for four inputs throughout, yet only type 4098 takes the number; the other
    // types keep their own fixed count. A request of 1,000,000 is held at kMaxVariableInputs, so a
    // damaged count cannot size the block.
    const Case cases[] = {
        {4112, 0, 1}, {4113, 0, 1}, {4114, 0, 1}, {4115, 1, 0}, {4116, 1, 0}, {4117, 1, 0}, {4126, 1, 0},
        {4119, 3, 0}, {4120, 2, 0}, {4121, 2, 0}, {4123, 1, 0}, {4124, 0, 1}, {4125, 0, 1}, {4098, 4, 0},
    };
    for (const Case& c : cases) {
        auto block = factory.Create(c.type, 4);
        ASSERT_NE(block, nullptr) << c.type;
        EXPECT_EQ(block->GetTypeCode(), c.type);
        EXPECT_EQ(block->GetInputCount(), c.in) << c.type;
        EXPECT_EQ(block->GetOutputCount(), c.out) << c.type;
    }
    EXPECT_EQ(factory.Create(4098, 1'000'000)->GetInputCount(), kMaxVariableInputs);
}

TEST(SystemBlocks, LoopTimeAndResetCounter)
{
    CExecLoopTime loop;
    loop.SetInitialValue(0.1f, 0);
    // The output is the time since the last Step or Reset, in seconds. From 28,799,950 across the
    // wrap to 50 is 50 + 50 = 100 ms, or 0.1. The pause from 100 to 10,100 does not count, so the
    // last Step measures 50 ms before it and 200 ms after it, or 0.25.
    loop.Reset(28'799'950);
    EXPECT_EQ(loop.GetOutputValue(0), 0.0f); // Reset leaves the output alone
    loop.Step(50);                           // across the wrap
    EXPECT_FLOAT_EQ(loop.GetOutputValue(0), 0.1f);
    loop.ShiftTimeBase(100, 10'100);
    loop.Step(10'300);
    EXPECT_FLOAT_EQ(loop.GetOutputValue(0), 0.25f);

    CExecResetCounter counter;
    counter.SetResetCount(3);
    counter.Step(0);
    EXPECT_EQ(counter.GetOutputValue(0), 3.0f);
}

TEST(DisplayClockTest, OneClockPerImageTickingOncePerScanTime)
{
    ControllerImage a, b;
    auto clockA = CDisplayClock::ForImage(&a);
    EXPECT_EQ(CDisplayClock::ForImage(&a), clockA);
    EXPECT_NE(CDisplayClock::ForImage(&b), clockA);
    // Without an image there is nothing to share, so two calls give two separate clocks.
    EXPECT_NE(CDisplayClock::ForImage(nullptr), CDisplayClock::ForImage(nullptr));

    CDisplayClock& clock = *clockA;
    clock.SetPeriod(200);
    clock.Restart(1000);
    clock.Tick(1200);
    EXPECT_TRUE(clock.DisplayDue());
    clock.Tick(1200); // a second block of the same scan sees the same flags
    EXPECT_TRUE(clock.DisplayDue());
    // 1300 is only 100 ms after the tick at 1200, so the 200 ms period has not passed. The blink
    // runs on its own 500 ms, counted from the restart at 1000, and turns at 1500.
    clock.Tick(1300);
    EXPECT_FALSE(clock.DisplayDue());
    EXPECT_TRUE(clock.BlinkToggled() == false && clock.BlinkPhase() == false);
    clock.Tick(1500);
    EXPECT_TRUE(clock.BlinkToggled());
    EXPECT_TRUE(clock.BlinkPhase());

    // Every hardware block passes a resume on; the stamps move once.
    clock.ShiftTimeBase(1500, 4500);
    // The first call moves the stamps from 1500 to 4500. A second shift by the same 3,000 ms would
    // put them at 7500, so the repeated call has to be recognised and ignored.
    clock.ShiftTimeBase(1500, 4500);
    EXPECT_EQ(clock.BlinkStampMs(), 4500u);
    EXPECT_EQ(clock.DisplayStampMs(), 4500u);
}
} // namespace
