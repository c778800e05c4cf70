/*
 * Checks what a text line driver draws on a panel image of three eight-character lines, with time
 * moved by hand so that each step, hold and blink falls on a known millisecond. The fixture owns
 * the clock, the image and the driver. A test queues a message through Queue, lets Tick service
 * the lines, advances the clock and reads text, brightness and state back from the image. Queued
 * messages refer to the test's own texts, id cells and flags, so a test can change a text under a
 * queued message or watch a flag being written.
 */
#include "platform/ManualClockSource.h"
#include "platform/MillisecondClock.h"
#include "simulation/ControllerImage.h"
#include "simulation/TextLineDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kBlankLine(8, ' ');

// The defaults give a steady, left-justified text that appears whole on its first service, is held
// for 100 ms and comes back endlessly, so a test sets just the fields it is about.
struct MessageSettings
{
    uint8_t justification = kJustifyLeft;
    uint8_t presentation = kPresentSteady;
    uint32_t entryTimeMs = 0;
    uint32_t holdTimeMs = 100;
    uint8_t repeatCount = kRepeatEndless;
    uint8_t priority = 2;
    uint8_t brightness = 10;
    uint32_t shownCount = 0;
    bool* shownFlag = nullptr;
    bool* retriggerFlag = nullptr;
};

class TextLineDriverTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetPanelImage(&m_image); }

    // Queues text on a line (0 top, 1 middle, 2 bottom) with an id cell of the test's.
    void Queue(size_t line, const std::string* text, const MessageSettings& settings, uint8_t* cell)
    {
        // The true argument makes the cell name the entry, which is what lets a test remove the
        // message later through the same cell. Text and flags go in as pointers and must stay
        // alive while the message is queued.
        m_image.messageList[line].AddMessage(cell, true, text, settings.entryTimeMs, settings.justification,
                                             settings.presentation, settings.holdTimeMs, settings.repeatCount,
                                             settings.priority, settings.brightness, settings.shownCount,
                                             settings.shownFlag, settings.retriggerFlag);
    }

    // Three passes: every line is serviced once, the middle line first.
    void Tick()
    {
        for (int i = 0; i < 3; ++i)
            m_driver.UpdateTextLines(&m_image);
    }

    // Runs ticks stepMs apart and records the middle line after each, without repeats.
    std::vector<std::string> MiddleFrames(int ticks, uint32_t stepMs)
    {
        std::vector<std::string> frames;
        for (int i = 0; i < ticks; ++i) {
            Tick();
            const std::string line = m_image.GetTextLine(1);
            // Only neighbouring duplicates are dropped: a text that leaves the line and comes back
            // is recorded again, which the turn-taking test relies on.
            if (frames.empty() || frames.back() != line)
                frames.push_back(line);
            // The clock also moves after the last tick, so on return it stands one step past the
            // last recorded frame.
            m_clock.AdvanceMs(stepMs);
        }
        return frames;
    }

    uint8_t MiddleBrightness() const { return m_image.lineState[1].brightness; }

    CManualClockSource m_clock{1'000};
    // Takes the clock by its constructor, so it must be declared after m_clock; members are
    // destroyed in reverse order, which ends its use before the clock goes.
    CScopedClockSource m_useClock{m_clock};
    ControllerImage m_image;
    CTextLineDriver m_driver;
};

TEST_F(TextLineDriverTest, ShiftsALeftJustifiedTextInOneCharacterPerStep)
{
    const std::string text = "ABC";
    uint8_t cell = 0;
    MessageSettings settings;
    settings.entryTimeMs = 800; // 8 steps of 100 ms: the text and five blanks
    // The 14 ticks reach 1,300 ms, so after 800 ms of entry the hold is still running when the
    // state is checked below.
    settings.holdTimeMs = 2'000;
    settings.brightness = 9;
    Queue(1, &text, settings, &cell);

    EXPECT_EQ(MiddleFrames(14, 100),
              (std::vector<std::string>{"        ", "       A", "      AB", "     ABC", "    ABC ",
                                        "   ABC  ", "  ABC   ", " ABC    ", "ABC     "}));
    EXPECT_EQ(MiddleBrightness(), 9);
    EXPECT_EQ(m_image.lineState[1].state, 2); // holding
    EXPECT_EQ(m_image.GetTextLine(0), kBlankLine);
    EXPECT_EQ(m_image.GetTextLine(2), kBlankLine);
}

TEST_F(TextLineDriverTest, ImmediateTextsByJustification)
{
    struct Case
    {
        std::string text;
        uint8_t justification;
        std::string line;
        int entriesLeft;
    };
    const Case cases[] = {
        {"HI", kJustifyLeft, "HI      ", 1},
        {"HI", kJustifyCenter, "   HI   ", 1},
        {"HI", kJustifyRight, "      HI", 1},
        {"ABCDEFGHIJ", kJustifyLeft, "CDEFGHIJ", 1}, // longer texts run through
        {"ABCDEFGHI", kJustifyCenter, "BCDEFGHI", 1},
        {"a\x01\xE9", kJustifyLeft, "a??     ", 1}, // outside the character set
        {"", kJustifyCenter, "        ", 1},        // shows as four blanks
        {"", kJustifyRight, "XXXXXXXX", 0},         // removed without being shown
    };
    for (const Case& c : cases) {
        ControllerImage& image = m_image;
        // The entry left by the previous case still points at a cell whose scope has ended, so the
        // list is emptied before anything else touches it.
        image.messageList[1].Clear();
        image.lineState[1] = TextLineState{};
        // The filler tells a line drawn blank from one that was not drawn at all, which is the
        // difference between the last two cases.
        image.SetTextLine(1, "XXXXXXXX");
        uint8_t cell = 0;
        MessageSettings settings;
        settings.justification = c.justification;
        Queue(1, &c.text, settings, &cell);
        m_driver.Reset();
        m_driver.UpdateTextLines(&image);
        EXPECT_EQ(image.GetTextLine(1), c.line) << c.text << " " << int(c.justification);
        EXPECT_EQ(image.messageList[1].EntryCount(), c.entriesLeft) << c.text;
        if (c.entriesLeft == 0) {
            // A message dropped without being shown still gives its id back and zeroes the
            // caller's cell.
            EXPECT_EQ(cell, 0);
        }
    }
}

TEST_F(TextLineDriverTest, AMessageShownOnceLeavesAfterItsHold)
{
    const std::string text = "ONCE";
    uint8_t cell = 0;
    MessageSettings settings;
    settings.justification = kJustifyCenter;
    settings.holdTimeMs = 200;
    settings.repeatCount = 0;
    Queue(1, &text, settings, &cell);
    Tick();
    EXPECT_EQ(m_image.GetTextLine(1), "  ONCE  ");
    m_clock.AdvanceMs(200);
    // The hold ends only when more than 200 ms have passed: at exactly 200 the text stays, at 201
    // it goes.
    Tick(); // not more than the hold yet
    EXPECT_EQ(m_image.GetTextLine(1), "  ONCE  ");
    m_clock.AdvanceMs(1);
    Tick();
    EXPECT_EQ(m_image.GetTextLine(1), kBlankLine);
    EXPECT_EQ(m_image.messageList[1].EntryCount(), 0);
    EXPECT_EQ(cell, 0);
}

TEST_F(TextLineDriverTest, TopPriorityMessagesTakeTurnsAndLowerOnesWait)
{
    const std::string one = "ONE", two = "TWO", low = "LOW";
    uint8_t cells[3] = {};
    MessageSettings settings;
    settings.priority = 3;
    Queue(1, &one, settings, &cells[0]);
    Queue(1, &two, settings, &cells[1]);
    settings.priority = 1;
    Queue(1, &low, settings, &cells[2]);

    std::vector<std::string> shown;
    // A step of 150 ms is longer than the 100 ms hold, so each hold is over by the next tick. The
    // 16 ticks give eight turns, two ticks for each message.
    for (const std::string& frame : MiddleFrames(16, 150))
        if (frame != kBlankLine)
            shown.push_back(frame);
    EXPECT_EQ(shown, (std::vector<std::string>{"ONE     ", "TWO     ", "ONE     ", "TWO     ", "ONE     ",
                                               "TWO     ", "ONE     ", "TWO     "}));
}

TEST_F(TextLineDriverTest, StaticTextIsRedrawnOnlyWhenRetriggeredOrLongIdle)
{
    std::string text = "AAA";
    uint8_t cell = 0;
    Queue(1, &text, MessageSettings{}, &cell);
    Tick();
    EXPECT_EQ(m_image.GetTextLine(1), "AAA     ");

    // Without a retrigger flag the owner's change waits until the line has been idle long.
    text = "BBB";
    // The sole endless message stays current without marking the list as changed, so 3,000 ms of
    // ticks pass without a redraw.
    EXPECT_EQ(MiddleFrames(20, 150), std::vector<std::string>{"AAA     "});
    m_clock.AdvanceMs(65'500);
    MiddleFrames(3, 150);
    EXPECT_EQ(m_image.GetTextLine(1), "BBB     ");

    // With one, the change shows at the end of the current hold, and the driver clears the flag.
    m_image.messageList[1].RemoveMessage(&cell);
    bool retrigger = true;
    text = "CCC";
    MessageSettings settings;
    settings.retriggerFlag = &retrigger;
    Queue(1, &text, settings, &cell);
    MiddleFrames(3, 150);
    EXPECT_EQ(m_image.GetTextLine(1), "CCC     ");
    EXPECT_FALSE(retrigger);
    text = "DDD";
    EXPECT_EQ(MiddleFrames(6, 150), std::vector<std::string>{"CCC     "});
    retrigger = true;
    MiddleFrames(4, 150);
    EXPECT_EQ(m_image.GetTextLine(1), "DDD     ");
    EXPECT_FALSE(retrigger);
}

TEST_F(TextLineDriverTest, ShownFlagIsSetOnceTheLeadingCharactersAreIn)
{
    const std::string text = "T=21.5C";
    uint8_t cell = 0;
    // Starts as true so that the clearing at the message start can be seen.
    bool shown = true;
    MessageSettings settings;
    settings.entryTimeMs = 800;
    settings.shownCount = 2;
    settings.shownFlag = &shown;
    Queue(1, &text, settings, &cell);
    Tick();
    EXPECT_FALSE(shown); // cleared when the message starts
    m_clock.AdvanceMs(100);
    Tick();
    m_clock.AdvanceMs(100);
    Tick();
    // Two characters are in, as many as shownCount asks for, yet the flag is still false; it turns
    // true with the next step, when the third one enters.
    EXPECT_EQ(m_image.GetTextLine(1), "      T=");
    EXPECT_FALSE(shown);
    m_clock.AdvanceMs(100);
    Tick();
    EXPECT_EQ(m_image.GetTextLine(1), "     T=2");
    EXPECT_TRUE(shown);
}

TEST_F(TextLineDriverTest, FlashFollowsTheBlinkPhase)
{
    const std::string text = "FLASH";
    uint8_t cell = 0;
    MessageSettings settings;
    settings.presentation = kPresentFlash;
    settings.brightness = 12;
    // Far longer than the 2,000 ms the loop covers, so the end of the hold cannot disturb the
    // brightness.
    settings.holdTimeMs = 100'000;
    Queue(1, &text, settings, &cell);
    Tick();
    int toggles = 0;
    bool phase = m_driver.IsBlinkOn();
    for (int i = 0; i < 20; ++i) {
        m_clock.AdvanceMs(100);
        Tick();
        // Flashing switches only the brightness between 12 and 0; the text stays on the line
        // throughout, as the check after the loop confirms.
        EXPECT_EQ(MiddleBrightness(), m_driver.IsBlinkOn() ? 12 : 0);
        toggles += m_driver.IsBlinkOn() != phase;
        phase = m_driver.IsBlinkOn();
    }
    EXPECT_EQ(m_image.GetTextLine(1), "FLASH   ");
    // The phase toggles once more than 300 ms have passed: every 400 ms at 100 ms steps.
    EXPECT_EQ(toggles, 5);
}

TEST_F(TextLineDriverTest, FadeRisesHoldsAndFallsOverTheMessageTime)
{
    const std::string text = "FADE";
    uint8_t cell = 0;
    MessageSettings settings;
    settings.presentation = kPresentFade;
    settings.brightness = 10;
    settings.holdTimeMs = 1'000;
    Queue(1, &text, settings, &cell);
    // Taken before the first tick; the clock does not move during a tick, so this is also the
    // moment the message starts.
    const uint64_t start = m_clock.NowMs();
    Tick();
    EXPECT_EQ(MiddleBrightness(), 0); // drawn dark; the fade takes over

    struct Case
    {
        uint32_t sinceStartMs;
        uint8_t brightness;
    };
    // c = 10 x ms x 2.5 / 1000: up to 10 it is c, to 14 it is 10, to 24 it is 24 - c.
    const Case cases[] = {{100, 2}, {399, 9}, {400, 10}, {500, 10}, {599, 10}, {700, 7}, {900, 2}, {999, 0}};
    for (const Case& c : cases) {
        m_clock.SetMs(start + c.sinceStartMs);
        Tick();
        EXPECT_EQ(MiddleBrightness(), c.brightness) << c.sinceStartMs;
    }
}

TEST_F(TextLineDriverTest, FadeWithoutAnyTimeStaysDefined)
{
    const std::string text = "X";
    uint8_t cell = 0;
    MessageSettings settings;
    settings.presentation = kPresentFade;
    // With no entry time either, the message time that scales the fade is zero; the brightness
    // must then stay at 0 on every tick.
    settings.holdTimeMs = 0;
    Queue(1, &text, settings, &cell);
    for (int i = 0; i < 6; ++i) {
        Tick();
        EXPECT_EQ(MiddleBrightness(), 0);
        m_clock.AdvanceMs(1);
    }
    EXPECT_EQ(m_image.GetTextLine(1), "X       ");
}

TEST_F(TextLineDriverTest, AHigherPriorityArrivalClearsTheLineAndStartsAtOnce)
{
    const std::string slow = "SLOW", urgent = "NEW";
    uint8_t cells[2] = {};
    MessageSettings settings;
    settings.entryTimeMs = 800;
    settings.priority = 1;
    Queue(1, &slow, settings, &cells[0]);
    // The ticks at 0, 100, 200 and 300 ms give a blank line and then one, two and three
    // characters, so SLOW is interrupted in the middle of its entry.
    MiddleFrames(4, 100);
    EXPECT_EQ(m_image.GetTextLine(1), "     SLO");

    settings.entryTimeMs = 0;
    settings.priority = 3;
    Queue(1, &urgent, settings, &cells[1]);
    Tick();
    EXPECT_EQ(m_image.GetTextLine(1), "NEW     ");

    // Removing it brings the lower one back from its start.
    m_image.messageList[1].RemoveMessage(&cells[1]);
    Tick();
    EXPECT_EQ(m_image.GetTextLine(1), kBlankLine);
    // The first of these ticks runs at the same time as the one above, so the blank line is
    // recorded once more before S enters. SLOW still steps every 100 ms, although settings was
    // changed after it was queued.
    EXPECT_EQ(MiddleFrames(3, 100), (std::vector<std::string>{kBlankLine, "       S", "      SL"}));
}

TEST_F(TextLineDriverTest, LinesAreServicedInTurnPerSimulation)
{
    const std::string top = "TOP", middle = "MID", bottom = "BOT";
    uint8_t cells[3] = {};
    Queue(0, &top, MessageSettings{}, &cells[0]);
    Queue(1, &middle, MessageSettings{}, &cells[1]);
    Queue(2, &bottom, MessageSettings{}, &cells[2]);

    // A second simulation with its own image and driver does not move this one's turn.
    ControllerImage otherImage;
    CTextLineDriver otherDriver;
    // Two passes would leave a shared turn on the top line; the first expected row shows that this
    // driver still begins with the middle one.
    otherDriver.UpdateTextLines(&otherImage);
    otherDriver.UpdateTextLines(&otherImage);

    const std::vector<std::string> expected[] = {
        {kBlankLine, "MID     ", kBlankLine},
        {kBlankLine, "MID     ", "BOT     "},
        {"TOP     ", "MID     ", "BOT     "},
    };
    for (const auto& lines : expected) {
        // One pass instead of Tick, so each row shows the effect of a single line's service:
        // middle, bottom, then top.
        m_driver.UpdateTextLines(&m_image);
        EXPECT_EQ((std::vector<std::string>{m_image.GetTextLine(0), m_image.GetTextLine(1),
                                            m_image.GetTextLine(2)}),
                  lines);
    }
    m_driver.UpdateTextLines(nullptr); // no image: nothing happens
}

} // namespace
