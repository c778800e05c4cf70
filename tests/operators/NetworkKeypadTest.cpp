// A constant and an A/M station in a processed schema, operated through the simulated front
// panel's keypad and menu machine as a simulation thread drives it.
#include "KeypadSimulationFixture.h"
#include "operators/DisplayNetBroadcast.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaProcessing.h"

#include <gtest/gtest.h>

namespace {

// Adds operators to the fixture's document by type code. A test places and links its operators
// first, then calls Start() for the running image, and from there drives that image with keys
// while the operators stay reachable for comparison.
class NetworkKeypad : public KeypadSimulationFixture
{
protected:
    // The cast to T is unchecked, so T has to fit the code. The document owns the operator once
    // AddObject takes it; the returned pointer is borrowed.
    template <class T> T* Add(int code, CPoint origin, uint32_t number = 0)
    {
        DisplayObjectCreateArgs args;
        args.number = number;
        std::unique_ptr<CDisplayObject> object = CreateDisplayObject(code, args);
        auto* op = static_cast<T*>(object->ToDisplayOperation());
        op->PlaceAt(origin);
        op->SetDocument(&m_doc);
        m_doc.AddObject(std::move(object));
        return op;
    }

    // A sink with one input and no output, so that the operator under test has a linked pin.
    CDisplayOperation* Sink(CPoint origin)
    {
        TestOperatorTraits traits;
        traits.inputs = 1;
        traits.outputs = 0;
        return static_cast<CDisplayOperation*>(m_doc.AddObject(MakeTestOperator(traits, origin)));
    }
};

TEST_F(NetworkKeypad, AConstantIsSetInTheSetMenuAndReadBack)
{
    auto* constant = Add<CDisplayConstant>(CDisplayAnalogK::kTypeCode, {100, 100});
    constant->SetValue(5.0f);
    PropertyList list = constant->BuildProperties();
    // Choice 1 puts the constant in the set menu, where RaiseFirstSetMenuEntry finds it later.
    FindProperty(list, "Front panel access")->ToObjPropCombo()->SetSelected(1);
    for (auto& p : list)
        p->SetApplied(true);
    ASSERT_EQ(constant->ApplyProperties(list), PropertyApplyResult::changed);
    ConnectOperators(m_doc, *constant, 0, *Sink({300, 100}), 0);

    CExecSchema& image = Start();
    ASSERT_EQ(image.GetConstantCount(), 1u);
    EXPECT_EQ(image.GetConstantValue(0), 5.0f);
    // Raising by 3 takes the value from 5 to 8, in the image and in the block's output alike.
    RaiseFirstSetMenuEntry(image, 3);
    EXPECT_EQ(image.GetConstantValue(0), 8.0f);
    EXPECT_EQ(constant->GetExecBlock()->GetOutputValue(0), 8.0f);

    // Carries the image's 8 back into the operator, which was given 5 before the start.
    m_doc.Processing().LoadSimMemory(image);
    EXPECT_EQ(constant->GetValue(), 8.0f);
}

TEST_F(NetworkKeypad, AnAMStationGoesToManualIsSteppedAndReturnsWithoutABump)
{
    auto* station = Add<CDisplayAM>(CDisplayAM::kTypeCode, {300, 100}, 1);
    auto* source = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 100}, 50.0f);
    ConnectOperators(m_doc, *source, 0, *station, 0);
    // Pins 1 and 2 stay unlinked in this schema, so they are hidden.
    station->Pins()[1].m_visible = 0;
    station->Pins()[2].m_visible = 0;
    ConnectOperators(m_doc, *station, 1, *Sink({500, 100}), 0);

    CExecSchema& image = Start();
    ASSERT_EQ(image.GetAMCount(), 1u);
    Hold(image, kKeyNone, 300);
    EXPECT_EQ(image.GetAMMode(0), kAuto);
    EXPECT_FLOAT_EQ(image.GetAMValue(0), 50.0f);

    Hold(image, kKeyAM, 300);
    Hold(image, kKeyNone, 300);
    ASSERT_EQ(image.GetAMMode(0), kManual);
    // This hold is one step of the manual value: 50 becomes 50.1.
    Hold(image, kKeyRight, 200);
    Hold(image, kKeyNone, 300);
    const float stepped = image.GetAMValue(0);
    EXPECT_NEAR(stepped, 50.1f, 1e-4f);
    EXPECT_FLOAT_EQ(station->GetExecBlock()->GetOutputValue(1), stepped);
    // Output 0 shows the mode, 1 while in manual, and output 1 carries the value.
    EXPECT_EQ(station->GetExecBlock()->GetOutputValue(0), 1.0f);

    Hold(image, kKeyAM, 300);
    Hold(image, kKeyNone, 300);
    ASSERT_EQ(image.GetAMMode(0), kAuto);
    // Back in auto the value returns to the automatic one gradually, then follows it.
    EXPECT_NEAR(image.GetAMValue(0), stepped, 0.05f);
    // The long idle hold lets the gradual return from 50.1 to the source's 50 finish.
    Hold(image, kKeyNone, 5000);
    EXPECT_FLOAT_EQ(image.GetAMValue(0), 50.0f);
}

} // namespace
