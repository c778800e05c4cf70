#include "app/ContextHelpMode.h"
#include "app/HelpGuideWriter.h"
#include "operators/RegisterOperators.h"
#include "platform/HelpGuide.h"
#include "res/CommandIds.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "tests/app/FakeDesktopLauncher.h"
#include "tests/support/PlacedOperators.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {
constexpr int kAndGate = 8288;
constexpr int kInsertAndGate = 748;
using Kind = HelpModeHit::Kind;

TEST(ContextHelpMode, EachKindOfClickGetsItsPage)
{
    RegisterAllOperators();
    const struct
    {
        HelpModeHit hit;
        std::string page;
    } cases[] = {
        {{Kind::operatorPicture, kAndGate}, "operator-8288.html"},
        {{Kind::operatorPicture, 1}, kHelpContentsPage}, // no such operator type
        {{Kind::command, kInsertAndGate}, "operator-8288.html"},
        {{Kind::command, cmd::ToolNewSignal}, "editor.html"},
        {{Kind::command, cmd::SelectAll}, "editor.html"},
        {{Kind::command, cmd::Process}, "processing.html"},
        {{Kind::command, cmd::StartSimulation}, "simulation.html"},
        {{Kind::command, cmd::RearPanel}, "panels.html"},
        {{Kind::command, cmd::About}, kHelpContentsPage},
        {{Kind::window, 0}, kHelpContentsPage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPageForHit(c.hit), c.page) << static_cast<int>(c.hit.kind) << " " << c.hit.id;

    // Whatever is clicked, the page exists in the guide.
    const auto guide = BuildHelpGuide();
    for (int id = 1; id <= 0xFFFF; ++id)
        for (Kind kind : {Kind::operatorPicture, Kind::command}) {
            const std::string page = HelpPageForHit({kind, id});
            ASSERT_TRUE(guide.count(page)) << id << " gives " << page;
        }
}

// The operator under the point is found even where a wire crosses it first in the document's
// order; a point on the wire alone, or on nothing, has no operator.
TEST(ContextHelpMode, OperatorUnderThePointComesBeforeWires)
{
    RegisterAllOperators();
    CSchemaDoc doc;
    std::unique_ptr<CDisplayOperation> gate = MakePlacedOperator(kAndGate, CPoint{200, 200});
    ASSERT_NE(gate, nullptr);
    const CRect body = gate->OutlineRect();
    const CPoint middle{(body.left + body.right) / 2, (body.top + body.bottom) / 2};
    auto wire = std::make_unique<CDisplaySignal>(CPoint{middle.x - 300, middle.y});
    ASSERT_TRUE(wire->AppendVertexAt(CPoint{middle.x + 300, middle.y}));
    doc.AddObject(std::move(wire));
    doc.AddObject(std::move(gate));

    EXPECT_EQ(OperatorTypeAt(doc, middle), kAndGate);
    EXPECT_EQ(OperatorTypeAt(doc, CPoint{middle.x - 250, middle.y}), 0) << "on the wire only";
    EXPECT_EQ(OperatorTypeAt(doc, CPoint{middle.x, middle.y + 200}), 0) << "on nothing";
}

// The mode shows the help pointer until its one click or Escape; the click opens the page of
// what it landed on in the browser, Escape opens nothing, and outside the mode a click is
// nobody's.
TEST(ContextHelpMode, OneClickOpensItsPageAndEscapeOnlyLeaves)
{
    RegisterAllOperators();
    TempFolder guide;
    ASSERT_EQ(WriteHelpGuide(guide.Root()), "");
    FakeDesktopLauncher launcher;
    CHelpBrowser::Configure(&launcher, guide.Root());
    std::vector<bool> pointer;
    CContextHelpMode mode([&](bool help) { pointer.push_back(help); });

    mode.Click({Kind::operatorPicture, kAndGate});
    EXPECT_TRUE(launcher.m_runs.empty());

    mode.Enter();
    mode.Enter();
    EXPECT_TRUE(mode.IsActive());
    EXPECT_EQ(pointer, std::vector<bool>{true});
    mode.Click({Kind::operatorPicture, kAndGate});
    EXPECT_FALSE(mode.IsActive());
    EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
    ASSERT_EQ(launcher.m_runs.size(), 1u);
    EXPECT_EQ(launcher.m_runs[0], (std::vector<std::string>{"xdg-open", guide.Root() + "/operator-8288.html"}));
    mode.Click({Kind::window, 0});
    EXPECT_EQ(launcher.m_runs.size(), 1u) << "the mode ends with its first click";

    mode.Enter();
    mode.Leave();
    mode.Click({Kind::window, 0});
    EXPECT_EQ(launcher.m_runs.size(), 1u);
    EXPECT_EQ(pointer, (std::vector<bool>{true, false, true, false}));
    CHelpBrowser::Configure(nullptr, "");
}
} // namespace
