#include "EditControllerTestSupport.h"

#include "operators/DisplayHardwareTerminals.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/HardwareSelection.h"
#include "schema/InsertPlacement.h"

#include <string>

namespace {

constexpr CRect kView{0, 0, 800, 600};

struct PlacementCase
{
    std::string name;
    CRect placed;
    CRect visible;
    std::vector<CRect> occupied;
    CPoint expected;
};

class InsertPlacementCases : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(InsertPlacementCases, LandsWhollyInViewAndOffOthers)
{
    const PlacementCase& c = GetParam();
    const CPoint offset = CInsertPlacement::Offset(c.placed, c.visible, c.occupied);
    EXPECT_EQ(offset.x, c.expected.x);
    EXPECT_EQ(offset.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertPlacementCases,
    ::testing::Values(
        PlacementCase{"FreeSpotInViewStays", {100, 100, 160, 140}, kView, {}, {0, 0}},
        // Pin stubs left of the body reach past the view's left edge at the corner.
        PlacementCase{"StubsLeftOfTheViewComeIn", {-10, 0, 50, 40}, kView, {}, {10, 0}},
        PlacementCase{"PastRightAndBottomComesIn", {780, 590, 840, 630}, kView, {}, {-40, -30}},
        PlacementCase{"ScrolledViewTakesItsOwnCorner", {0, 0, 60, 40}, {300, 200, 1100, 800}, {}, {300, 200}},
        PlacementCase{"LargerThanTheViewKeepsItsTopLeftInView", {-5, -5, 1000, 700}, kView, {}, {5, 5}},
        // The gap of 10 stands between the two.
        PlacementCase{"OnAnotherGoesBesideIt", {100, 100, 160, 140}, kView, {{100, 100, 160, 140}}, {71, 0}},
        PlacementCase{"BesideARowOfTwoGoesPastBoth",
                      {100, 100, 160, 140},
                      kView,
                      {{100, 100, 160, 140}, {171, 100, 231, 140}},
                      {142, 0}},
        PlacementCase{
            "NoRoomRightGoesToTheNextRow", {740, 0, 800, 40}, kView, {{700, 0, 800, 40}}, {-740, 51}},
        PlacementCase{
            "AFullViewKeepsTheFirstPlace", {0, 0, 60, 40}, {0, 0, 100, 60}, {{0, 0, 100, 60}}, {0, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

class InsertPlacementEditorTest : public EditorFixture
{
protected:
    void SetUp() override { RegisterAllOperators(); }

    bool InView(const CRect& b) const
    {
        const CPoint s = m_view.m_scroll;
        return b.left >= s.x && b.top >= s.y && b.right <= s.x + m_view.m_client.x &&
               b.bottom <= s.y + m_view.m_client.y;
    }
};

// Inserting from the menu leaves the pointer on the menu, above the schema: each insert lands
// wholly in view, and the next one beside the last instead of on it.
TEST_F(InsertPlacementEditorTest, RepeatedMenuInsertsLandSideBySideInView)
{
    const int andGate = 748;
    std::vector<CRect> placed;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_editor.OnCommand(andGate, {40, -20}));
        placed.push_back(m_doc.GetObjectAt(m_doc.GetObjectCount() - 1)->Bounds());
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(InView(placed[i]));
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placed[i].Intersects(placed[j])) << j;
    }
    EXPECT_EQ(placed[1].top, placed[0].top);
    EXPECT_GT(placed[1].left, placed[0].right);
    // The new one still follows the pointer at its first move over the schema.
    m_editor.OnMouseMove({300, 200});
    const CRect b = m_doc.GetObjectAt(2)->Bounds();
    EXPECT_EQ(b.left + b.Width() / 2, 300);
    EXPECT_EQ(b.top + b.Height() / 2, 200);
}

// A hardware output chosen from the dialog, with the pointer left above the view, and with the
// view scrolled: its input stub is inside the visible part.
TEST_F(InsertPlacementEditorTest, HardwareLandsWhollyInTheVisiblePart)
{
    struct Case
    {
        CPoint scroll;
        int item; // the dialog's line: Analog Output 1, then 2
    };
    for (const Case& c : {Case{{0, 0}, 13}, Case{{500, 300}, 14}}) {
        SCOPED_TRACE(testing::Message() << c.scroll.x << "," << c.scroll.y);
        m_doc.DeleteAllObjects();
        m_view.m_scroll = c.scroll;
        CHardwareSelection selection(m_doc.GetHardwareSlots());
        const int chosen = selection.Choose(c.item);
        ASSERT_GT(chosen, 0);
        std::unique_ptr<CDisplayObject> object = CreateObjectForHardwareSlot(m_doc, chosen);
        ASSERT_NE(dynamic_cast<CDisplayAnalogOutput*>(object.get()), nullptr);
        ASSERT_TRUE(m_editor.InsertObject(std::move(object), {-5, -20}));
        const CRect b = m_doc.GetObjectAt(0)->Bounds();
        EXPECT_TRUE(InView(b)) << b.left << "," << b.top << " " << b.right << "," << b.bottom;
    }
}

} // namespace
