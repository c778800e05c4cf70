/*
 * Drives the SET and A/M menus of the front panel with a hand-set clock and checks their state
 * numbers and the texts queued on the three lines. KeypadRig builds the schema from short lists of
 * entries and runs one pass at a time: set the clock, set the key, update the text lines, run the
 * keys. Both menus advance in the same pass and share the lines, so one menu can move the other's
 * text. Tests either list exact times as rows or use Hold and Tap where only the sequence matters.
 * A state often lasts a single pass, so the number of passes is part of what is tested.
 */
#include "simulation/KeypadStateMachine.h"
#include "platform/ManualClockSource.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/TextLineDriver.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr uint8_t kNone = kKeyNone;
constexpr uint8_t kSet = kKeySet;
constexpr uint8_t kUp = kKeyUp;
constexpr uint8_t kDown = kKeyDown;
constexpr uint8_t kAM = kKeyAM;
constexpr uint8_t kLeft = kKeyLeft;
constexpr uint8_t kRight = kKeyRight;
constexpr uint8_t kBoth = kKeyUpDown;

// Access level 1 is an operator entry, visible from the start. Level 2 is an engineer entry,
// hidden until the higher level has been granted.
struct ConstantSpec
{
    std::string name;
    int accessLevel = 1;
    float value = 0.0f;
    int digits = 2;
};

struct AMSpec
{
    std::string name;
    bool manual = false;
    bool alphanumerics = false;
    bool locked = false;
};

// A compiled schema of test-side SET and A/M entries with a keypad state machine and the text-
// line driver, passed through the way the simulation thread does: text lines, then the keys.
class KeypadRig
{
public:
    // Without a password the engineer level is granted on request. Blocks belong to the schema
    // once added; the vectors keep plain pointers for the tests. ResetMenuStates has to come last,
    // because the start state depends on how many A/M entries there are and on their mode.
    KeypadRig(const std::vector<ConstantSpec>& constants, const std::vector<AMSpec>& amEntries,
              std::optional<std::string> password = std::nullopt)
        : m_scoped(m_clock), m_schema(8, 16)
    {
        ControllerImage& image = m_schema.Image();
        image.setActivationMs = 1000;
        image.setTimeoutMs = 5000;
        image.setRepeatDelayMs = 500;
        image.setRepeatMs = 100;
        image.amRepeatDelayMs = 500;
        image.amRepeatMs = 200;
        image.showAMState = 1;
        m_schema.SetConstantListSize(static_cast<uint32_t>(constants.size()));
        for (uint32_t i = 0; i < constants.size(); ++i) {
            auto* block = new CTestConstantBlock;
            block->m_name = constants[i].name;
            block->m_accessLevel = constants[i].accessLevel;
            block->m_digits = constants[i].digits;
            block->SetConstantValue(constants[i].value);
            m_schema.AddBlock(std::unique_ptr<CExecBlock>(block));
            m_schema.SetConstantEntry(block, i);
            m_constants.push_back(block);
        }
        m_schema.CountOperatorAccessConstants();
        m_schema.SetAMListSize(static_cast<uint32_t>(amEntries.size()));
        for (uint32_t i = 0; i < amEntries.size(); ++i) {
            auto* block = new CTestAMBlock;
            block->m_name = amEntries[i].name;
            block->m_useAlphanumerics = amEntries[i].alphanumerics;
            block->m_lockedInManual = amEntries[i].locked;
            block->m_digits = 1;
            block->SetAMMode(amEntries[i].manual ? kAMModeManual : kAMModeAuto);
            block->AttachImage(&image);
            m_schema.AddBlock(std::unique_ptr<CExecBlock>(block));
            m_schema.SetAMEntry(block, i);
            m_amEntries.push_back(block);
        }
        m_schema.SetEngineeringPassword(password);
        CKeypadStateMachine::ResetMenuStates(m_schema);
    }

    // Holds key for ms, one pass every 50 ms (the first at once).
    void Hold(uint8_t key, uint32_t ms)
    {
        // The first pass falls on the current time, so a hold of 1000 ms is 20 passes but spans
        // only 950 ms. That is still enough to open the SET menu, which needs 900. A change of key
        // happens without the clock moving.
        for (uint32_t t = 0; t < ms; t += 50)
            PassAt(m_clock.NowMs() + (t == 0 ? 0 : 50), key);
    }
    void Tap(uint8_t key)
    {
        Hold(key, 100);
        Hold(kNone, 100);
    }
    // The lines are updated before the keys run, so a text queued by a key in this pass can reach
    // the visible line in the next pass at the earliest.
    void PassAt(uint64_t ms, uint8_t key)
    {
        m_clock.SetMs(ms);
        Image().keyCode = key;
        m_driver.UpdateTextLines(&Image());
        m_keys.RunFrontPanelKeys(m_schema);
    }

    // The texts queued on a line, in list order, joined by '|'.
    std::string Queued(size_t line)
    {
        std::string out;
        for (const DisplayMessage* m = Image().messageList[line].Head(); m != nullptr; m = m->next)
            out += (out.empty() ? "" : "|") + *m->text;
        return out;
    }

    ControllerImage& Image() { return m_schema.Image(); }
    CExecSchema& Schema() { return m_schema; }
    CKeypadStateMachine& Keys() { return m_keys; }
    CManualClockSource& Clock() { return m_clock; }
    std::vector<CTestConstantBlock*> m_constants;
    std::vector<CTestAMBlock*> m_amEntries;

private:
    // Declared before m_scoped and m_schema, since the scoped source refers to it and the schema
    // is built while that source is installed.
    CManualClockSource m_clock{1000};
    CScopedClockSource m_scoped;
    CExecSchema m_schema;
    CTextLineDriver m_driver;
    CKeypadStateMachine m_keys;
};

// One row: the key held from a time on, and what must hold after that pass (nullptr: not checked).
struct Row
{
    uint32_t atMs;
    uint8_t key;
    uint8_t setState;
    uint8_t amState;
    const char* top;
    const char* middle;
    const char* bottom;
};

void RunRows(KeypadRig& rig, const std::vector<Row>& rows)
{
    // Row times count from the clock at the start, not from the row before. A row is one single
    // pass, so time between two rows goes by without any pass.
    const uint64_t base = rig.Clock().NowMs();
    for (const Row& row : rows) {
        SCOPED_TRACE("at " + std::to_string(row.atMs) + " ms, key " + std::to_string(row.key));
        rig.PassAt(base + row.atMs, row.key);
        EXPECT_EQ(rig.Image().setMenuState, row.setState);
        EXPECT_EQ(rig.Image().amMenuState, row.amState);
        if (row.top) {
            EXPECT_EQ(rig.Queued(0), row.top);
        }
        if (row.middle) {
            EXPECT_EQ(rig.Queued(1), row.middle);
        }
        if (row.bottom) {
            EXPECT_EQ(rig.Queued(2), row.bottom);
        }
    }
}

// Activation takes 1000 - 100 = 900 ms: pressed at 1000, the menu is still in state 2 at 1899 and
// in 3 at 1900. Up steps at once at 2100, and repeating begins only after 500 ms. From then on a
// step needs more than 100 ms since the last one: 2750 steps, 2800 is only 50 ms later and does
// not, 2900 steps again.
TEST(KeypadSetMenu, OneConstantOpensAdjustsRepeatsAndCloses)
{
    KeypadRig rig({{"K", 1, 5.0f, 2}}, {});
    RunRows(rig, {
                     {0, kNone, 1, 1, "", "", ""},
                     {100, kSet, 2, 1, "", "", ""},
                     {500, kNone, 1, 1, "", "", ""}, // a tap shorter than activation - 100 ms
                     {1000, kSet, 2, 1, "", "", ""},
                     {1899, kSet, 2, 1, "", "", ""},
                     {1900, kSet, 3, 1, "", "", ""},
                     {2000, kNone, 4, 1, "SET:K", "5.00", ""},
                     {2100, kUp, 4, 1, nullptr, "6.00", nullptr},
                     {2200, kUp, 4, 1, nullptr, "6.00", nullptr},
                     {2700, kUp, 4, 1, nullptr, "6.00", nullptr}, // repeating from now on
                     {2750, kUp, 4, 1, nullptr, "7.00", nullptr},
                     {2800, kUp, 4, 1, nullptr, "7.00", nullptr},
                     {2900, kUp, 4, 1, nullptr, "8.00", nullptr},
                     {3000, kNone, 4, 1, nullptr, "8.00", nullptr},
                     {3100, kDown, 4, 1, nullptr, "7.00", nullptr},
                     {3200, kBoth, 4, 1, nullptr, "7.00", nullptr}, // no engineer entries: no access change
                     {3300, kSet, 5, 1, nullptr, nullptr, nullptr},
                     {3400, kNone, 6, 1, nullptr, nullptr, nullptr},
                     {3500, kNone, 1, 1, "", "", ""},
                 });
    EXPECT_FLOAT_EQ(rig.m_constants[0]->GetConstantValue(), 7.0f);
}

TEST(KeypadSetMenu, ValueReachesTheMiddleTextLine)
{
    KeypadRig rig({{"", 1, 5.0f, 2}}, {});
    // Holding the key for less than the activation time would leave the menu closed. The longer
    // release afterwards gives the driver time to bring the queued texts onto the lines, where the
    // four characters of the value are centred in eight.
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 400);
    EXPECT_EQ(rig.Queued(0), "SET MENU"); // an entry without a label
    EXPECT_EQ(rig.Image().GetTextLine(1), "  5.00  ");
    EXPECT_EQ(rig.Image().GetTextLine(0), "SET MENU");
}

TEST(KeypadSetMenu, ClosesAfterTheTimeoutWithoutAKey)
{
    KeypadRig rig({{"K", 1, 5.0f, 2}}, {});
    rig.Hold(kSet, 1000);
    // The 20 passes of the first hold end at 1950. This one ends at 6400, 4,450 ms later, and the
    // menu is still open. The next one ends at 7050, which is 5,100 ms and past the time-out of
    // 5,000.
    rig.Hold(kNone, 4500);
    EXPECT_EQ(rig.Image().setMenuState, 4); // up to 5,000 ms after the last activity
    rig.Hold(kNone, 700);
    EXPECT_EQ(rig.Image().setMenuState, 1);
    EXPECT_EQ(rig.Queued(0), "");
    EXPECT_EQ(rig.Queued(1), "");
}

TEST(KeypadSetMenu, ListSkipsEngineerEntriesAtOperatorLevel)
{
    // Two operator entries open a list instead of going straight to a value. Moving through it
    // goes O1, O2, exit item and round again, in both directions, and passes over E1 and E2. SET
    // on an entry opens its value, a second SET returns to the same place in the list, and SET on
    // the exit item closes the menu.
    KeypadRig rig({{"E1", 2}, {"O1", 1}, {"E2", 2}, {"O2", 1, 3.0f, 0}}, {});
    RunRows(rig, {
                     {0, kSet, 14, 1, nullptr, nullptr, nullptr},
                     {900, kSet, 15, 1, nullptr, nullptr, nullptr},
                     {1000, kNone, 16, 1, "SET MENU", "O1", ""},
                     {1100, kDown, 16, 1, nullptr, "O2", nullptr},
                     {1200, kNone, 16, 1, nullptr, "O2", nullptr},
                     {1300, kDown, 16, 1, nullptr, "Press SET to exit set mode", nullptr},
                     {1400, kNone, 16, 1, nullptr, nullptr, nullptr},
                     {1500, kDown, 16, 1, nullptr, "O1", nullptr}, // past the exit item: the first again
                     {1600, kNone, 16, 1, nullptr, nullptr, nullptr},
                     {1700, kUp, 16, 1, nullptr, "Press SET to exit set mode", nullptr},
                     {1800, kNone, 16, 1, nullptr, nullptr, nullptr},
                     {1900, kUp, 16, 1, nullptr, "O2", nullptr}, // up from the exit item: the last allowed
                     {2000, kSet, 3, 1, nullptr, nullptr, nullptr},
                     {2100, kNone, 4, 1, "SET:O2", "3", nullptr},
                     {2200, kSet, 15, 1, nullptr, nullptr, nullptr},
                     {2300, kNone, 16, 1, "SET MENU", "O2", nullptr},
                     {2400, kUp, 16, 1, nullptr, "O1", nullptr},
                     {2500, kNone, 16, 1, nullptr, nullptr, nullptr},
                     {2600, kUp, 16, 1, nullptr, "Press SET to exit set mode", nullptr},
                     {2700, kSet, 5, 1, nullptr, nullptr, nullptr},
                     {2800, kNone, 6, 1, nullptr, nullptr, nullptr},
                     {2900, kNone, 1, 1, "", "", ""},
                 });
}

TEST(KeypadSetMenu, PasswordTemplateWrapsAndNeedsSixCharacters)
{
    // Only engineer entries: the SET key leads to the password at once.
    KeypadRig rig({{"E1", 2, 1.0f}, {"E2", 2, 2.0f}}, {}, std::string("@~!AAA"));
    // No operator entry exists, so there is nothing to show at level 1 and a short press is
    // enough; the 900 ms do not apply here.
    rig.Hold(kSet, 100);
    EXPECT_EQ(rig.Image().setMenuState, 24);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().setMenuState, 25);
    EXPECT_EQ(rig.Queued(0), "PASSWORD");
    EXPECT_EQ(rig.Queued(1), "A     ");

    rig.Tap(kDown); // A - 1 = '@' (64)
    EXPECT_EQ(rig.Keys().GetPasswordText(), "@     ");
    rig.Tap(kSet);
    EXPECT_EQ(rig.Keys().GetPasswordPosition(), 1);
    EXPECT_EQ(rig.Queued(1), "@A    ");
    // Characters run from 33 to 126 in a ring. 'A' is 65, so 32 steps down reach 33, and one more
    // goes round to 126.
    for (int i = 0; i < 32; ++i)
        rig.Tap(kDown); // 'A' down to '!' (33)
    EXPECT_EQ(rig.Keys().GetPasswordText()[1], '!');
    rig.Tap(kDown); // 33 wraps to 126
    EXPECT_EQ(rig.Keys().GetPasswordText()[1], '~');
    rig.Tap(kSet);
    // Held: one step, then after 500 ms a step each time more than 100 ms have passed (every
    // third pass of 50 ms).
    rig.Hold(kUp, 1100);
    // One step at the press plus four repeats, 150 ms apart, give 'A' + 5 = 70. From there 56
    // single steps reach 126.
    EXPECT_EQ(rig.Keys().GetPasswordText()[2], 'A' + 5);
    rig.Hold(kNone, 100);
    for (int i = 0; i < 56; ++i)
        rig.Tap(kUp); // up to '~' (126)
    EXPECT_EQ(rig.Keys().GetPasswordText()[2], '~');
    rig.Tap(kUp); // 126 wraps to 33
    EXPECT_EQ(rig.Keys().GetPasswordText()[2], '!');
    for (int i = 0; i < 3; ++i)
        rig.Tap(kSet); // positions 3 to 5 keep their A
    EXPECT_EQ(rig.Keys().GetPasswordPosition(), 5);
    EXPECT_EQ(rig.Image().setMenuState, 25);
    EXPECT_EQ(rig.Image().setAccessLevel, 1);
    // Split into a press and one single pass so that the state directly after the release can be
    // seen. That pass checks the password and enters 15; the next pass already moves on to 16.
    rig.Hold(kSet, 50); // the sixth press submits on release
    rig.PassAt(rig.Clock().NowMs() + 50, kNone);
    EXPECT_EQ(rig.Image().setAccessLevel, 2);
    EXPECT_EQ(rig.Image().setMenuState, 15);
    EXPECT_EQ(rig.Queued(1), "Password Accepted");
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().setMenuState, 16);
    // The confirmation stays queued while the list entry is added behind it, so the line has two
    // messages for a while.
    EXPECT_EQ(rig.Queued(1), "Password Accepted|E1");
}

TEST(KeypadSetMenu, WrongPasswordIsRejectedAndAccessChangesBack)
{
    KeypadRig rig({{"O1", 1, 4.0f}, {"E1", 2, 2.0f}}, {}, std::string("BAAAAA"));
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 100); // the one operator entry is open
    EXPECT_EQ(rig.Image().setMenuState, 4);
    EXPECT_EQ(rig.Queued(0), "SET:O1");
    rig.Hold(kBoth, 100);
    EXPECT_EQ(rig.Image().setMenuState, 23);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().setMenuState, 25);
    // Five presses move through the positions and the sixth submits. The first character was never
    // changed from its A, so the text differs from the password and the level stays at 1.
    for (int i = 0; i < 6; ++i)
        rig.Tap(kSet); // AAAAAA
    EXPECT_EQ(rig.Image().setAccessLevel, 1);
    // Only the first 17 characters are compared, the length of the message itself, because other
    // texts may be queued behind it.
    EXPECT_EQ(rig.Queued(1).substr(0, 17), "Password Rejected");
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().setMenuState, 4); // back to the one operator entry
    EXPECT_EQ(rig.Keys().GetSetIndex(), 0);

    // The time-out also ends a password entry.
    rig.Hold(kBoth, 100);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().setMenuState, 25);
    rig.Hold(kNone, 5200);
    EXPECT_EQ(rig.Image().setMenuState, 1);
    EXPECT_EQ(rig.Queued(0), "");
}

TEST(KeypadSetMenu, WithoutPasswordEngineerLevelIsGrantedAndDroppedAgain)
{
    KeypadRig rig({{"O1", 1, 4.0f}, {"E1", 2, 2.0f}}, {});
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 100);
    rig.Hold(kBoth, 100);
    // 150 ms are three passes, and each pass moves the menu by one state, so it has already gone
    // on from 15 to 16 when it is checked. Two entries are visible at the new level, hence the
    // list.
    rig.Hold(kNone, 150); // 23 -> 24 -> 15 (two entries now)
    EXPECT_EQ(rig.Image().setAccessLevel, 2);
    EXPECT_EQ(rig.Image().setMenuState, 16);
    rig.Tap(kDown);
    EXPECT_EQ(rig.Queued(1), "E1");
    rig.Hold(kBoth, 100);
    // The same key pair at engineer level drops back to operator level and closes the menu, rather
    // than returning to the entry that was open.
    rig.Hold(kNone, 150); // 23 -> 5 -> 6 -> 1
    EXPECT_EQ(rig.Image().setAccessLevel, 1);
    EXPECT_EQ(rig.Image().setMenuState, 1);
}

TEST(KeypadSetMenu, BuffersHoldTwentyDigitsOfTheLargestValue)
{
    EXPECT_EQ(CKeypadStateMachine::FormatFixed(5.0f, 2), "5.00");
    // -1.25 is exact in binary and lies halfway between -1.2 and -1.3; the tie goes to the even
    // digit.
    EXPECT_EQ(CKeypadStateMachine::FormatFixed(-1.25f, 1), "-1.2");
    const std::string big = CKeypadStateMachine::FormatFixed(3.4e38f, 20);
    EXPECT_EQ(big.size(), 39u + 1u + 20u);
    // 500 decimals are held at 20, which makes 1 + 1 + 20 = 22 characters. A negative number of
    // decimals counts as none.
    EXPECT_EQ(CKeypadStateMachine::FormatFixed(1.0f, 500).size(), 22u); // held at 20 digits
    EXPECT_EQ(CKeypadStateMachine::FormatFixed(1.0f, -3), "1");

    KeypadRig rig({{"K", 1, 0.0f, 20}}, {});
    // The minimum is lowered first so that the value set next lies inside the entry's range.
    rig.m_constants[0]->m_minimum = -3.4e38f;
    rig.m_constants[0]->SetConstantValue(-3.0e38f);
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Queued(1), CKeypadStateMachine::FormatFixed(-3.0e38f, 20));
}

TEST(KeypadSetMenu, DigitalEntryShowsItsStateLabels)
{
    KeypadRig rig({{"D", 1, 0.0f}}, {});
    // A digital entry shows its state label instead of a number, and one step up switches it on.
    rig.m_constants[0]->m_digital = true;
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Queued(1), "OFF");
    rig.Tap(kUp);
    EXPECT_EQ(rig.Queued(1), "ON");
}

// With a single entry, A/M acts on release: even after 1,800 ms of holding, the top line still
// says AUTO. In manual, right and left step by 0.5. Pressed at 2300, right starts to repeat at
// 2850 and steps again at 3100, more than 200 ms later. Switching straight from right to left does
// nothing until a pass without a key has released the first one.
TEST(KeypadAMMenu, OneEntrySwitchesToManualOnReleaseAndBack)
{
    KeypadRig rig({}, {{"AM", false, true}});
    RunRows(rig, {
                     {0, kNone, 1, 11, "AUTO", "", ""}, // started in AUTO
                     {100, kNone, 1, 1, "AUTO", "", ""},
                     {200, kAM, 1, 7, nullptr, nullptr, nullptr},
                     {300, kAM, 1, 8, nullptr, nullptr, nullptr},
                     {2000, kAM, 1, 8, "AUTO", nullptr, nullptr}, // nothing until released
                     {2100, kNone, 1, 9, "MANUAL", "", ""},
                     {2200, kNone, 1, 9, "MANUAL", "0.0", ""},
                     {2300, kRight, 1, 9, nullptr, "0.5", nullptr},
                     {2400, kRight, 1, 9, nullptr, "0.5", nullptr},
                     {2850, kRight, 1, 9, nullptr, "0.5", nullptr}, // repeating from now on
                     {3100, kRight, 1, 9, nullptr, "1.0", nullptr},
                     {3200, kLeft, 1, 9, nullptr, "1.0", nullptr}, // right is still held in the key state
                     {3300, kNone, 1, 9, nullptr, nullptr, nullptr},
                     {3400, kLeft, 1, 9, nullptr, "0.5", nullptr},
                     {3500, kAM, 1, 10, nullptr, nullptr, nullptr},
                     {3600, kNone, 1, 11, "AUTO", "", ""},
                     {3700, kNone, 1, 1, "AUTO", "", ""},
                 });
    EXPECT_EQ(rig.m_amEntries[0]->GetAMMode(), kAMModeAuto);
}

TEST(KeypadAMMenu, LockedEntryStaysInManual)
{
    KeypadRig rig({}, {{"AM", true, false, true}});
    // A single entry that starts in manual begins in 12 and reaches the adjusting state 9 on the
    // next pass. When it is locked, A/M must leave both the state and the mode as they are.
    EXPECT_EQ(rig.Image().amMenuState, 12);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().amMenuState, 9);
    EXPECT_EQ(rig.Queued(0), "MANUAL");
    rig.Tap(kAM);
    EXPECT_EQ(rig.Image().amMenuState, 9);
    EXPECT_EQ(rig.m_amEntries[0]->GetAMMode(), kAMModeManual);
}

TEST(KeypadAMMenu, MenuOfSeveralEntriesChoosesSwitchesAndExits)
{
    // Left goes forward and right goes back through Pump, Valve and the exit item. On an AUTO
    // entry the press itself switches to manual, seen at 1400 before the release. On a MANUAL
    // entry the length of the press decides: at 4000 exactly 2,000 ms have passed and nothing
    // changes, at 4001 it goes to AUTO.
    KeypadRig rig({}, {{"Pump", false}, {"Valve", false}});
    RunRows(rig, {
                     {0, kNone, 1, 22, "AUTO", "", ""},
                     {100, kNone, 1, 1, "AUTO", "", ""},
                     {200, kAM, 1, 17, nullptr, nullptr, nullptr},
                     {300, kAM, 1, 18, nullptr, nullptr, nullptr},
                     {400, kNone, 1, 19, "A/M MENU|AUTO", "Pump - AUTO", ""},
                     {500, kLeft, 1, 19, nullptr, "Valve - AUTO", nullptr},
                     {600, kNone, 1, 19, nullptr, nullptr, nullptr},
                     {700, kLeft, 1, 19, nullptr, "Press A/M to exit A/M MENU mode", nullptr},
                     {800, kNone, 1, 19, nullptr, nullptr, nullptr},
                     {900, kLeft, 1, 19, nullptr, "Pump - AUTO", nullptr},
                     {1000, kNone, 1, 19, nullptr, nullptr, nullptr},
                     {1100, kRight, 1, 19, nullptr, "Press A/M to exit A/M MENU mode", nullptr},
                     {1200, kNone, 1, 19, nullptr, nullptr, nullptr},
                     {1300, kRight, 1, 19, nullptr, "Valve - AUTO", nullptr}, // before -1: the last
                     {1400, kAM, 1, 7, nullptr, "Valve - MANUAL", nullptr},
                     {1500, kAM, 1, 8, nullptr, nullptr, nullptr},
                     {1600, kNone, 1, 9, "A/M MENU|MANUAL", nullptr, nullptr},
                     {1700, kAM, 1, 17, nullptr, nullptr, nullptr},
                     {1800, kAM, 1, 18, nullptr, nullptr, nullptr},
                     {1900, kNone, 1, 19, nullptr, "Valve - MANUAL", nullptr},
                     // Held 2.5 s on a MANUAL entry: switched to AUTO once 2,001 ms have passed.
                     {2000, kAM, 1, 20, nullptr, nullptr, nullptr},
                     {4000, kAM, 1, 20, nullptr, "Valve - MANUAL", nullptr},
                     {4001, kAM, 1, 20, nullptr, "Valve - AUTO", nullptr},
                     {4500, kNone, 1, 19, nullptr, nullptr, nullptr},
                     {4600, kLeft, 1, 19, nullptr, "Press A/M to exit A/M MENU mode", nullptr},
                     {4700, kAM, 1, 21, nullptr, nullptr, nullptr},
                     {4800, kNone, 1, 22, "AUTO", "", ""},
                     {4900, kNone, 1, 1, nullptr, nullptr, nullptr},
                 });
    EXPECT_EQ(rig.m_amEntries[1]->GetAMMode(), kAMModeAuto);
}

TEST(KeypadAMMenu, ShortPressOnAManualEntryAdjustsIt)
{
    KeypadRig rig({}, {{"Pump", true, true}, {"Valve", false}});
    rig.Hold(kNone, 100); // summary: MIXED
    EXPECT_EQ(rig.Queued(0), "MIXED");
    rig.Hold(kAM, 150);
    rig.Hold(kNone, 50);
    EXPECT_EQ(rig.Image().amMenuState, 19);
    // Half a second stays below the 2,000 ms that would switch the entry to AUTO, so the release
    // opens it for adjusting instead.
    rig.Hold(kAM, 500);
    EXPECT_EQ(rig.Image().amMenuState, 20);
    rig.Hold(kNone, 150);
    EXPECT_EQ(rig.Image().amMenuState, 9);
    rig.Tap(kRight);
    EXPECT_FLOAT_EQ(rig.m_amEntries[0]->GetAMValue(), 0.5f);
    EXPECT_EQ(rig.Queued(1), "0.5");
}

TEST(KeypadAMMenu, RemoteRequestsAreApplied)
{
    KeypadRig one({}, {{"AM", false}});
    one.Hold(kNone, 100);
    // The request only sets a mark: amChanged becomes 1 and the mode is changed by the next key
    // passes, which also clear the mark. The top bit asks for manual, and 0 asks for automatic.
    one.m_amEntries[0]->ApplyRemoteChange(0x8000); // MANUAL wanted
    EXPECT_EQ(one.Image().amChanged.load(), 1);
    one.Hold(kNone, 150);
    EXPECT_EQ(one.Image().amMenuState, 9);
    EXPECT_EQ(one.Image().amChanged.load(), 0);
    EXPECT_EQ(one.m_amEntries[0]->GetAMMode(), kAMModeManual);
    one.m_amEntries[0]->ApplyRemoteChange(0); // AUTO wanted
    one.Hold(kNone, 150);
    EXPECT_EQ(one.Image().amMenuState, 1);
    EXPECT_EQ(one.m_amEntries[0]->GetAMMode(), kAMModeAuto);

    KeypadRig several({}, {{"A", false}, {"B", false, false, true}});
    several.Hold(kNone, 100);
    // With several entries a remote request changes the one entry and leaves the menu closed. The
    // other entry is still in AUTO, so the summary reads MIXED.
    several.m_amEntries[0]->ApplyRemoteChange(0x8000);
    several.Hold(kNone, 150);
    EXPECT_EQ(several.m_amEntries[0]->GetAMMode(), kAMModeManual);
    EXPECT_EQ(several.m_amEntries[0]->GetAMModeNotice(), 0);
    EXPECT_EQ(several.Queued(0), "MIXED");
}

TEST(KeypadBothMenus, SetMenuShowsTheManualStateOnTheBottomLine)
{
    KeypadRig rig({{"K", 1, 2.0f, 1}}, {{"AM", true, true}});
    rig.Hold(kNone, 100); // 12 -> 9
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 100);
    EXPECT_EQ(rig.Image().setMenuState, 4);
    EXPECT_EQ(rig.Queued(2), "M:0.0");
    // Right belongs to the A/M entry even while the SET menu is open: the constant stays at 2.0
    // and the manual value goes up by one step. That value moves to the bottom line with "M:" in
    // front because the middle line is taken by the constant.
    rig.Tap(kRight); // the manual value now goes to the bottom line
    EXPECT_EQ(rig.Queued(2), "M:0.5");
    EXPECT_EQ(rig.Queued(1), "2.0");
    rig.Hold(kSet, 100);
    rig.Hold(kNone, 150);
    EXPECT_EQ(rig.Image().setMenuState, 1);
    EXPECT_EQ(rig.Queued(2), "");
    EXPECT_EQ(rig.Queued(1), "0.5"); // the manual value returns to the middle line
}

TEST(KeypadStates, StartStatesFollowTheAMList)
{
    struct Case
    {
        std::vector<AMSpec> entries;
        uint8_t state;
    };
    // No entry starts closed in 1, one manual entry in 12, one automatic entry in 13, and more
    // than one in 21 whatever their modes.
    const Case cases[] = {
        {{}, 1},
        {{{"A", true}}, 12},
        {{{"A", false}}, 13},
        {{{"A", false}, {"B", true}}, 21},
    };
    for (const Case& c : cases) {
        KeypadRig rig({}, c.entries);
        // Puts the menu into an open list at engineer level first, so that the reset has something
        // to undo.
        rig.Image().setMenuState = 16;
        rig.Image().setAccessLevel = 2;
        CKeypadStateMachine::ResetMenuStates(rig.Schema());
        EXPECT_EQ(rig.Image().amMenuState, c.state);
        EXPECT_EQ(rig.Image().setMenuState, 1);
        EXPECT_EQ(rig.Image().setAccessLevel, 1);
    }
    std::string text;
    // The name is cut after 15 characters and the mode is kept whole, so a long name cannot push
    // the mode out of the text.
    CKeypadStateMachine::FormatAMEntryText(text, "A very long station name", kAMModeManual);
    EXPECT_EQ(text, "A very long sta - MANUAL");
}

TEST(KeypadStates, ReleasingTakesTheMessagesOffTheLines)
{
    KeypadRig rig({{"K", 1, 5.0f}}, {});
    rig.Hold(kSet, 1000);
    rig.Hold(kNone, 100);
    ASSERT_EQ(rig.Queued(0), "SET:K");
    rig.Keys().ReleaseMessages();
    EXPECT_EQ(rig.Queued(0), "");
    EXPECT_EQ(rig.Queued(1), "");
}
} // namespace
