/*
 * Checks the PID, PI, PD, external-feedback, lead-lag and set-point tracking operators, from their
 * pins and dialogs through to the blocks they create for simulation. Placed builds an operator at
 * a known point, ApplyWith drives its dialog controls, Store writes it to an archive and
 * ExpectPins compares its pins with a table. Expected values are literal pixels, message ids,
 * listing lines and bytes, so a change in layout, wording or stored order fails here. Tests that
 * create operators by type code call RegisterAllOperators first, while those using Placed
 * construct the class directly. Refused input is observed through a RecordingReporter created
 * before the properties are applied.
 */
#include "operators/ControlOperatorTable.h"
#include "operators/DisplayLeadLag.h"
#include "operators/DisplayPIDBase.h"
#include "operators/DisplayPIDwExternalFeedback.h"
#include "operators/DisplaySetpointTrack.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "simulation/ExecLeadLag.h"
#include "simulation/ExecPIDControl.h"
#include "simulation/ExecPIDwExternalFeedback.h"
#include "simulation/ExecSetpointTrack.h"
#include "support/ByteBuilder.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The default origin of (100, 100) is the base of the literal pin coordinates in the tests below,
// so changing it breaks those tables.
template <class T> std::unique_ptr<T> Placed(CPoint origin = {100, 100})
{
    auto op = std::make_unique<T>();
    op->PlaceAt(origin);
    return op;
}

// Sets the named controls, marks every control applied as the dialog's OK does, and applies.
PropertyApplyResult ApplyWith(CDisplayOperation& op,
                              const std::vector<std::pair<std::string, double>>& values)
{
    // The controls are edited in this list and reach the operator through ApplyProperties at the
    // end, so a test can set several values before any check runs.
    PropertyList list = op.BuildProperties();
    for (const auto& [label, value] : values) {
        // Labels are looked up by their exact text. A misspelt one fails the expectation and is
        // skipped, so the remaining values are still set and no null control is used.
        CObjectProperty* control = FindProperty(list, label);
        EXPECT_NE(control, nullptr) << label;
        if (control == nullptr)
            continue;
        // The kind of control decides how the double is used: an edit field takes it as it is, a
        // check box and a combo box take it cut to an integer. So 1 ticks a box, and 2 selects the
        // entry with index 2.
        if (auto* number = control->ToObjPropEditNum())
            number->SetValue(value);
        else if (auto* check = control->ToObjPropBool())
            check->SetValue(static_cast<int>(value));
        else if (auto* choice = control->ToObjPropCombo())
            choice->SetSelected(static_cast<int>(value));
    }
    // Controls that were not typed into are marked as well, so their present values are applied
    // along with the typed ones.
    for (auto& control : list)
        control->SetApplied(true);
    return op.ApplyProperties(list);
}

// The labels come back in list order, so comparing two results checks the order of the dialog as
// well as its contents.
std::vector<std::string> Labels(const CDisplayOperation& op)
{
    std::vector<std::string> labels;
    for (const auto& control : op.BuildProperties())
        labels.push_back(control->GetLabel());
    return labels;
}

// The operator is taken by non-const reference because the same Serialize call both stores and
// loads, depending on the archive. The schema number has to be set before it, since the layout
// depends on it.
std::vector<uint8_t> Store(CDisplayOperation& op)
{
    CArchive out;
    out.SetObjectSchema(212);
    op.Serialize(out);
    return out.Buffer();
}

// One expected pin. Visibility defaults to true, so a table row spells out position, side and
// signal and mentions the flag just for a hidden pin.
struct PinAt
{
    int32_t x, y;
    uint16_t side, signal;
    bool visible = true;
};

void ExpectPins(const CDisplayOperation& op, const std::vector<PinAt>& expected)
{
    // A wrong count leaves this helper before the loop can index past the shorter list. It returns
    // from the helper alone, so the calling test carries on with its next statement.
    ASSERT_EQ(op.Pins().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const PinRecord& pin = op.Pins()[i];
        SCOPED_TRACE("pin " + std::to_string(i));
        EXPECT_EQ(pin.m_x, expected[i].x);
        EXPECT_EQ(pin.m_y, expected[i].y);
        EXPECT_EQ(pin.m_side, expected[i].side);
        EXPECT_EQ(pin.m_signalType, expected[i].signal);
        EXPECT_EQ(pin.IsVisible(), expected[i].visible);
        // The direction is not in the table but follows from the index: the first GetInputCount
        // pins must be inputs and the rest outputs. A new input therefore has to be inserted
        // before the outputs.
        EXPECT_EQ(pin.m_direction, i < static_cast<size_t>(op.GetInputCount()) ? PIN_INPUT : PIN_OUTPUT);
    }
}

constexpr uint16_t L = SIDE_LEFT, R = SIDE_RIGHT, B = SIDE_BOTTOM, A = SIGNAL_ANALOG, D = SIGNAL_DIGITAL;

TEST(ControlOperators, RowsGiveNamesSizesVersionsAndHelp)
{
    // Another test here registers the operators too and both can run in one process, so a repeated
    // call has to leave the factory usable.
    RegisterAllOperators();
    struct Row
    {
        int code;
        const char* name;
        int version, memory, help, lines;
        const char* defaultName;
    } rows[] = {
        {8224, "PID Controller", 102, 32, 182, 14, "PID Block"},
        {8225, "PI Controller", 102, 32, 181, 12, "PI Block"},
        {8226, "PD Controller", 102, 32, 180, 14, "PD Block"},
        {8229, "PID w/External Feedback", 104, 22, 183, 7, "PID Block"},
        {8227, "Lead-Lag Controller", 104, 23, 155, 4, ""},
        {8228, "Set-Point Tracking", 100, 4, 200, 7, "Set Point"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        auto object = CreateDisplayObject(row.code, {});
        // A code the factory does not know would leave nothing to call ToDisplayOperation on, so
        // the test stops here instead of dereferencing null.
        ASSERT_NE(object, nullptr);
        CDisplayOperation* op = object->ToDisplayOperation();
        EXPECT_EQ(op->GetTypeName(), row.name);
        EXPECT_EQ(op->GetRequiredVersion(), row.version);
        EXPECT_EQ(op->GetMemorySize(), row.memory);
        EXPECT_EQ(op->GetHelpContextId(), row.help);
        // The line count is asked for before the operator is placed and compared with the real
        // listing afterwards. The two are separate answers, so adding a listing line means
        // changing the count as well.
        EXPECT_EQ(op->GetListingLineCount(), row.lines);
        EXPECT_EQ(op->GetName(), row.defaultName);
        op->PlaceAt({0, 0});
        EXPECT_EQ(static_cast<int>(op->GetPropertyListing().size()), row.lines);
    }
}

TEST(ControlOperators, PidPinsStandAtTheirOffsetsAndMirror)
{
    // Body 60 x 40 at (100, 100); bounds 90..170 x 100..150.
    auto pid = Placed<CDisplayPIDControl>();
    // The pins stand just inside the bounds: left ones at 90 + 2 = 92, right ones at 170 - 3 =
    // 167, bottom ones at 150 - 3 = 147. The index order matters, because the other tests address
    // pins by it.
    const std::vector<PinAt> placed = {{92, 126, L, A},  {92, 110, L, A},  {110, 147, B, A}, {130, 147, B, A},
                                       {150, 147, B, A}, {167, 110, R, A}, {167, 126, R, D}};
    ExpectPins(*pid, placed);
    EXPECT_EQ(pid->GetBoundingRect(), (CRect{90, 100, 170, 150}));
    // Mirroring keeps each pin's index, signal and height and changes its side and x. Left and
    // right trade 92 for 167, and the bottom row is reflected about its middle at 130, so 110
    // becomes 150 while 130 stays.
    pid->RotatePins();
    EXPECT_TRUE(pid->IsFlipped());
    ExpectPins(*pid, {{167, 126, R, A},
                      {167, 110, R, A},
                      {150, 147, B, A},
                      {130, 147, B, A},
                      {110, 147, B, A},
                      {92, 110, L, A},
                      {92, 126, L, D}});
    // A second turn has to restore the exact coordinates. The insets of 2 and 3 pixels differ, so
    // a plain reflection that ignored them would drift by a pixel.
    pid->RotatePins();
    EXPECT_FALSE(pid->IsFlipped());
    ExpectPins(*pid, placed);

    // The PI hides the rate time, the PD the reset time.
    auto pi = Placed<CDisplayPIControl>();
    // A hidden pin stays in the array, so index 3 and index 4 mean the same input in all three
    // classes.
    EXPECT_FALSE(pi->Pins()[3].IsVisible());
    EXPECT_TRUE(pi->Pins()[4].IsVisible());
    auto pd = Placed<CDisplayPDControl>();
    EXPECT_TRUE(pd->Pins()[3].IsVisible());
    EXPECT_FALSE(pd->Pins()[4].IsVisible());
}

TEST(ControlOperators, ExternalFeedbackLeadLagAndTrackerPins)
{
    // The temporary operator lives until the end of the full expression, so ExpectPins may safely
    // hold a reference to it during the call.
    ExpectPins(*Placed<CDisplayPIDwExternalFeedback>(), {{92, 126, L, A},
                                                         {92, 110, L, A},
                                                         {92, 142, L, A},
                                                         {92, 158, L, D},
                                                         {110, 177, B, A},
                                                         {130, 177, B, A},
                                                         {150, 177, B, A},
                                                         {167, 110, R, A}});
    ExpectPins(*Placed<CDisplayLeadLag>(), {{92, 107, L, A},
                                            {92, 122, L, D},
                                            {110, 137, B, A},
                                            {130, 137, B, A},
                                            {150, 137, B, A},
                                            {167, 108, R, A}});
    // Body 40 x 40; a quarter and three quarters of the height, the output in the middle.
    auto track = Placed<CDisplaySetpointTrack>();
    ExpectPins(*track, {{92, 110, L, A}, {92, 130, L, D}, {147, 120, R, A}});
    EXPECT_FALSE(track->CanRotatePins());
    // The call is made although CanRotatePins said no: the tracker itself has to ignore it, so
    // that a caller which does not ask first leaves the pins unmoved.
    track->RotatePins();
    ExpectPins(*track, {{92, 110, L, A}, {92, 130, L, D}, {147, 120, R, A}});
}

TEST(ControlOperators, HiddenInputsMayStayOpenOthersMustBeWired)
{
    // One signal on the stack serves as the far end of every link. It is declared before the
    // operators and so outlives them.
    CDisplaySignal wire({0, 0});
    // Links all inputs except the one with the given index, which is left open. Inputs occupy the
    // first pins, so the loop stops at GetInputCount and leaves the outputs alone. An index of -1
    // matches no pin and wires everything.
    auto wireAll = [&](CDisplayOperation& op, int except) {
        for (int i = 0; i < op.GetInputCount(); ++i)
            op.Pins()[static_cast<size_t>(i)].m_link = i == except ? nullptr : &wire;
    };
    auto pi = Placed<CDisplayPIControl>();
    // Input 3 is hidden on the PI, so leaving it open passes with 0. Input 4 is visible there, and
    // leaving it open gives message 28931.
    wireAll(*pi, 3);
    EXPECT_EQ(pi->CheckConnections(), 0);
    wireAll(*pi, 4);
    EXPECT_EQ(pi->CheckConnections(), 28931);
    auto pd = Placed<CDisplayPDControl>();
    wireAll(*pd, 4);
    EXPECT_EQ(pd->CheckConnections(), 0);
    auto pid = Placed<CDisplayPIDControl>();
    // The same index 3 that the PI may leave open is visible on the full PID, so here it counts as
    // a missing connection.
    wireAll(*pid, 3);
    EXPECT_EQ(pid->CheckConnections(), 28931);
    auto external = Placed<CDisplayPIDwExternalFeedback>();
    wireAll(*external, 6);
    EXPECT_EQ(external->CheckConnections(), 28931);
    wireAll(*external, -1);
    EXPECT_EQ(external->CheckConnections(), 0);
    auto track = Placed<CDisplaySetpointTrack>();
    wireAll(*track, 1);
    EXPECT_EQ(track->CheckConnections(), 28931);
    // The links point to a local that the operators did not create, so they are cleared before the
    // operators are destroyed at the end of the test.
    for (auto& pin : pd->Pins())
        pin.m_link = nullptr;
    for (auto& pin : pi->Pins())
        pin.m_link = nullptr;
    for (auto& pin : pid->Pins())
        pin.m_link = nullptr;
    for (auto& pin : external->Pins())
        pin.m_link = nullptr;
    for (auto& pin : track->Pins())
        pin.m_link = nullptr;
}

TEST(ControlOperators, PropertyListsFollowTheClass)
{
    const std::vector<std::string> pid = {"Object name",
                                          "Initial condition",
                                          "Initial state",
                                          "A/M panel access",
                                          "Minimum output",
                                          "Maximum output",
                                          "Manual increment",
                                          "Bumpless transfer",
                                          "Manual reset time",
                                          "Use alphanumerics",
                                          "# sig. digits to display",
                                          "Direct acting",
                                          "Derivative on measure",
                                          "Alpha"};
    EXPECT_EQ(Labels(*Placed<CDisplayPIDControl>()), pid);
    EXPECT_EQ(Labels(*Placed<CDisplayPDControl>()), pid);
    // The PI takes the PID list without its last two entries, the derivative choice and alpha,
    // which leaves 12 of 14. This relies on those two staying at the end of the list above.
    EXPECT_EQ(Labels(*Placed<CDisplayPIControl>()), std::vector<std::string>(pid.begin(), pid.end() - 2));
    EXPECT_EQ(
        Labels(*Placed<CDisplayPIDwExternalFeedback>()),
        (std::vector<std::string>{"Object name", "Initial condition", "Minimum output", "Maximum output",
                                  "Direct acting", "Derivative on measure", "Alpha"}));
    EXPECT_EQ(
        Labels(*Placed<CDisplayLeadLag>()),
        (std::vector<std::string>{"Object name", "Initial condition", "Minimum output", "Maximum output"}));
    EXPECT_EQ(Labels(*Placed<CDisplaySetpointTrack>()),
              (std::vector<std::string>{"Object name", "Initial value", "Front panel access", "Minimum value",
                                        "Maximum value", "Increment magnitude", "# sig. digits to display"}));
}

// The checks run in a fixed order and values accepted before a refusal stay in the operator. An
// invalid result therefore does not mean that nothing changed, and each case states the fields
// expected afterwards.
TEST(ControlOperators, PidApplyChecksInOrder)
{
    using F = CDisplayPIDBase::Fields;
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, double>> typed;
        PropertyApplyResult result;
        std::vector<int> reported;
        F after;
    };
    const F defaults;
    // Takes the fields by value, so each case changes its own copy and the shared defaults stay as
    // they were.
    auto with = [](F f, auto change) {
        change(f);
        return f;
    };
    // The increment may equal the output range but not exceed it: with the default 0 to 100, 100
    // is taken and 150 gives 28711. Refused digits stop the run before direct acting is reached,
    // while a refused range does not stop it: 50 to 10 is dropped, and the increment of 80 is then
    // measured against the held 0 to 100 and kept. With a new range of 0 to 10, the range is
    // stored first and an increment of 20 is refused.
    const std::vector<Case> cases = {
        {"increment beyond the range",
         {{"Manual increment", 150}},
         PropertyApplyResult::invalid,
         {28711},
         defaults},
        {"increment equal to the range",
         {{"Manual increment", 100}},
         PropertyApplyResult::changed,
         {},
         with(defaults, [](F& f) { f.manualIncrement = 100; })},
        {"reset time 0", {{"Manual reset time", 0}}, PropertyApplyResult::invalid, {28706}, defaults},
        {"digits 21: later fields untouched, earlier ones taken",
         {{"A/M panel access", 0}, {"# sig. digits to display", 21}, {"Direct acting", 1}, {"Alpha", 0.5}},
         PropertyApplyResult::invalid,
         {28714},
         with(defaults, [](F& f) { f.amPanelAccess = false; })},
        {"alpha -0.1",
         {{"Alpha", -0.1}, {"Direct acting", 1}},
         PropertyApplyResult::invalid,
         {28709},
         with(defaults, [](F& f) { f.directActing = true; })},
        // A refused range leaves the held one, and the increment is checked against it.
        {"min above max",
         {{"Minimum output", 50}, {"Maximum output", 10}, {"Manual increment", 80}},
         PropertyApplyResult::invalid,
         {28691},
         with(defaults, [](F& f) { f.manualIncrement = 80; })},
        {"new range, increment checked against it",
         {{"Minimum output", 0}, {"Maximum output", 10}, {"Manual increment", 20}},
         PropertyApplyResult::invalid,
         {28711},
         with(defaults, [](F& f) { f.outMax = 10; })},
        // Applying the name counts as a change, as for every operator.
        {"nothing typed", {}, PropertyApplyResult::changed, {}, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reporter is not handed to the operator, yet it collects the message ids, so it has
        // to be alive while the properties are applied. A new one for each case keeps the ids of
        // earlier cases out of the comparison.
        RecordingReporter reporter;
        auto pid = Placed<CDisplayPIDControl>();
        // Result, messages and fields are compared separately because they can disagree: a case
        // may be invalid and still have stored a field.
        EXPECT_EQ(ApplyWith(*pid, c.typed), c.result);
        EXPECT_EQ(reporter.ids, c.reported);
        EXPECT_EQ(pid->GetFields(), c.after);
    }
}

TEST(ControlOperators, OtherClassesApplyChecks)
{
    {
        RecordingReporter reporter;
        auto external = Placed<CDisplayPIDwExternalFeedback>();
        EXPECT_EQ(ApplyWith(*external, {{"Alpha", -0.1}}), PropertyApplyResult::invalid);
        EXPECT_EQ(reporter.ids, std::vector<int>{28709});
        // The refused -0.1 must leave the default in place.
        EXPECT_FLOAT_EQ(external->GetFields().alpha, 0.1f);
        EXPECT_EQ(ApplyWith(*external, {{"Minimum output", 5}, {"Maximum output", 1}}),
                  PropertyApplyResult::invalid);
        // The ids gather over both calls in this block, so the first refusal is still at the front
        // of the list.
        EXPECT_EQ(reporter.ids, (std::vector<int>{28709, 28691}));
    }
    {
        RecordingReporter reporter;
        auto leadLag = Placed<CDisplayLeadLag>();
        EXPECT_EQ(ApplyWith(*leadLag, {{"Minimum output", -5}, {"Maximum output", 5}}),
                  PropertyApplyResult::changed);
        EXPECT_EQ(leadLag->GetFields(), (CDisplayLeadLag::Fields{-5.0f, 5.0f}));
    }
    {
        RecordingReporter reporter;
        auto track = Placed<CDisplaySetpointTrack>();
        // The range is stored before the initial value is checked. The 20 would fit the default 0
        // to 100 but lies outside the new 0 to 10, so 28694 is reported, the maximum stays 10 and
        // the initial value stays 1.
        EXPECT_EQ(ApplyWith(*track, {{"Minimum value", 0}, {"Maximum value", 10}, {"Initial value", 20}}),
                  PropertyApplyResult::invalid);
        EXPECT_EQ(reporter.ids, std::vector<int>{28694});
        EXPECT_EQ(track->GetFields().maximum, 10.0f);
        EXPECT_EQ(track->InitialValues()[0], 1.0f);
        EXPECT_EQ(ApplyWith(*track, {{"# sig. digits to display", -1}, {"Front panel access", 2}}),
                  PropertyApplyResult::invalid);
        EXPECT_EQ(reporter.ids, (std::vector<int>{28694, 28714}));
        // The access level was taken although the digits in the same dialog were refused, and with
        // level 2 the tracker is offered for the set menu.
        EXPECT_EQ(track->GetFields().access, 2);
        EXPECT_TRUE(track->IsSetMenuCandidate());
    }
}

TEST(ControlOperators, ListingsWithTheirExactBlanks)
{
    auto pid = Placed<CDisplayPIDControl>();
    // The second initial value holds the starting mode: 1 lists as "Manual", and the untouched
    // default lists as "Auto" in the PI below.
    pid->InitialValues()[1] = 1.0f; // manual
    // Blanks are compared exactly. Some labels have two after the colon, such as "Direct acting:",
    // and others one, such as "A/M panel access:", so evening them out would fail here. Numbers
    // print in short form, 0.1 rather than the digits of the nearest float.
    EXPECT_EQ(pid->GetPropertyListing(),
              (std::vector<std::string>{"Object name: PID Block", "Initial condition: 0", "Manual",
                                        "A/M panel access: Yes", "Minimum output: 0", "Maximum output: 100",
                                        "Manual increment magnitude: 1", "Bumpless transfer enabled:  Yes",
                                        "Manual reset time: 0.5", "Use alphanumerics:  Yes",
                                        "Significant digits to display: 2", "Direct acting:  No",
                                        "Derivative on measure:  Yes", "Alpha: 0.1"}));
    auto pi = Placed<CDisplayPIControl>();
    const auto piLines = pi->GetPropertyListing();
    // The size is asserted first because the next lines index the vector and read its last
    // element.
    ASSERT_EQ(piLines.size(), 12u);
    EXPECT_EQ(piLines[2], "Auto");
    EXPECT_EQ(piLines.back(), "Direct acting:  No");
    EXPECT_EQ(Placed<CDisplaySetpointTrack>()->GetPropertyListing(),
              (std::vector<std::string>{"Object name: Set Point", "Initial value: 1",
                                        "Front panel access: None", "Minimum value: 0", "Maximum value: 100",
                                        "Increment magnitude: 1", "Significant digits to display: 2"}));
    // The lead-lag has no default name, and its first line keeps the blank after the colon even
    // so.
    EXPECT_EQ(Placed<CDisplayLeadLag>()->GetPropertyListing(),
              (std::vector<std::string>{"Object name: ", "Initial condition: 0", "Minimum output: 0",
                                        "Maximum output: 100"}));
}

TEST(ControlOperators, StoredFieldsGoldenBytesAndRoundTrip)
{
    auto pid = Placed<CDisplayPIControl>();
    // Apart from derivative on measure, the fields are moved off their defaults. A field missed in
    // storing or loading would then come back as its default and fail the comparison.
    CDisplayPIDBase::Fields f;
    f.amPanelAccess = false;
    f.directActing = true;
    f.bumpless = false;
    f.outMin = -1.0f;
    f.outMax = 50.0f;
    f.manualIncrement = 0.25f;
    f.manualResetTime = 2.0f;
    f.alpha = 0.3f;
    f.useAlphanumerics = false;
    f.digits = 4;
    pid->SetFields(f);
    pid->InitialValues() = {7.5f, 1.0f};
    // The layout begins with the initial values, the counted name and a 32-bit flipped flag,
    // followed by the fields of the class. Direct acting comes before panel access, unlike in the
    // dialog. Derivative on measure and alpha are stored for the PI as well, although its dialog
    // does not show them, so dropping them would shift what follows.
    const auto pidBytes = ByteBuilder()
                              .f32(7.5f)
                              .f32(1.0f)
                              .counted32("PI Block")
                              .u32(0)
                              .u32(1) // direct acting
                              .u32(0) // A/M panel access
                              .u32(0) // bumpless
                              .u32(1) // derivative on measure
                              .f32(-1.0f)
                              .f32(50.0f)
                              .f32(0.25f)
                              .f32(2.0f)
                              .f32(0.3f)
                              .u32(0)
                              .i32(4)
                              .bytes();
    EXPECT_EQ(Store(*pid), pidBytes);
    CDisplayPIControl back;
    CArchive in(pidBytes);
    in.SetObjectSchema(212);
    back.Serialize(in);
    // Reaching the end shows that loading consumed exactly what storing wrote. Leftover bytes
    // would be taken for the next object in a real file.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.GetFields(), f);
    EXPECT_EQ(Store(back), pidBytes);

    auto track = Placed<CDisplaySetpointTrack>();
    track->SetFields({.initialValue = 3.0f,
                      .access = 1,
                      .minimum = 2.0f,
                      .maximum = 9.0f,
                      .increment = 0.5f,
                      .digits = 1});
    // The stored order is not the order of the struct: the increment 0.5 comes before the limits 2
    // and 9, although the struct has it after them. The initial value is written once, at the
    // front, and not repeated among the fields.
    EXPECT_EQ(Store(*track), ByteBuilder()
                                 .f32(3.0f)
                                 .counted32("Set Point")
                                 .u32(0)
                                 .i32(1)
                                 .f32(0.5f)
                                 .f32(2.0f)
                                 .f32(9.0f)
                                 .i32(1)
                                 .bytes());
    auto external = Placed<CDisplayPIDwExternalFeedback>();
    EXPECT_EQ(
        Store(*external),
        ByteBuilder().f32(0).counted32("PID Block").u32(0).u32(0).u32(1).f32(0).f32(100).f32(0.1f).bytes());
    auto leadLag = Placed<CDisplayLeadLag>();
    // An empty name is still written as a counted string, so the flag and the limits after it can
    // be found when loading.
    EXPECT_EQ(Store(*leadLag), ByteBuilder().f32(0).counted32("").u32(0).f32(0).f32(100).bytes());
}

TEST(ControlOperators, SimObjectsTakeTheOperatorsFields)
{
    auto pid = Placed<CDisplayPDControl>();
    CDisplayPIDBase::Fields f;
    f.outMax = 80.0f;
    f.digits = 5;
    f.manualIncrement = 2.0f;
    pid->SetFields(f);
    pid->SetName("TIC");
    pid->InitialValues() = {12.0f, 1.0f};
    auto block = pid->CreateSimObject();
    // The PD makes the general PID block, so the type code alone does not tell PID, PI and PD
    // apart.
    ASSERT_EQ(block->GetTypeCode(), ExecType::kPIDControl);
    // The operator remembers the block it made, but the caller owns it. The block must stay alive
    // while the operator reads back from it.
    EXPECT_EQ(pid->GetExecBlock(), block.get());
    EXPECT_EQ(block->GetInitialValue(0), 12.0f);
    EXPECT_EQ(block->GetInitialValue(1), 1.0f);
    auto* am = block->AsAMMenuEntry();
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(*am->GetAMName(), "TIC");
    EXPECT_EQ(am->GetAMDigits(), 5);
    EXPECT_EQ(am->GetAMIncrement(), 2.0f);
    EXPECT_TRUE(pid->IsAMMenuCandidate());
    f.amPanelAccess = false;
    pid->SetFields(f);
    // The answer follows the operator's present fields and not those in force when the block was
    // created.
    EXPECT_FALSE(pid->IsAMMenuCandidate());

    auto track = Placed<CDisplaySetpointTrack>();
    track->SetFields({.initialValue = 4.0f,
                      .access = 2,
                      .minimum = 1.0f,
                      .maximum = 5.0f,
                      .increment = 0.5f,
                      .digits = 3});
    auto trackBlock = track->CreateSimObject();
    auto* set = trackBlock->AsSetMenuEntry();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetConstantAccessLevel(), 2);
    EXPECT_EQ(set->GetConstantIncrement(), 0.5f);
    EXPECT_EQ(set->GetConstantDigits(), 3);
    EXPECT_EQ(*set->GetConstantName(), "Set Point");
    set->SetConstantValue(4.5f);
    // The tracker copies the value set during simulation, 4.5, over its initial value of 4, so the
    // change remains after the run.
    track->ReadBackSimValue();
    EXPECT_EQ(track->InitialValues()[0], 4.5f);
    // The PID family keeps its initial values.
    am->SetAMMode(23);
    am->SetAMValue(33.0f);
    // After the same call the PD still starts from 12, although its block was given 33 just
    // before.
    pid->ReadBackSimValue();
    EXPECT_EQ(pid->InitialValues()[0], 12.0f);

    EXPECT_EQ(Placed<CDisplayPIDwExternalFeedback>()->CreateSimObject()->GetTypeCode(),
              ExecType::kPIDwExternalFeedback);
    EXPECT_EQ(Placed<CDisplayLeadLag>()->CreateSimObject()->GetTypeCode(), ExecType::kLeadLag);
}

// The font heights of a drawing's SetFont lines and its texts.
std::pair<std::vector<int>, std::vector<std::string>> FontsAndTexts(const RecordingDrawContext& dc)
{
    std::vector<int> heights;
    for (const std::string& line : dc.LinesStartingWith("SetFont")) {
        // The offset 9 is the length of SetFont, a blank and the opening quote, so the search
        // finds the closing quote. Skipping that quote and a blank leads to the height: in SetFont
        // "Sans" 12 the quote is at 13, and the text from 15 on is 12.
        const size_t close = line.find('"', 9);
        heights.push_back(std::stoi(line.substr(close + 2)));
    }
    std::vector<std::string> texts;
    for (const std::string& line : dc.LinesStartingWith("DrawText"))
        texts.push_back(line.substr(10, line.find('"', 10) - 10));
    return {heights, texts};
}

TEST(ControlOperators, ArtShowsTheKindInLegibleLabelsAndMirrors)
{
    RegisterAllOperators();
    const std::pair<int, const char*> kinds[] = {{8224, "PID"},  {8225, "PI"}, {8226, "PD"},
                                                 {8227, "Lead"}, {8228, "SP"}, {8229, "PID"}};
    for (const auto& [code, kind] : kinds) {
        SCOPED_TRACE(code);
        auto object = CreateDisplayObject(code, {});
        CDisplayOperation* op = object->ToDisplayOperation();
        op->PlaceAt({100, 100});
        RecordingDrawContext dc;
        op->Draw(dc, {0, 0}, false, 0);
        const auto [heights, texts] = FontsAndTexts(dc);
        // Without this check a drawing that sets no font would pass the height loop, which would
        // have nothing to look at.
        ASSERT_FALSE(heights.empty());
        for (int h : heights)
            EXPECT_GE(h, 10);
        // The whole label has to match, so "PID" does not satisfy the search for "PI".
        EXPECT_NE(std::find(texts.begin(), texts.end(), kind), texts.end()) << dc.Text();
        // The tracker cannot be mirrored and skips this part. For the others it is enough that the
        // recorded drawing differs; the exact mirrored art is not fixed here.
        if (op->CanRotatePins()) {
            op->RotatePins();
            RecordingDrawContext mirrored;
            op->Draw(mirrored, {0, 0}, false, 0);
            EXPECT_NE(mirrored.Text(), dc.Text());
        }
    }
    // PI and PD leave out the label of their hidden input.
    for (const auto& [code, missing] : {std::pair{8225, "Td"}, std::pair{8226, "Ti"}}) {
        // These are the inputs that the pin test finds hidden, index 3 on the PI and index 4 on
        // the PD, so the art has to agree with the pins.
        auto object = CreateDisplayObject(code, {});
        object->ToDisplayOperation()->PlaceAt({0, 0});
        RecordingDrawContext dc;
        object->Draw(dc, {0, 0}, false, 0);
        const auto texts = FontsAndTexts(dc).second;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), missing), texts.end()) << code;
    }
}

} // namespace
