/*
 * Checks the operators with type codes from 8305 to 8320 against fixed tables: identity, pin
 * layout, property entry, connection faults and copying. The operators mainly come from Create,
 * which goes through registration and the factory, so those are exercised along with the classes.
 * Property cases follow the dialog's path: BuildProperties gives the controls, Enter fills the
 * named ones and marks them applied, ApplyProperties takes them over, and GetPropertyListing shows
 * what was kept. Link tests write m_link in the pin records directly, so they need no document.
 */
#include "operators/GeneralOperators.h"
#include "operators/BinaryConversionOperators.h"
#include "operators/DisplayADConvert.h"
#include "operators/DisplayCounter.h"
#include "operators/DisplayRampProfile.h"
#include "operators/DisplaySigSelect.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/EditController.h"
#include "schema/SchemaDoc.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One-letter names keep each row of the identity table on a single line, even with eleven inputs.
constexpr uint16_t A = SIGNAL_ANALOG;
constexpr uint16_t D = SIGNAL_DIGITAL;
constexpr auto R = OutlineKind::rectangle;
constexpr auto T = OutlineKind::triangle;

// Returns null both for a code the factory doesn't know and for an object that is not an
// operation; in the second case the unique_ptr still owns the object and deletes it on return.
std::unique_ptr<CDisplayOperation> Create(int typeCode)
{
    // Runs on every call, so the tests rely on registration being repeatable and can run alone or
    // in any order.
    RegisterAllOperators();
    DisplayObjectCreateArgs args;
    // The selector is the one class here that gets an explicit input count. Two matches its row in
    // kIdentities and its memory size of 3 * 2 + 4 = 10.
    args.inputs = typeCode == CDisplaySigSelect::kTypeCode ? 2 : 0;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    if (object == nullptr || object->ToDisplayOperation() == nullptr)
        return nullptr;
    // Ownership passes from the object pointer to the operation pointer. The conversion was
    // checked above, before release(), since a null result here would lose the object.
    std::unique_ptr<CDisplayOperation> op(object.release()->ToDisplayOperation());
    // The layout test depends on this point: x = 100 gives bounds that start at 90, and y = 200
    // gives a top of 200.
    op->PlaceAt({100, 200});
    return op;
}

// Casts by reference, so a wrong class throws std::bad_cast and fails the test instead of giving a
// null pointer. Inside the template, T is the type parameter and hides the outline constant of the
// same name.
template <class T> T& As(const std::unique_ptr<CDisplayOperation>& op)
{
    return dynamic_cast<T&>(*op);
}

// One expected row per operator class. The pin vectors also set the expected pin counts, so a row
// needs no separate numbers for them.
struct Identity
{
    int code;
    // The editor's insert command, which InsertTypeCode must turn into the row's type code.
    int command;
    const char* name;
    std::vector<uint16_t> inputs; // signal type of each input
    std::vector<uint16_t> outputs;
    OutlineKind outline;
    int memory;
    uint16_t version;
    int help;
    // Compared both with the count the class reports and with the real size of its listing, so the
    // two can't drift apart. The ramp has 12: its name and eleven points.
    int listingLines;
};

// The order within the inputs matters, because other tests address pins by index. The multiplexer,
// for example, has its three digital select lines at 0 to 2 and its data inputs at 3 to 10.
const std::vector<Identity> kIdentities = {
    {8314, 760, "A/B Switch", {D, A, A}, {A}, T, 2, 108, 100, 1},
    {8310, 761, "A/D Conversion", {A}, {D}, R, 9, 100, 104, 2},
    {8312, 762, "Decimal-to-Binary Conversion", {A}, {D, D, D, D, D, D, D, D}, R, 32, 100, 107, 3},
    {8313, 763, "Binary-to-Decimal Conversion", {D, D, D, D, D, D, D, D}, {A}, R, 18, 100, 112, 3},
    {8320, 764, "Counter", {D, D, D}, {D, D, D, D, D, D, D, D}, R, 32, 104, 129, 3},
    {8311, 765, "D/A Conversion", {D}, {A}, R, 1, 100, 142, 1},
    {8305, 768, "Demultiplexer", {D, D, D, A}, {A, A, A, A, A, A, A, A}, R, 20, 100, 141, 1},
    {8316, 769, "Edge Trigger", {D}, {D}, R, 5, 206, 158, 1},
    {8308, 770, "Min/Max Selector", {A, A}, {A}, T, 10, 100, 201, 3},
    {8306, 771, "Multiplexer", {D, D, D, A, A, A, A, A, A, A, A}, {A}, R, 4, 100, 161, 1},
    {8315, 772, "PWM Signal", {D, A, A}, {D}, R, 8, 206, 186, 1},
    {8307, 773, "Ramp Profile", {A, D, A}, {A, D}, R, 66, 100, 190, 12},
    {8309, 774, "Timer", {D, D, A}, {D}, R, 11, 100, 211, 1},
};

TEST(GeneralOperators, EachClassHasItsIdentityPinsAndControllerNumbers)
{
    for (const Identity& c : kIdentities) {
        SCOPED_TRACE(c.name);
        auto op = Create(c.code);
        ASSERT_NE(op, nullptr);
        // Ties the menu command to the class, so a command moved to another operator is caught
        // here.
        EXPECT_EQ(CEditController::InsertTypeCode(c.command), c.code);
        EXPECT_EQ(op->GetTypeId(), c.code);
        EXPECT_EQ(op->GetTypeName(), c.name);
        EXPECT_EQ(op->Descriptor().statusTextId, c.code);
        EXPECT_EQ(op->GetOutlineKind(), c.outline);
        EXPECT_EQ(op->GetMemorySize(), c.memory);
        EXPECT_EQ(op->GetRequiredVersion(), c.version);
        EXPECT_EQ(op->GetHelpContextId(), c.help);
        EXPECT_EQ(op->GetListingLineCount(), c.listingLines);
        EXPECT_EQ(static_cast<int>(op->GetPropertyListing().size()), c.listingLines);
        EXPECT_EQ(op->GetRotationMode(), 0);
        // The selector (8308) is the single row whose number of inputs the user may edit.
        EXPECT_EQ(op->AreInputsEditable(), c.code == 8308);
        ASSERT_EQ(op->GetInputCount(), static_cast<int>(c.inputs.size()));
        ASSERT_EQ(op->GetOutputCount(), static_cast<int>(c.outputs.size()));
        // A fatal check, because the loop below indexes the expected vectors by pin position and
        // would run past their end if there were extra pins.
        ASSERT_EQ(op->Pins().size(), c.inputs.size() + c.outputs.size());
        for (size_t i = 0; i < op->Pins().size(); ++i) {
            const PinRecord& pin = op->Pins()[i];
            // Inputs come first in the pin list and outputs follow. For the ramp, with three
            // inputs, pin 3 is therefore compared with outputs[0] and pin 4 with outputs[1].
            const bool input = i < c.inputs.size();
            EXPECT_EQ(pin.m_signalType, input ? c.inputs[i] : c.outputs[i - c.inputs.size()]) << i;
            EXPECT_EQ(pin.m_direction, input ? PIN_INPUT : PIN_OUTPUT) << i;
            // The stored index runs through inputs and outputs together and doesn't restart at the
            // first output.
            EXPECT_EQ(pin.m_pinIndex, i);
            EXPECT_TRUE(pin.IsVisible());
        }
    }
}

TEST(GeneralOperators, SelectorMemoryFollowsItsInputCount)
{
    // Two to six is the range of counts the selector accepts; the apply table shows 7 being
    // refused.
    for (uint32_t n = 2; n <= 6; ++n)
        EXPECT_EQ(CDisplaySigSelect(n).GetMemorySize(), static_cast<int>(3 * n + 4)) << n;
    // A plain number beside the formula, so a slip in the formula itself would show: 3 * 6 + 4 =
    // 22.
    EXPECT_EQ(CDisplaySigSelect(6).GetMemorySize(), 22);
}

// Offsets instead of absolute points, so the expected layouts don't depend on where Create places
// the operator.
struct PinPoint
{
    int32_t dx, dy; // from the bounds' left and top
    uint16_t side;
};

// Pin points of the operators whose layouts the system states, normal and after one mirror. The
// bodies are 35 x 40 (A/B switch) and 50 x 82 (multiplexers), so the bounds are 55 x 50 and
// 70 x 92.
TEST(GeneralOperators, StatedPinLayoutsNormalAndMirrored)
{
    // Mirroring sends x to width - 1 - x, keeps y, and swaps left and right sides. With a width of
    // 70, a select pin at 29 goes to 40 and a data pin at 2 goes to 67; with a width of 55, 23
    // goes to 31. The pin order in the list stays the same.
    const struct
    {
        int code;
        std::vector<PinPoint> normal;
        std::vector<PinPoint> mirrored;
    } cases[] = {
        {8314,
         {{23, 42, SIDE_BOTTOM}, {2, 10, SIDE_LEFT}, {2, 30, SIDE_LEFT}, {52, 20, SIDE_RIGHT}},
         {{31, 42, SIDE_BOTTOM}, {52, 10, SIDE_RIGHT}, {52, 30, SIDE_RIGHT}, {2, 20, SIDE_LEFT}}},
        {8306,
         {{29, 89, SIDE_BOTTOM},
          {41, 89, SIDE_BOTTOM},
          {53, 89, SIDE_BOTTOM},
          {2, 6, SIDE_LEFT},
          {2, 16, SIDE_LEFT},
          {2, 26, SIDE_LEFT},
          {2, 36, SIDE_LEFT},
          {2, 46, SIDE_LEFT},
          {2, 56, SIDE_LEFT},
          {2, 66, SIDE_LEFT},
          {2, 76, SIDE_LEFT},
          {67, 41, SIDE_RIGHT}},
         {{40, 89, SIDE_BOTTOM},
          {28, 89, SIDE_BOTTOM},
          {16, 89, SIDE_BOTTOM},
          {67, 6, SIDE_RIGHT},
          {67, 16, SIDE_RIGHT},
          {67, 26, SIDE_RIGHT},
          {67, 36, SIDE_RIGHT},
          {67, 46, SIDE_RIGHT},
          {67, 56, SIDE_RIGHT},
          {67, 66, SIDE_RIGHT},
          {67, 76, SIDE_RIGHT},
          {2, 41, SIDE_LEFT}}},
        {8305,
         {{16, 89, SIDE_BOTTOM},
          {28, 89, SIDE_BOTTOM},
          {40, 89, SIDE_BOTTOM},
          {2, 41, SIDE_LEFT},
          {67, 6, SIDE_RIGHT},
          {67, 16, SIDE_RIGHT},
          {67, 26, SIDE_RIGHT},
          {67, 36, SIDE_RIGHT},
          {67, 46, SIDE_RIGHT},
          {67, 56, SIDE_RIGHT},
          {67, 66, SIDE_RIGHT},
          {67, 76, SIDE_RIGHT}},
         {{53, 89, SIDE_BOTTOM},
          {41, 89, SIDE_BOTTOM},
          {29, 89, SIDE_BOTTOM},
          {67, 41, SIDE_RIGHT},
          {2, 6, SIDE_LEFT},
          {2, 16, SIDE_LEFT},
          {2, 26, SIDE_LEFT},
          {2, 36, SIDE_LEFT},
          {2, 46, SIDE_LEFT},
          {2, 56, SIDE_LEFT},
          {2, 66, SIDE_LEFT},
          {2, 76, SIDE_LEFT}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto op = Create(c.code);
        // Reads the bounds again on each call and compares pins against them. The fatal count
        // check leaves just this lambda, so the test goes on to the next form.
        const auto check = [&](const std::vector<PinPoint>& expected, const char* form) {
            const CRect& b = op->Bounds();
            ASSERT_EQ(op->Pins().size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                const PinRecord& pin = op->Pins()[i];
                EXPECT_EQ(pin.Point(), (CPoint{b.left + expected[i].dx, b.top + expected[i].dy}))
                    << form << " " << i;
                EXPECT_EQ(pin.m_side, expected[i].side) << form << " " << i;
            }
        };
        check(c.normal, "normal");
        EXPECT_EQ(op->Bounds().left, 90);
        EXPECT_EQ(op->Bounds().top, 200);
        // Rotation mode 0 has two forms, so RotatePins toggles the mirror: the first call flips
        // the operator and the second must restore each pin exactly.
        op->RotatePins();
        EXPECT_TRUE(op->IsFlipped());
        check(c.mirrored, "mirrored");
        op->RotatePins();
        EXPECT_FALSE(op->IsFlipped());
        check(c.normal, "mirrored back");
    }
}

// Covers two layouts that follow from the height of the bounds instead of from stated points.
TEST(GeneralOperators, RampAndBinaryInputLayouts)
{
    auto ramp = Create(8307);
    const CRect& b = ramp->Bounds();
    const int32_t h = b.Height();
    // The third input lies at half height, between the first two, so the list order is not the
    // order from top to bottom. The divisions are whole-number ones and must truncate as the
    // layout does.
    const std::vector<CPoint> rampPins = {{b.left + 2, b.top + h / 4},
                                          {b.left + 2, b.top + 3 * h / 4},
                                          {b.left + 2, b.top + h / 2},
                                          {b.right - 3, b.top + h / 4},
                                          {b.right - 3, b.top + 3 * h / 4}};
    for (size_t i = 0; i < rampPins.size(); ++i)
        EXPECT_EQ(ramp->Pins()[i].Point(), rampPins[i]) << i;
    ramp->RotatePins();
    // One input and one output are enough to show that the sides have changed places while the
    // heights stayed.
    EXPECT_EQ(ramp->Pins()[2].Point(), (CPoint{b.right - 3, b.top + h / 2}));
    EXPECT_EQ(ramp->Pins()[4].Point(), (CPoint{b.left + 2, b.top + 3 * h / 4}));

    auto b2d = Create(8313);
    // Eight pins divide the side into nine equal parts: 90 * (i + 1) / 9 puts them 10 apart, from
    // 10 to 80 below the top.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b2d->Pins()[static_cast<size_t>(i)].m_y, b2d->Bounds().top + 90 * (i + 1) / 9) << i;
}

// Sets the controls named in the list as the dialog would after OK.
void Enter(PropertyList& list, const std::string& label, const std::string& text)
{
    // Takes the first control whose label matches exactly. The control's kind decides how the text
    // is read: a number for numeric fields, the text itself for strings, and an index for combos,
    // so "0" picks the first choice.
    for (auto& p : list) {
        if (p->GetLabel() != label)
            continue;
        if (auto* number = p->ToObjPropEditNum())
            number->SetValue(std::stod(text));
        else if (auto* edit = p->ToObjPropEditStr())
            edit->SetText(text);
        else if (auto* combo = p->ToObjPropCombo())
            combo->SetSelected(std::stoi(text));
        // Only the named control is marked, so ApplyProperties sees the others as not applied.
        p->SetApplied(true);
        return;
    }
    // Reached when no label matched. The failure is not fatal, but it keeps a misspelt label from
    // passing as an entry that changed nothing.
    ADD_FAILURE() << "no property " << label;
}

// One round of the dialog: the entries typed, the result, the message reported, and the state
// afterwards.
struct ApplyCase
{
    int code;
    std::vector<std::pair<std::string, std::string>> entries;
    PropertyApplyResult result;
    int message; // 0: none
    // Shows partial acceptance too. A refused conversion limit leaves a new object name in place,
    // and a refused input count of 7 leaves the new signal choice in place, while the counter
    // keeps both old limits when one of them is refused.
    std::vector<std::string> listing;
};

// The default ramp passes through (0, 0), (10, 10) and so on to (100, 100), which gives eleven
// point lines after the name line.
const std::vector<std::string> kDefaultRampLines = [] {
    std::vector<std::string> lines{"Object name: R"};
    for (int i = 0; i <= 10; ++i)
        lines.push_back("(t, y) value:  " + std::to_string(i) + ":  " + std::to_string(10 * i) + ", " +
                        std::to_string(10 * i));
    return lines;
}();

// Lists the points that differ from the default. Times must lie between 0 and 28800, both
// included, and may not run backwards: "5" for point 3 means (5, 5), which comes before point 2 at
// t = 20 and is refused. Equal times are allowed, as with points 9 and 10 both at 90.
std::vector<std::string> RampLines(std::vector<std::pair<int, std::string>> changed)
{
    std::vector<std::string> lines = kDefaultRampLines;
    for (const auto& [i, text] : changed)
        lines[static_cast<size_t>(i) + 1] = "(t, y) value:  " + std::to_string(i) + ":  " + text;
    return lines;
}

// Each class's rules from the edge cases, with what the listing shows afterwards (what stayed
// applied). Every operator is named "R" before the entries are applied.
TEST(GeneralOperators, ApplyTable)
{
    using P = PropertyApplyResult;
    // Whole-number fields drop the fraction before they are compared: 4.9 inputs become 4, and 2.5
    // become the present 2, so the result is unchanged. Equal bounds pass (0 and 0 for 8313),
    // reversed ones give 28691, and counter limits outside 0 to 255 give 28715.
    const std::vector<ApplyCase> cases = {
        {8310, {{"Conversion limit Z", "0"}}, P::changed, 0, {"Object name: R", "Conversion limit Z: 0"}},
        {8310,
         {{"Conversion limit Z", "-1"}},
         P::invalid,
         28705,
         {"Object name: R", "Conversion limit Z: 0.01"}},
        {8310,
         {{"Object name", "Z"}, {"Conversion limit Z", "-1"}},
         P::invalid,
         28705,
         {"Object name: Z", "Conversion limit Z: 0.01"}},
        {8312,
         {{"Minimum (0) value", "-5"}, {"Maximum (255) value", "5"}},
         P::changed,
         0,
         {"Object name: R", "Minimum (0) value:  -5", "Maximum (255) value:  5"}},
        {8313,
         {{"Minimum (0) value", "300"}},
         P::invalid,
         28691,
         {"Object name: R", "Minimum (0) value:  0", "Maximum (255) value:  255"}},
        {8313,
         {{"Maximum (255) value", "0"}},
         P::changed,
         0,
         {"Object name: R", "Minimum (0) value:  0", "Maximum (255) value:  0"}},
        {8320,
         {{"Minimum value (0-255)", "10"}, {"Maximum value (0-255)", "300"}},
         P::invalid,
         28715,
         {"Object name: R", "Minimum value (0-255):  0", "Maximum value (0-255):  255"}},
        {8320,
         {{"Minimum value (0-255)", "20"}, {"Maximum value (0-255)", "10"}},
         P::invalid,
         28691,
         {"Object name: R", "Minimum value (0-255):  0", "Maximum value (0-255):  255"}},
        {8320,
         {{"Minimum value (0-255)", "-1"}},
         P::invalid,
         28715,
         {"Object name: R", "Minimum value (0-255):  0", "Maximum value (0-255):  255"}},
        {8320,
         {{"Minimum value (0-255)", "10.7"}, {"Maximum value (0-255)", "200.2"}},
         P::changed,
         0,
         {"Object name: R", "Minimum value (0-255):  10", "Maximum value (0-255):  200"}},
        {8308,
         {{"Signal select", "0"}, {"Number of inputs", "7"}},
         P::invalid,
         28697,
         {"Object name: R", "Signal select:  Low Signal", "Number of inputs:  2"}},
        {8308,
         {{"Number of inputs", "4.9"}},
         P::changed,
         0,
         {"Object name: R", "Signal select:  High Signal", "Number of inputs:  4"}},
        {8308,
         {{"Number of inputs", "2.5"}},
         P::unchanged,
         0,
         {"Object name: R", "Signal select:  High Signal", "Number of inputs:  2"}},
        {8307, {{"(t, y) value 3", "5"}}, P::invalid, 28695, RampLines({})},
        {8307, {{"(t, y) value 10", "28800, 1"}}, P::changed, 0, RampLines({{10, "28800, 1"}})},
        {8307, {{"(t, y) value 10", "28800.5"}}, P::invalid, 28723, RampLines({})},
        {8307, {{"(t, y) value 0", "-1, 4"}}, P::invalid, 28702, RampLines({})},
        {8307, {{"(t, y) value 0", "5"}}, P::changed, 0, RampLines({{0, "5, 5"}})},
        // 30, 7 after a point at t = 40: refused, and no point changes, not even the valid one.
        {8307, {{"(t, y) value 1", "1, 1"}, {"(t, y) value 5", "30, 7"}}, P::invalid, 28695, RampLines({})},
        {8307,
         {{"(t, y) value 9", "90, -3"}, {"(t, y) value 10", "90"}},
         P::changed,
         0,
         RampLines({{9, "90, -3"}, {10, "90, 90"}})},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.code << " " << c.entries.front().first << " " << c.entries.front().second);
        // Made anew for each case, so the ids hold just this case's messages and the comparison
        // also catches a message reported twice.
        RecordingReporter reporter;
        auto op = Create(c.code);
        // Gives the name line known text for the listings; a case that enters "Object name"
        // replaces it.
        op->SetName("R");
        PropertyList list = op->BuildProperties();
        for (const auto& [label, text] : c.entries)
            Enter(list, label, text);
        EXPECT_EQ(op->ApplyProperties(list), c.result);
        EXPECT_EQ(reporter.ids, c.message != 0 ? std::vector<int>{c.message} : std::vector<int>{});
        EXPECT_EQ(op->GetPropertyListing(), c.listing);
    }
}

// Asks for 4 inputs, a count the apply table accepts on an unwired selector, so the link must be
// what causes the refusal. The message is 28698, not the 28697 of a count out of range.
TEST(GeneralOperators, SelectorRefusesANewCountWhileWiredAndSaysSoOnce)
{
    RecordingReporter reporter;
    auto op = Create(8308);
    CDisplaySigSelect& select = As<CDisplaySigSelect>(op);
    CDisplaySigSelect other;
    // One linked input is enough to block the change.
    op->Pins()[1].m_link = &other;
    PropertyList list = op->BuildProperties();
    Enter(list, "Number of inputs", "4");
    EXPECT_EQ(op->ApplyProperties(list), PropertyApplyResult::invalid);
    EXPECT_EQ(reporter.ids, std::vector<int>{28698});
    EXPECT_EQ(select.GetInputCount(), 2);
}

TEST(GeneralOperators, RampEntriesReadTheirLeadingNumbers)
{
    using Point = CDisplayRampProfile::Point;
    // A lone number serves as both t and y, but a comma with nothing after it gives y = 0. Text
    // that is not a decimal number reads as 0, including "nan" and "inf"; "0x10" stops after its
    // leading 0. In the long entry the 7 is character 63 and the comma character 64, so the entry
    // counts as a lone 7.
    const struct
    {
        std::string text;
        Point point;
    } cases[] = {
        {"5", {5, 5}},
        {"30, 7", {30, 7}},
        {" 5abc", {5, 5}},
        {"1e3,2e-1", {1000, 0.2f}},
        {"nan", {0, 0}},
        {"inf, -infinity", {0, 0}},
        {"0x10, 3", {0, 3}},
        {"-.5,+.25", {-0.5f, 0.25f}},
        {"abc, 9", {0, 9}},
        {"4,", {4, 0}},
        {std::string(62, ' ') + "7,8" + std::string(5, ' '), {7, 7}}, // the comma lies beyond 63
        {"1e999, 1e-999", {std::numeric_limits<float>::infinity(), 0}},
        {"-1e999", {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}},
    };
    for (const auto& c : cases) {
        const Point p = CDisplayRampProfile::ParsePoint(c.text);
        // EXPECT_FLOAT_EQ accepts values a few steps apart, and the largest float is one step from
        // infinity, so infinite results need the exact comparison.
        if (std::isinf(c.point.t))
            EXPECT_EQ(p.t, c.point.t) << c.text;
        else
            EXPECT_FLOAT_EQ(p.t, c.point.t) << c.text;
        if (std::isinf(c.point.y))
            EXPECT_EQ(p.y, c.point.y) << c.text;
        else
            EXPECT_FLOAT_EQ(p.y, c.point.y) << c.text;
    }
}

// Links the given pins and leaves the rest free. The expected value is the fault that
// CheckConnections returns, with 0 for none; free outputs raise nothing, as the fully wired A/B
// switch shows.
TEST(GeneralOperators, ConnectionRules)
{
    CDisplaySigSelect wire;
    const struct
    {
        int code;
        // Pin indices, not input names. For the ramp, a free input 1 is the fault 28931, while a
        // free input 2 is just the warning 29186.
        std::vector<size_t> linked;
        int fault;
    } cases[] = {
        {8314, {0, 1}, 28931},
        {8314, {0, 1, 2}, 0},
        {8313, {0, 1, 2, 3, 4, 5, 6}, 28931},
        {8320, {0, 2}, 28931}, // the counter's optional reset must still be wired
        {8305, {0, 1, 2}, 28931},
        {8308, {0}, 28931},
        {8315, {1, 2}, 28931},
        {8309, {0, 1}, 28931},
        {8306, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}, 28931}, // a select line free
        {8306, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, 29186}, // data input 5 (pin 8) free: a warning
        {8306, {0, 1, 2}, 29186},
        {8307, {0, 1}, 29186},
        {8307, {0, 2}, 28931},
        {8307, {0, 1, 2}, 0},
        {8310, {}, 28931}, // the base rule
        {8316, {0}, 0},
    };
    for (const auto& c : cases) {
        auto op = Create(c.code);
        for (size_t i : c.linked)
            op->Pins()[i].m_link = &wire;
        EXPECT_EQ(op->CheckConnections(), c.fault) << c.code << " with " << c.linked.size() << " linked";
    }
    // A hidden free data input of the multiplexer raises nothing.
    auto mux = Create(8306);
    // Links every input but pin 8, the same wiring that gives 29186 in the table above, so hiding
    // the pin is the one difference.
    for (size_t i = 0; i < 11; ++i)
        mux->Pins()[i].m_link = i == 8 ? nullptr : &wire;
    mux->Pins()[8].m_visible = 0;
    EXPECT_EQ(mux->CheckConnections(), 0);
}

// Gives each source values that differ from the defaults, then copies it into a fresh operator of
// the same type. Comparing listings covers the fields without a getter for each, but a field the
// listing leaves out would go unnoticed here.
TEST(GeneralOperators, CopiesTakeTheirOwnFields)
{
    auto ad = Create(8310);
    As<CDisplayADConvert>(ad).SetLimit(2.5f);
    auto counter = Create(8320);
    As<CDisplayCounter>(counter).ApplyLimits(4, 9);
    auto d2b = Create(8312);
    As<CDisplayDecimalToBinary>(d2b).ApplyRange(-1, 1);
    auto b2d = Create(8313);
    As<CDisplayBinaryToDecimal>(b2d).ApplyRange(-2, 2);
    auto select = Create(8308);
    As<CDisplaySigSelect>(select).SetSelectHigh(false);
    auto ramp = Create(8307);
    CDisplayRampProfile::Points points = As<CDisplayRampProfile>(ramp).GetPoints();
    // Stays between the neighbouring default times of 30 and 50, so the points remain in order.
    points[4] = {41.0f, -4.0f};
    As<CDisplayRampProfile>(ramp).SetPoints(points);
    // The list holds pointers to the unique_ptrs, hence the double dereference to reach an
    // operator.
    for (const auto* source : {&ad, &counter, &d2b, &b2d, &select, &ramp}) {
        auto copy = Create((*source)->GetTypeId());
        (*source)->SetName("copied");
        copy->CopyFrom(**source);
        EXPECT_EQ(copy->GetPropertyListing(), (*source)->GetPropertyListing()) << (*source)->GetTypeName();
    }
}
} // namespace
