// The front panel's keypad on the real constant and A/M station blocks: the SET menu sets a
// constant, which then publishes; the A/M menu takes a station to manual, steps it, and back.
#include "platform/ManualClockSource.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"
#include "simulation/NetworkCoding.h"
#include "simulation/SimulatedBroadcastTable.h"
#include "simulation/TextLineDriver.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a schema with one constant and one A/M station and drives them as the panel would.
// AddBlock takes ownership of a block and returns the raw pointer kept here, so these pointers are
// valid only as long as m_schema.
class KeypadOnNetworkBlocks : public ::testing::Test
{
protected:
    KeypadOnNetworkBlocks()
    {
        ControllerImage& image = m_schema.Image();
        image.setActivationMs = 1000;
        image.setTimeoutMs = 5000;
        image.setRepeatDelayMs = 500;
        image.setRepeatMs = 100;
        image.amRepeatDelayMs = 500;
        image.amRepeatMs = 200;
        image.showAMState = 1;
        image.loopTimeMs = 50;
        m_automatic = static_cast<CTestSourceBlock*>(m_schema.AddBlock(std::make_unique<CTestSourceBlock>()));
        m_automatic->SetValue(50.0f);
        auto constant = std::make_unique<CExecConstant>();
        constant->SetName("K");
        constant->SetAccessLevel(1);
        constant->SetRange(0.0f, 10.0f);
        constant->SetIncrement(1.0f);
        constant->SetDigits(2);
        constant->SetInitialValue(5.0f, 0);
        constant->SetNetworkEnabled(true);
        constant->SetSignalName("Keypad.K");
        m_constant = static_cast<CExecConstant*>(m_schema.AddBlock(std::move(constant)));
        auto am = std::make_unique<CExecAM>();
        am->SetName("AM");
        am->SetIncrement(0.5f);
        am->SetDigits(1);
        am->SetUseAlphanumerics(true);
        // The station's automatic value comes from the test source, which lets a test change it
        // while the station is in manual.
        am->ConnectInput(m_automatic->GetOutputCell(0), 0);
        m_am = static_cast<CExecAM*>(m_schema.AddBlock(std::move(am)));
        m_schema.SetConstantListSize(1);
        m_schema.SetConstantEntry(m_constant, 0);
        m_schema.CountOperatorAccessConstants();
        m_schema.SetAMListSize(1);
        m_schema.SetAMEntry(m_am, 0);
        TheSimulatedBroadcastTable().Add("Keypad.K");
        m_schema.Start();
        CKeypadStateMachine::ResetMenuStates(m_schema);
    }
    // The broadcast table is shared by the whole process. Removing the signal keeps one test's
    // value from reaching the next.
    ~KeypadOnNetworkBlocks() override { TheSimulatedBroadcastTable().Remove("Keypad.K"); }

    // One turn of the simulation thread with the key held: a scan, the text lines, the keys.
    void Hold(uint8_t key, uint32_t ms)
    {
        // A hold of 1000 ms is 20 turns. The key is written anew on each turn, and the scan comes
        // first, so the keys act on values just calculated.
        for (uint32_t t = 0; t < ms; t += 50) {
            m_schema.Image().keyCode = key;
            m_schema.Step();
            m_driver.UpdateTextLines(&m_schema.Image());
            m_keys.RunFrontPanelKeys(m_schema);
        }
    }

    // The order of these members matters: the clock must exist before it is installed, and it must
    // be installed before the schema is built and stay so until the schema is gone.
    CManualClockSource m_clock{1000};
    CScopedClockSource m_scoped{m_clock};
    CExecSchema m_schema{8, 4};
    CTextLineDriver m_driver;
    CKeypadStateMachine m_keys;
    CTestSourceBlock* m_automatic = nullptr;
    CExecConstant* m_constant = nullptr;
    CExecAM* m_am = nullptr;
};

TEST_F(KeypadOnNetworkBlocks, ConstantSetInTheSetMenuIsKeptAndPublished)
{
    Hold(kKeyNone, 100);
    Hold(kKeySet, 1000);
    Hold(kKeyNone, 200);
    ASSERT_EQ(m_schema.Image().setMenuState, 4);
    // A press of 100 ms is shorter than the repeat delay of 500 ms and so makes one step. Two
    // presses take the constant from 5 to 7, and the initial value follows it.
    Hold(kKeyUp, 100);
    Hold(kKeyNone, 100);
    Hold(kKeyUp, 100);
    Hold(kKeyNone, 100);
    EXPECT_FLOAT_EQ(m_constant->GetConstantValue(), 7.0f);
    EXPECT_FLOAT_EQ(m_constant->GetInitialValue(0), 7.0f);
    for (int i = 0; i < 5; ++i) { // the top of the range holds
        Hold(kKeyUp, 100);
        Hold(kKeyNone, 100);
    }
    EXPECT_FLOAT_EQ(m_constant->GetConstantValue(), 10.0f);
    uint16_t code = 0;
    ASSERT_TRUE(TheSimulatedBroadcastTable().GetValue("Keypad.K", code));
    // 10 is the top of the range 0 to 10, so it is published as the full 16-bit code.
    EXPECT_EQ(code, 65535);
}

TEST_F(KeypadOnNetworkBlocks, AMStationToManualSteppedAndBack)
{
    Hold(kKeyNone, 100);
    EXPECT_FLOAT_EQ(m_am->GetAMValue(), 50.0f);
    Hold(kKeyAM, 1900);
    Hold(kKeyNone, 200);
    ASSERT_EQ(m_am->GetAMMode(), kAMModeManual);
    Hold(kKeyRight, 100);
    Hold(kKeyNone, 100);
    EXPECT_FLOAT_EQ(m_am->GetAMValue(), 50.5f);
    // The source changes while the station is in manual. The value must stay at 50.5, the 50 taken
    // over plus one step of 0.5, and jump to 20 only after the return to automatic.
    m_automatic->SetValue(20.0f);
    Hold(kKeyNone, 100);
    EXPECT_FLOAT_EQ(m_am->GetAMValue(), 50.5f) << "manual holds its value";
    Hold(kKeyAM, 100);
    Hold(kKeyNone, 200);
    EXPECT_EQ(m_am->GetAMMode(), kAMModeAuto);
    EXPECT_FLOAT_EQ(m_am->GetAMValue(), 20.0f) << "without bumpless transfer it follows at once";
}

} // namespace
