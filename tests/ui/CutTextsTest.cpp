#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PreferencesSheet.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaPreviewFrame.h"
#include "operators/NetworkOperatorArt.h"
#include "operators/RegisterOperators.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WxDrawContext.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "simulation/PanelGeometry.h"
#include "simulation/ui/FrontPanelChild.h"
#include "support/PlacedOperators.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceTree.h"
#include "workspace/ui/WorkspaceBar.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>

namespace {
const std::filesystem::path g_startFolder = std::filesystem::current_path();

bool Inked(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 200;
}

wxWindow* Parent()
{
    return CQuillstoneApp::Get().MainFrame();
}

// The width of a window's caption in a bold title font.
int BoldCaptionWidth(const wxTopLevelWindow& window)
{
    wxFont bold = window.GetFont();
    bold.MakeBold();
    int width = 0;
    window.GetTextExtent(window.GetTitle(), &width, nullptr, nullptr, nullptr, &bold);
    return width;
}
} // namespace

// Windows whose controls alone are narrower than their captions are widened to show them: the
// About box and a front panel titled with its document's name.
TEST(CutTexts, CaptionsOfNarrowWindowsFit)
{
    CAboutDialog about(Parent());
    EXPECT_GE(about.GetClientSize().x, BoldCaptionWidth(about) + 100) << about.GetTitle();

    auto* front = new CFrontPanelChild(Parent(), "op1.scm", [] {});
    front->Show();
    UiTestEnvironment::Pump(100);
    EXPECT_EQ(front->GetTitle(), "Front Panel (op1.scm)");
    EXPECT_GE(front->GetClientSize().x, BoldCaptionWidth(*front) + 100);
    front->Destroy();
    UiTestEnvironment::Pump(50);
}

// The preferences sheet shows its five tabs side by side, none behind scroll arrows: the notebook
// is at least as wide as the toolkit needs for all its tab labels.
TEST(CutTexts, PreferenceTabsAllShow)
{
    CPreferencesSheet sheet(Parent(), CQuillstoneApp::Get().Preferences(), UiTestEnvironment::Prompts());
    sheet.Show();
    UiTestEnvironment::Pump(100);
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    ASSERT_EQ(book->GetPageCount(), 5u);
    const int needed = NotebookWidthForTabs(*book);
    ASSERT_GT(needed, 0) << "the toolkit gave no tab width";
    EXPECT_GE(book->GetSize().x, needed);
    sheet.Hide();
}

// The workspace bar at its first width shows the network tree's "No network installed" line,
// one level below the root, whole: the line's text ends inside the tree.
TEST(CutTexts, WorkspaceBarHoldsItsPlaceholderLine)
{
    auto* frame = new wxFrame(Parent(), wxID_ANY, "Workspace");
    auto* bar = new CWorkspaceBar(frame, wxID_ANY);
    frame->SetClientSize(bar->GetBestSize());
    frame->Show();
    CWorkspace workspace;
    bar->RebuildTrees(&workspace);
    UiTestEnvironment::Pump(100);
    wxTreeCtrl& tree = *bar->NetworkView();
    ASSERT_TRUE(tree.IsShown());
    wxTreeItemIdValue cookie;
    const wxTreeItemId placeholder = tree.GetFirstChild(tree.GetRootItem(), cookie);
    ASSERT_TRUE(placeholder.IsOk());
    EXPECT_EQ(tree.GetItemText(placeholder), kNoNetworkText);
    wxRect text;
    ASSERT_TRUE(tree.GetBoundingRect(placeholder, text, true));
    EXPECT_LE(text.GetRight(), tree.GetClientSize().x) << "tree " << tree.GetClientSize().x;
    frame->Destroy();
    UiTestEnvironment::Pump(50);
}

// A preview of the whole page still draws every edge of an operator's frame: each of the four sides
// of the box keeps inked pixels.
TEST(CutTexts, PreviewAtPageZoomKeepsEveryBoxEdge)
{
    RegisterAllOperators();
    CSchemaDoc doc;
    auto op = MakePlacedOperator(8224, CPoint{200, 200});
    ASSERT_NE(op, nullptr);
    const CRect outline = op->OutlineRect();
    doc.AddObject(std::move(op));
    auto* frame = new CSchemaPreviewFrame(Parent(), doc, "plant", false, false);
    // At the preview's first zoom the whole page shows, smaller than on paper.
    const wxImage page = frame->RenderPage(1).ConvertToImage();
    const double scale = static_cast<double>(page.GetWidth()) / frame->PrintLayout().TileRect(1).Width();
    const auto at = [&](int v) { return static_cast<int>(std::lround(v * scale)); };
    const CRect box{at(outline.left), at(outline.top), at(outline.right), at(outline.bottom)};
    ASSERT_GT(box.Width(), 4);
    // For each side, a band of a pixel either way around where the edge falls.
    const auto inkNear = [&](int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = std::max(0, y0); y <= std::min(page.GetHeight() - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(page.GetWidth() - 1, x1); ++x)
                ink += page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 3 * 160;
        return ink;
    };
    const int inner = 3;
    EXPECT_GE(inkNear(box.left - 1, box.top + inner, box.left + 1, box.bottom - inner), box.Height() / 2)
        << "left";
    EXPECT_GE(inkNear(box.right - 2, box.top + inner, box.right, box.bottom - inner), box.Height() / 2)
        << "right";
    EXPECT_GE(inkNear(box.left + inner, box.top - 1, box.right - inner, box.top + 1), box.Width() / 2)
        << "top";
    EXPECT_GE(inkNear(box.left + inner, box.bottom - 2, box.right - inner, box.bottom), box.Width() / 2)
        << "bottom";
    frame->Destroy();
    UiTestEnvironment::Pump(50);
}

// A broadcaster's name stands clear of its mast: between the mast's last inked column and the
// name's first there are blank columns, at the height of the name.
TEST(CutTexts, BroadcasterNameStandsClearOfItsMast)
{
    auto op = MakePlacedOperator(8336, CPoint{20, 20});
    ASSERT_NE(op, nullptr);
    op->SetName("PV1");
    const CRect body = op->OutlineRect();
    wxBitmap bitmap(body.right + 20, body.bottom + 20, 24);
    {
        wxMemoryDC mdc(bitmap);
        mdc.SetBackground(*wxWHITE_BRUSH);
        mdc.Clear();
        CDrawCache cache;
        WxDrawContext dc(mdc, CRect{0, 0, bitmap.GetWidth(), bitmap.GetHeight()}, &cache);
        op->Draw(dc, CPoint{0, 0}, false, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile((g_startFolder / "broadcaster-name.png").string(), wxBITMAP_TYPE_PNG);
    // Columns inside the frame, below the kind's label along the top.
    std::vector<bool> column(static_cast<size_t>(body.right), false);
    for (int x = body.left + 2; x < body.right - 2; ++x)
        for (int y = body.top + kNetArtTagHeight + 1; y < body.bottom - 2; ++y)
            column[static_cast<size_t>(x)] = column[static_cast<size_t>(x)] || Inked(image, x, y);
    // The mast stands in the glyph's width at the left edge, the name after it.
    const int glyphEnd = body.left + kNetArtGlyphWidth;
    int lastMast = body.left;
    for (int x = body.left + 2; x < glyphEnd; ++x)
        if (column[static_cast<size_t>(x)])
            lastMast = x;
    int x = glyphEnd;
    while (x < body.right && !column[static_cast<size_t>(x)])
        ++x;
    const int gap = x - lastMast - 1;
    EXPECT_LT(x, body.right - 2) << "no name drawn";
    EXPECT_GE(gap, 3) << "the name touches the mast";
}
