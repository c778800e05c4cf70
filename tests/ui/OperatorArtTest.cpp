#include "UiTestEnvironment.h"
#include "platform/ui/WxDrawContext.h"
#include "schema/DisplayOperation.h"
#include "schema/ui/PropertyDialog.h"
#include "support/PlacedOperators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/toplevel.h>

namespace {

// The program's start folder (the build folder under CTest): the application moves the working
// folder into its temporary home once it runs.
const std::filesystem::path g_startFolder = std::filesystem::current_path();

std::unique_ptr<CDisplayOperation> MakeOperator(int typeCode, CPoint origin)
{
    return MakePlacedOperator(typeCode, origin);
}

// Rows of pixels in the rectangle that hold ink (darker than mid grey).
int InkedRows(const wxImage& image, const CRect& r)
{
    int rows = 0;
    for (int y = std::max(0, r.top); y < std::min(image.GetHeight(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.GetWidth(), r.right); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128) {
                ++rows;
                break;
            }
    return rows;
}

int InkedPixels(const wxImage& image, const CRect& r)
{
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(image.GetHeight(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.GetWidth(), r.right); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 160)
                ++n;
    return n;
}

constexpr int kCellWidth = 120;
constexpr int kCellHeight = 110;
constexpr int kArrangements = 4;
constexpr int kGroups = 3;

// Every operator kind in each of its four rotations, drawn on screen the way the canvas does at
// 100 %: the picture is kept as a masked bitmap, the pins and texts drawn over it. The gallery is
// saved beside the tests (operator-art.png) for a person to look at.
TEST(OperatorArt, EveryKindShowsMoreThanAFrameInEveryArrangement)
{
    const std::vector<int> kinds = BuiltOperatorKinds();
    ASSERT_FALSE(kinds.empty());
    const int rowsPerGroup = (static_cast<int>(kinds.size()) + kGroups - 1) / kGroups;
    const int width = kGroups * kArrangements * kCellWidth;
    const int height = rowsPerGroup * kCellHeight;
    wxBitmap bitmap(width, height, 24);
    std::vector<std::pair<int, CRect>> bodies;
    {
        wxMemoryDC mdc(bitmap);
        mdc.SetBackground(*wxWHITE_BRUSH);
        mdc.Clear();
        CDrawCache cache;
        WxDrawContext dc(mdc, CRect{0, 0, width, height}, &cache);
        for (size_t k = 0; k < kinds.size(); ++k) {
            const int group = static_cast<int>(k) / rowsPerGroup;
            const int row = static_cast<int>(k) % rowsPerGroup;
            for (int turn = 0; turn < kArrangements; ++turn) {
                const CPoint origin{(group * kArrangements + turn) * kCellWidth + 20, row * kCellHeight + 20};
                auto op = MakeOperator(kinds[k], origin);
                ASSERT_NE(op, nullptr);
                for (int i = 0; i < turn && op->CanRotatePins(); ++i)
                    op->RotatePins();
                op->Draw(dc, CPoint{0, 0}, false, 0);
                bodies.emplace_back(kinds[k], op->OutlineRect());
            }
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile((g_startFolder / "operator-art.png").string(), wxBITMAP_TYPE_PNG));
    for (const auto& [code, body] : bodies) {
        // Inside the frame: the kind's label, glyph or texts, not an empty box.
        const CRect inner{body.left + 3, body.top + 3, body.right - 3, body.bottom - 3};
        EXPECT_GE(InkedPixels(image, inner), 20) << code << " draws a blank box";
    }
}

// A requested pixel height is the character height of the old fonts (8 points on a 96-dpi
// screen is 11 pixels): capitals take about three quarters of it, whatever sizes the desktop's
// font offers.
TEST(OperatorArt, RequestedPixelHeightsGiveCapitalsOfThatFont)
{
    for (int requested : {8, 10, 11, 13, 16, 20}) {
        for (const char* face : {"Small Fonts", "MS Sans Serif"}) {
            wxBitmap bitmap(200, 60, 24);
            {
                wxMemoryDC mdc(bitmap);
                mdc.SetBackground(*wxWHITE_BRUSH);
                mdc.Clear();
                WxDrawContext dc(mdc, CRect{0, 0, 200, 60});
                dc.SetFont(face, requested);
                dc.SetTextColour(Rgb{0, 0, 0});
                dc.DrawText("HEXAI", CRect{0, 0, 200, 60}, TextAlign::center);
            }
            const int caps = InkedRows(bitmap.ConvertToImage(), CRect{0, 0, 200, 60});
            EXPECT_GE(caps * 100, requested * 65) << face << " at " << requested << " px: capitals " << caps;
            EXPECT_LE(caps, requested) << face << " at " << requested << " px: capitals " << caps;
            if (requested >= 10) {
                EXPECT_GE(caps, 7) << face << " at " << requested << " px";
            }
        }
    }
}

CPropertyDialog* ShownPropertyDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CPropertyDialog*>(w); d && d->IsShown())
            return d;
    return nullptr;
}

// The property dialog's picture box shows the operator, for the kinds that had none before: a
// terminal, a display and a probe.
TEST(OperatorArt, PropertyDialogPictureBoxShowsTheOperator)
{
    for (int code : {8208, 8216, 8195}) {
        auto op = MakeOperator(code, {40, 40});
        ASSERT_NE(op, nullptr) << code;
        op->ShowProperties();
        wxWeakRef<CPropertyDialog> dialog = ShownPropertyDialog();
        ASSERT_TRUE(dialog) << code;
        const wxSize client = dialog->GetClientSize();
        wxBitmap bitmap(client.x, client.y, 24);
        {
            wxMemoryDC mdc(bitmap);
            mdc.SetBackground(*wxWHITE_BRUSH);
            mdc.Clear();
            dialog->DrawPicture(mdc);
        }
        const CRect box = dialog->GridLayout().pictureBox;
        const CRect inside{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
        const wxImage image = bitmap.ConvertToImage();
        EXPECT_GE(InkedPixels(image, inside), 60) << code << " shows an empty picture box";
        // Pins in their signal colour: a picture of this operator, not of a blank box.
        int coloured = 0;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                if (image.GetRed(x, y) != image.GetBlue(x, y))
                    ++coloured;
        EXPECT_GT(coloured, 0) << code;
        op.reset(); // closes its dialog
        EXPECT_TRUE(UiTestEnvironment::PumpUntil([&] { return !dialog; }, 2000)) << code;
    }
}

} // namespace
