/*
 * Follows operator properties from their text form to the dialog that shows them. The first tests
 * cover how each kind of property formats, parses and describes its control. PressOk then runs the
 * OK path: an operator builds its property list, the test edits it, and ApplyPropertyDialog writes
 * it back, reports refusals and marks the document. A fake host and dialog count how often an
 * operator opens, raises and closes its dialog. The last tests check plain arithmetic for the
 * dialog's layout, scrolling, focus order and opening size, with no window involved.
 */
#include "operators/DisplayDelay.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "platform/Reporting.h"
#include "schema/DisplaySignal.h"
#include "schema/ObjectPropertyLayout.h"
#include "schema/ObjectPropertySet.h"
#include "schema/SchemaDoc.h"
#include "support/RecordingReporter.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// Precision 0 prints 28800000 in full, where a general form of six digits would give 2.88e+07. A
// precision above 0 counts significant digits: 1234567 at 6 becomes 1.23457e+06, while 100 at 3
// stays 100 without trailing zeros.
TEST(ObjectPropertyTest, NumberTextUsesTheGeneralFormButCountsArePlainIntegers)
{
    struct Case
    {
        double value;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {12, 0, "12"},   {28800000, 0, "28800000"},   {-3, 0, "-3"},   {0.1, 6, "0.1"},
        {2.5, 3, "2.5"}, {1234567, 6, "1.23457e+06"}, {100, 3, "100"}, {0.000012, 6, "1.2e-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CObjPropEditNum::FormatValue(c.value, c.precision), c.text);
        EXPECT_EQ(CObjPropEditNum("n", c.value, c.precision).GetText(), c.text);
    }
}

// "Whole" refers to the text, not the value: -2.5 passes, but 12abc fails because characters are
// left over. Blanks round the number and a leading plus are accepted. Hexadecimal, a decimal
// comma, nan, inf and 1e999, which overflows a double, are refused, and a refused text leaves the
// old value, here 7, in place.
TEST(ObjectPropertyTest, NumberTextMustBeAWholeFiniteNumber)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},     {" 12 ", true, 12},  {"+5", true, 5},
        {"-2.5", true, -2.5}, {"1e3", true, 1000}, {"28800001", true, 28800001.0},
        {"", false, 0},       {"   ", false, 0},   {"abc", false, 0},
        {"12abc", false, 0},  {"1,5", false, 0},   {"nan", false, 0},
        {"inf", false, 0},    {"1e999", false, 0}, {"+", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CObjPropEditNum p("n", 7.0, 6);
        EXPECT_EQ(p.SetFromText(c.text), c.ok);
        EXPECT_EQ(p.GetValue(), c.ok ? c.value : 7.0);
    }
    // Single precision would make these equal; the limit check needs them apart.
    CObjPropEditNum p("n", 0.0, 0);
    // A float steps by 2 between 2^24 and 2^25, so 28800001 would round to 28800000 and pass a
    // limit of 28800000 unnoticed.
    ASSERT_TRUE(p.SetFromText("28800001"));
    EXPECT_GT(p.GetValue(), 28800000.0);
}

TEST(ObjectPropertyTest, ItemTemplatesCarryEachKindsClassAndStyle)
{
    CObjPropStatic label("a", "b");
    CObjPropEditStr text("a", "b");
    CObjPropEditNum number("a", 1.0, 0);
    CObjPropBool check("a", 1);
    CObjPropCombo five("a", 0, {"1", "2", "3", "4", "5"}, true);
    CObjPropCombo six("a", 0, {"1", "2", "3", "4", "5", "6"}, false);
    struct Case
    {
        CObjectProperty* p;
        uint32_t atom;
        uint32_t style;
    };
    const uint32_t base = kStyleChild | kStyleVisible;
    // The atoms are the Win32 dialog template's predefined classes: 0x80 button, 0x81 edit, 0x82
    // static, 0x85 combo box. Text and number properties therefore share one control class and one
    // style. Only the label lacks the tab stop, since it takes no input.
    const Case cases[] = {
        {&label, 0x82, base},
        {&text, 0x81, base | kStyleTabStop | kEditAutoHScroll},
        {&number, 0x81, base | kStyleTabStop | kEditAutoHScroll},
        {&check, 0x80, base | kStyleTabStop | kButtonFlat | kButtonAutoCheckBox},
        {&five, 0x85, base | kStyleTabStop | kComboDropDownList},
        {&six, 0x85, base | kStyleTabStop | kComboDropDown | kStyleVScroll},
    };
    uint16_t id = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p->GetClassName());
        EXPECT_TRUE(c.p->FillItemTemplate(id, CRect{3, 4, 13, 24}));
        const PropertyItemTemplate& t = c.p->GetItemTemplate();
        EXPECT_EQ(c.p->GetClassAtom(), c.atom);
        EXPECT_EQ(t.style, c.style);
        EXPECT_EQ(t.exStyle, 0u);
        EXPECT_EQ(t.id, id);
        // The rectangle's corners become a position and a size: {3, 4, 13, 24} gives x 3, y 4,
        // width 13 - 3 = 10 and height 24 - 4 = 20.
        EXPECT_EQ((std::array<int, 4>{t.x, t.y, t.cx, t.cy}), (std::array<int, 4>{3, 4, 10, 20}));
        ++id;
    }
    // These conversions check the property's kind and give null for a wrong kind or a null
    // pointer. A number is not accepted as a text property although both use the edit class, so
    // callers must test the result.
    EXPECT_EQ(ToObjPropEditNum(&text), nullptr);
    EXPECT_EQ(ToObjPropEditStr(&number), nullptr);
    EXPECT_EQ(ToObjPropEditStr(&text), &text);
    EXPECT_EQ(ToObjPropCombo(&check), nullptr);
    EXPECT_EQ(ToObjPropBool(&check), &check);
    EXPECT_EQ(ToObjPropEditStr(nullptr), nullptr);
}

// The dialog's OK over an operator in a document, with the texts the user typed.
struct OkRun
{
    PropertyApplyResult result = PropertyApplyResult::unchanged;
    PropertyOkOutcome outcome = PropertyOkOutcome::stayOpen;
    std::vector<int> reported;
};

// The list is built from the operator's present values and then edited, so properties the callback
// leaves alone are written back as they were. The document is set before the apply step because an
// accepted OK marks it. The reporter has to be alive during that step, as it collects the ids of
// the messages shown for refused values.
OkRun PressOk(CDisplayOperation& op, CSchemaDoc& doc, const std::function<void(PropertyList&)>& edit)
{
    RecordingReporter reporter;
    PropertyList list = op.BuildProperties();
    edit(list);
    op.SetDocument(&doc);
    OkRun run;
    run.outcome = ApplyPropertyDialog(op, list, &run.result);
    run.reported = reporter.ids;
    return run;
}

// The count is cut to an integer before the limits are checked, so 3.9 becomes 3 and is accepted,
// while 1 and 7 are refused. A linked pin also blocks a change of count, with a message of its
// own. In each refused case the gate keeps its 2 inputs but has already taken the new name.
TEST(ObjectPropertyTest, GateInputCountIsAppliedOrRefusedWhileOtherChangesStay)
{
    struct Case
    {
        const char* name;
        const char* inputs;
        bool wired;
        int result;
        std::vector<int> reported;
        uint32_t inputsAfter;
    };
    const Case cases[] = {
        {"unchanged", "2", false, 1, {}, 2},    {"grown", "4", false, 1, {}, 4},
        {"truncated", "3.9", false, 1, {}, 3},  {"too many", "7", false, 2, {28697}, 2},
        {"too few", "1", false, 2, {28697}, 2}, {"while wired", "3", true, 2, {28698}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSchemaDoc doc;
        CDisplayANDGate gate;
        gate.PlaceAt({100, 100});
        CDisplaySignal wire({0, 0});
        if (c.wired)
            AttachWireToPin(wire, gate, 0);
        // Position 0 holds the name and position 1 the input count. A failed ASSERT in here leaves
        // only the lambda; PressOk would still carry on with the apply step.
        const OkRun run = PressOk(gate, doc, [&](PropertyList& list) {
            ToObjPropEditStr(list[0].get())->SetText("Gate 1");
            ASSERT_TRUE(ToObjPropEditNum(list[1].get())->SetFromText(c.inputs));
        });
        EXPECT_EQ(static_cast<int>(run.result), c.result);
        EXPECT_EQ(run.reported, c.reported);
        EXPECT_EQ(run.outcome, c.result == 2 ? PropertyOkOutcome::stayOpen : PropertyOkOutcome::close);
        EXPECT_EQ(gate.GetName(), "Gate 1");
        EXPECT_EQ(gate.GetInputCount(), static_cast<int>(c.inputsAfter));
        // One pin for each input plus one output, so a gate grown to 4 inputs has 5 pins.
        EXPECT_EQ(gate.Pins().size(), c.inputsAfter + 1);
        // Only an accepted OK marks the document.
        EXPECT_EQ(doc.IsModified(), c.result == 1);
        // The wire is declared after the gate and so is destroyed first; clearing the link keeps
        // the gate from holding a pointer to a destroyed wire.
        if (c.wired)
            gate.Pins()[0].m_link = nullptr;
    }
}

// There is no comparison with the old values: an untouched list still gives "changed" and takes
// away the document's processed state, so the schema has to be processed again. Afterwards the
// operator no longer points to the document, which is why PressOk sets it on each run.
TEST(ObjectPropertyTest, OkWithNothingChangedStillAppliesAndMarksTheDocument)
{
    CSchemaDoc doc;
    doc.SetProcessed(true);
    CDisplayDivision division;
    division.PlaceAt({0, 0});
    division.SetName("d");
    const OkRun run = PressOk(division, doc, [](PropertyList& list) { ASSERT_EQ(list.size(), 1u); });
    EXPECT_EQ(run.result, PropertyApplyResult::changed);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.IsProcessed());
    EXPECT_EQ(division.GetDocument(), nullptr);
}

// Both operators add their own properties after the name: the flip-flop one choice, the delay a
// multiple and an initial value. The property listing shows the chosen text of a combo, not its
// index.
TEST(ObjectPropertyTest, FlipFlopAndDelayApplyTheirOwnProperties)
{
    CSchemaDoc doc;
    CDisplayRSFlipFlop flipFlop;
    PropertyList list = flipFlop.BuildProperties();
    ASSERT_EQ(list.size(), 2u);
    CObjPropCombo* state = ToObjPropCombo(list[1].get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetLabel(), "Initial state");
    EXPECT_EQ(state->GetChoices(), (std::vector<std::string>{"Low", "High"}));
    EXPECT_TRUE(state->IsDropList());
    EXPECT_EQ(
        PressOk(flipFlop, doc, [](PropertyList& l) { ToObjPropCombo(l[1].get())->SetSelected(1); }).result,
        PropertyApplyResult::changed);
    EXPECT_TRUE(flipFlop.GetInitialState());
    EXPECT_EQ(flipFlop.GetPropertyListing(),
              (std::vector<std::string>{"Object name: ", "Initial state:  High"}));

    struct Case
    {
        const char* multiple;
        const char* initial;
        int result;
        float multipleAfter;
        float initialAfter;
    };
    // The multiple is cut to an integer first: 100.9 becomes 100 and passes, 0.5 becomes 0 and is
    // refused, and 101 is over the limit. A refusal leaves the multiple at its starting 1 but does
    // not hold back the initial value, so -1 and 3 are still stored.
    const Case cases[] = {
        {"100.9", "2.5", 1, 100.0f, 2.5f},
        {"0.5", "-1", 2, 1.0f, -1.0f},
        {"101", "3", 2, 1.0f, 3.0f},
        {"7", "0", 1, 7.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiple);
        // A fresh delay for each case, so that a refused multiple can be seen to stay at the
        // default 1 and not at the previous case's value.
        CDisplayDelay delay(SIGNAL_ANALOG);
        const OkRun run = PressOk(delay, doc, [&](PropertyList& l) {
            ASSERT_EQ(l.size(), 3u);
            ASSERT_TRUE(ToObjPropEditNum(l[1].get())->SetFromText(c.multiple));
            ASSERT_TRUE(ToObjPropEditNum(l[2].get())->SetFromText(c.initial));
        });
        EXPECT_EQ(static_cast<int>(run.result), c.result);
        EXPECT_EQ(run.reported, c.result == 2 ? std::vector<int>{28718} : std::vector<int>{});
        EXPECT_EQ(delay.GetDelayMultiple(), c.multipleAfter);
        EXPECT_EQ(delay.InitialValues().at(0), c.initialAfter);
    }

    // For a digital signal the same third property is a choice of states and not a number; the
    // second choice, High, is stored as 1.0.
    CDisplayDelay digital(SIGNAL_DIGITAL);
    PressOk(digital, doc, [](PropertyList& l) {
        ASSERT_NE(ToObjPropCombo(l[2].get()), nullptr);
        ToObjPropCombo(l[2].get())->SetSelected(1);
    });
    EXPECT_EQ(digital.InitialValues().at(0), 1.0f);
    EXPECT_EQ(
        digital.GetPropertyListing(),
        (std::vector<std::string>{"Object name: ", "Time delay multiple:  1", "Initial condition:  High"}));
}

// An operator with a variable number of inputs lists that count after its name; one without lists
// the name alone, even when the name is empty.
TEST(ObjectPropertyTest, ListingOfTheBaseProperties)
{
    CDisplayAddition add(3);
    add.SetName("sum");
    EXPECT_EQ(add.GetPropertyListing(),
              (std::vector<std::string>{"Object name: sum", "Number of inputs: 3"}));
    CDisplayPower power;
    EXPECT_EQ(power.GetPropertyListing(), (std::vector<std::string>{"Object name: "}));
}

// Counts raises, and counts a close when it is destroyed, since closing a dialog means dropping
// the owner's pointer to it. The counters are references into the host, so the host must outlive
// each dialog.
class FakeDialog : public IPropertyDialog
{
public:
    explicit FakeDialog(int& raises, int& closes) : m_raises(raises), m_closes(closes) {}
    ~FakeDialog() override { ++m_closes; }
    void Raise() override { ++m_raises; }

private:
    int& m_raises;
    int& m_closes;
};

// Registers itself as the dialog host for as long as it lives and takes the registration back on
// destruction, so that no later test reaches a destroyed host.
class FakeHost : public IPropertyDialogHost
{
public:
    FakeHost() { SetPropertyDialogHost(this); }
    ~FakeHost() override { SetPropertyDialogHost(nullptr); }
    // The list arrives by value and ends with this call; only its size is kept for the test to
    // look at.
    std::unique_ptr<IPropertyDialog> Open(CDisplayOperation&, PropertyList properties) override
    {
        ++m_opens;
        m_lastCount = properties.size();
        return std::make_unique<FakeDialog>(m_raises, m_closes);
    }
    int m_opens = 0, m_raises = 0, m_closes = 0;
    size_t m_lastCount = 0;
};

TEST(ObjectPropertyTest, OneDialogPerOperatorRaisedAgainAndClosedWithIt)
{
    // The host stands outside the inner block so that it is still there to count when the gate's
    // end destroys the second dialog.
    FakeHost host;
    {
        CDisplayANDGate gate;
        gate.ShowProperties();
        // The operator remembers its open dialog: a second request raises that one and does not
        // open another.
        gate.ShowProperties();
        EXPECT_EQ(host.m_opens, 1);
        EXPECT_EQ(host.m_raises, 1);
        EXPECT_EQ(host.m_lastCount, 2u);
        EXPECT_TRUE(gate.ReshowPropertyDialog());
        gate.ClosePropertyDialog();
        EXPECT_EQ(host.m_closes, 1);
        // With no dialog open there is nothing to show again, and the call says so without opening
        // one; ShowProperties does open a new one.
        EXPECT_FALSE(gate.ReshowPropertyDialog());
        gate.ShowProperties();
        EXPECT_EQ(host.m_opens, 2);
    }
    // Deleting the operator closes its dialog.
    EXPECT_EQ(host.m_closes, 2);
}

} // namespace

namespace {

using Kind = PropertyDialogLayout::ControlKind;

TEST(PropertyDialogLayoutTest, GridButtonsAndPictureFollowTheClientSize)
{
    // 300 x 250 client, a 40 x 40 picture: P = Q = 64, rows = (250 - 64 - 60) / 22 = 5.
    const auto l =
        PropertyDialogLayout::Compute({300, 250}, {40, 40}, {Kind::edit, Kind::label, Kind::combo}, 0, 0);
    EXPECT_EQ(l.visibleRows, 5);
    EXPECT_EQ(l.columnEdge, 138);
    EXPECT_EQ(l.pictureBox, (CRect{11, 11, 74, 74}));
    EXPECT_EQ(l.descriptionFrame, (CRect{84, 10, 288, 73}));
    EXPECT_EQ(l.description, (CRect{86, 12, 287, 72}));
    // Five rows of 22 below the top edge: 84 + 110 = 194. The scroll bar's left edge, 272, is also
    // where the cells end.
    EXPECT_EQ(l.gridFrame, (CRect{11, 84, 288, 194}));
    EXPECT_EQ(l.scrollBar, (CRect{272, 85, 288, 194}));
    EXPECT_EQ(l.okButton, (CRect{46, 220, 106, 243}));
    EXPECT_EQ(l.cancelButton, (CRect{120, 220, 180, 243}));
    EXPECT_EQ(l.helpButton, (CRect{194, 220, 254, 243}));
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0].label, (CRect{13, 84, 134, 106}));
    // A cell is one pixel taller than its row, so its bottom at 107 passes the next row's top at
    // 84 + 22 = 106.
    EXPECT_EQ(l.rows[0].cell, (CRect{139, 84, 272, 107}));
    EXPECT_EQ(l.rows[0].control, (CRect{142, 88, 271, 107}));  // moved (1, 2), inset 2
    EXPECT_EQ(l.rows[1].control, (CRect{142, 107, 269, 128})); // inset 3 and 1
    EXPECT_EQ(l.rows[2].control, (CRect{141, 129, 270, 240})); // down 1, inset 2, 88 more

    // A bigger picture pushes the grid down; a narrower remembered label column moves the edge.
    const auto big = PropertyDialogLayout::Compute({300, 250}, {80, 60}, {Kind::edit}, 0, 100);
    EXPECT_EQ(big.gridFrame.top, 88);
    // The column edge stands one pixel left of the remembered width, so 100 gives 99. A remembered
    // width of 0 means none yet, and the 300 wide client then gets its default edge of 138.
    EXPECT_EQ(big.columnEdge, 99);
    EXPECT_EQ(PropertyDialogLayout::FirstLabelWidth(150, 300), 167);
    EXPECT_EQ(PropertyDialogLayout::FirstLabelWidth(50, 300), 139);
    EXPECT_EQ(PropertyDialogLayout::MinimumClientSize({40, 40}), (CPoint{154, 163}));
}

// The scroll position is the index of the first row shown and may go up to the last property, so
// with 8 properties it runs from 0 to 7 even though that leaves empty rows below.
TEST(PropertyDialogLayoutTest, ScrollingShowsRowsFromTheScrollPosition)
{
    const std::vector<Kind> kinds(8, Kind::edit);
    const auto l = PropertyDialogLayout::Compute({300, 250}, {40, 40}, kinds, 7, 0);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FALSE(l.rows[i].visible);
    ASSERT_TRUE(l.rows[7].visible);
    EXPECT_EQ(l.rows[7].cell.top, 84); // the last property alone, in the first row

    struct Case
    {
        PropertyScrollCode code;
        int position, from, to;
    };
    // Page codes move one row just as line codes do, and "other" moves down one. Results are held
    // within 0 to 7: a thumb position of 99 gives 7, and a page down at 7 stays there.
    const Case cases[] = {
        {PropertyScrollCode::lineUp, 0, 0, 0},         {PropertyScrollCode::pageUp, 0, 3, 2},
        {PropertyScrollCode::lineDown, 0, 3, 4},       {PropertyScrollCode::pageDown, 0, 7, 7},
        {PropertyScrollCode::other, 0, 2, 3},          {PropertyScrollCode::thumbTrack, 5, 0, 5},
        {PropertyScrollCode::thumbPosition, 99, 0, 7}, {PropertyScrollCode::top, 0, 6, 0},
        {PropertyScrollCode::bottom, 0, 1, 7},         {PropertyScrollCode::endScroll, 0, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollPropertyGrid(c.code, c.position, c.from, 8), c.to) << static_cast<int>(c.code);
}

// Going forwards the ring is 101, 102, 103, 203, 204, 201 and back to 101; backwards is the exact
// reverse. An id outside the ring, such as 1, enters at the first property going forwards and at
// the last going backwards.
TEST(PropertyDialogLayoutTest, FocusCyclesThroughPropertiesStopsAndDescription)
{
    // Three properties: 101, 102, 103.
    struct Case
    {
        int from, forwards, backwards;
    };
    const Case cases[] = {
        {201, 101, 204}, {101, 102, 201}, {102, 103, 101}, {103, 203, 102},
        {203, 204, 103}, {204, 201, 203}, {1, 101, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(NextPropertyFocusId(c.from, 3), c.forwards);
        EXPECT_EQ(PreviousPropertyFocusId(c.from, 3), c.backwards);
    }
    // Hidden targets scroll the grid: to the top, the bottom, or one row towards them.
    EXPECT_EQ(ScrollToShowProperty(101, 8, 3, 3), 0);
    EXPECT_EQ(ScrollToShowProperty(108, 8, 0, 3), 7);
    EXPECT_EQ(ScrollToShowProperty(104, 8, 0, 3), 1);
    EXPECT_EQ(ScrollToShowProperty(103, 8, 3, 3), 2);
    EXPECT_EQ(ScrollToShowProperty(105, 8, 3, 3), 3);
    EXPECT_EQ(ScrollToShowProperty(201, 8, 3, 3), 3);
}

// The dialog opens tall enough for every row and wide enough for its longest label and value,
// within the screen; rows grow where the desktop's controls are taller than 22 pixels.
TEST(PropertyDialogLayoutTest, OpeningSizeFitsEveryRowAndTheWidestTextsWithinTheScreen)
{
    EXPECT_EQ(PropertyDialogLayout::RowHeightFor(15), 22);
    EXPECT_EQ(PropertyDialogLayout::RowHeightFor(34), 37);
    const CPoint original{350, 228};
    const CPoint screen{1600, 1000};
    struct Case
    {
        int rows, rowHeight, label, value;
        CPoint expected;
    };
    const Case cases[] = {
        // Two short rows: the original size stays.
        {2, 22, 40, 60, original},
        // Thirteen rows of 37: 64 + 60 + 481 high.
        {13, 37, 120, 90, {350, 605}},
        // A long label and a wide value widen both halves of the grid.
        {3, 22, 200, 90, {458, 228}},
        {3, 22, 100, 300, {642, 228}},
        // Far more rows than the screen holds: the screen's height, and the grid scrolls.
        {80, 37, 100, 100, {350, 1000}},
        // A value wider than the screen: the screen's width.
        {3, 22, 100, 5000, {1600, 228}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, label " << c.label << ", value " << c.value);
        const CPoint size = PropertyDialogLayout::OpeningClientSize({40, 40}, c.rows, c.rowHeight, c.label,
                                                                    c.value, original, screen);
        EXPECT_EQ(size, c.expected);
        const std::vector<Kind> kinds(static_cast<size_t>(c.rows), Kind::combo);
        const auto l = PropertyDialogLayout::Compute(size, {40, 40}, kinds, 0, 0, c.rowHeight);
        // Only the case capped at the screen's height may show fewer rows than it has: (1000 - 64
        // - 60) / 37 gives 23 of the 80.
        EXPECT_EQ(l.visibleRows >= c.rows, size.y < screen.y);
        // The value wider than the screen cannot fit after the cap, so its widths are left out of
        // the check.
        if (c.value < screen.x / 2) {
            EXPECT_GE(l.rows[0].label.Width(), c.label);
            EXPECT_GE(l.rows[0].control.Width(), c.value);
        }
    }
    // Taller rows keep each control's offsets within its row.
    const auto tall =
        PropertyDialogLayout::Compute({300, 300}, {40, 40}, {Kind::edit, Kind::label}, 0, 0, 37);
    // (300 - 64 - 60) / 37 = 4 rows, and the second starts at 84 + 37 = 121. The first control
    // keeps its top at 88, and its bottom moves by the 15 extra pixels, from 107 to 122.
    EXPECT_EQ(tall.visibleRows, 4);
    EXPECT_EQ(tall.rows[1].cell, (CRect{139, 121, 272, 159}));
    EXPECT_EQ(tall.rows[0].control, (CRect{142, 88, 271, 122}));
    EXPECT_EQ(tall.gridFrame.bottom, 84 + 4 * 37);
}

} // namespace
