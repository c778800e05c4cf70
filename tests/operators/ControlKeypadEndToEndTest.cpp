// The controller operators in a processed schema, operated through the simulated front panel's
// keypad and menu machine as a simulation thread drives it.
#include "KeypadSimulationFixture.h"
#include "operators/DisplayPIDBase.h"
#include "operators/DisplaySetpointTrack.h"
#include "schema/SchemaProcessing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ControlKeypadEndToEnd = KeypadSimulationFixture;

TEST_F(ControlKeypadEndToEnd, PidIsSwitchedToManualSteppedWithKeyRepeatAndBackWithoutABump)
{
    auto* pi = AddPlacedOperator<CDisplayPIControl>(m_doc, CPoint{300, 100});
    auto* sp = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 20}, 50.0f);
    auto* pv = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 120}, 50.0f);
    auto* gain = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 220}, 2.0f);
    auto* reset = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 320}, 1.0f);
    ConnectOperators(m_doc, *sp, 0, *pi, 0);
    ConnectOperators(m_doc, *pv, 0, *pi, 1);
    ConnectOperators(m_doc, *gain, 0, *pi, 2);
    ConnectOperators(m_doc, *reset, 0, *pi, 4); // the rate-time input is hidden and stays open
    CExecSchema& image = Start(m_doc);
    ASSERT_EQ(image.GetAMCount(), 1u);
    EXPECT_EQ(image.GetAMMode(0), kAuto);

    Hold(image, kKeyNone, 300);
    Hold(image, kKeyAM, 300);
    Hold(image, kKeyNone, 300);
    ASSERT_EQ(image.GetAMMode(0), kManual);
    EXPECT_EQ(image.GetAMValue(0), 0.0f);

    // One step at the press, then one per repeat once the repeat delay has passed.
    Hold(image, kKeyRight, 200);
    EXPECT_EQ(image.GetAMValue(0), 1.0f);
    Hold(image, kKeyRight, 4000);
    Hold(image, kKeyNone, 300);
    const float manual = image.GetAMValue(0);
    EXPECT_GT(manual, 5.0f);
    EXPECT_EQ(manual, std::floor(manual)); // whole increments of 1
    EXPECT_EQ(pi->GetExecBlock()->GetOutputValue(0), manual);

    Hold(image, kKeyAM, 300);
    Hold(image, kKeyNone, 300);
    ASSERT_EQ(image.GetAMMode(0), kAuto);
    Hold(image, kKeyNone, 1000);
    // No error: the integral was kept so that automatic control takes over at the manual output.
    EXPECT_NEAR(pi->GetExecBlock()->GetOutputValue(0), manual, 1e-3f * manual);
}

TEST_F(ControlKeypadEndToEnd, SetPointChangedInTheSetMenuIsReadBackByTheSimulatorMemoryLoad)
{
    auto* track = AddPlacedOperator<CDisplaySetpointTrack>(m_doc, CPoint{300, 100});
    track->SetFields({.initialValue = 5.0f,
                      .access = 1,
                      .minimum = 0.0f,
                      .maximum = 100.0f,
                      .increment = 1.0f,
                      .digits = 2});
    auto* value = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 20}, 20.0f);
    auto* command = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 120}, 0.0f, SIGNAL_DIGITAL);
    ConnectOperators(m_doc, *value, 0, *track, 0);
    ConnectOperators(m_doc, *command, 0, *track, 1);
    CExecSchema& image = Start(m_doc);
    ASSERT_EQ(image.GetConstantCount(), 1u);
    EXPECT_EQ(image.GetConstantAccessLevel(0), 1);
    EXPECT_EQ(image.GetConstantValue(0), 5.0f);

    RaiseFirstSetMenuEntry(image, 3);
    EXPECT_EQ(image.GetConstantValue(0), 8.0f);
    EXPECT_EQ(track->GetExecBlock()->GetInitialValue(0), 8.0f);

    // Loading the simulator memory takes the block's set point back into the operator.
    m_doc.Processing().LoadSimMemory(image);
    EXPECT_EQ(track->GetFields().initialValue, 8.0f);

    // Another image's value is set into the block first.
    CSchemaDoc other;
    auto* otherTrack = AddPlacedOperator<CDisplaySetpointTrack>(other, CPoint{300, 100});
    otherTrack->SetFields([&] {
        auto f = track->GetFields();
        f.initialValue = 42.0f;
        return f;
    }());
    ConnectOperators(other, *AddPlacedOperator<CTestSourceOperator>(other, CPoint{20, 20}, 0.0f), 0,
                     *otherTrack, 0);
    ConnectOperators(other,
                     *AddPlacedOperator<CTestSourceOperator>(other, CPoint{20, 120}, 0.0f, SIGNAL_DIGITAL), 0,
                     *otherTrack, 1);
    ASSERT_TRUE(other.ProcessSchema(nullptr));
    other.GetExecSchema()->Start();
    m_doc.Processing().LoadSimMemory(*other.GetExecSchema());
    EXPECT_EQ(image.GetConstantValue(0), 42.0f);
    EXPECT_EQ(track->GetFields().initialValue, 42.0f);
}

} // namespace
