/*
 * Checks how a schema is divided into printed pages: the drawing is cut into page-sized tiles, and
 * the property listings of its operators follow in columns on later pages. Most cases build a
 * CSchemaPrintLayout from plain numbers (device metrics, picture width, drawing extent, line
 * counts) and compare it with figures worked out by hand, so they need no document. The last case
 * takes the extent and line counts from a CSchemaDoc, prints each page into a RecordingDrawContext
 * and reads back the recorded text calls.
 */
#include "schema/SchemaPrintLayout.h"
#include "operators/DisplayDelay.h"
#include "operators/RegisterOperators.h"
#include "schema/SchemaDoc.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A letter page at 300 pixels per inch with the 72-pixel constant picture: a = 2, and the
// 10-point font of 42 pixels gives lines of 42 / 2 + 2 = 23 schema units.
PrintDeviceMetrics Letter300()
{
    // 8.5 x 11 inches at 300 pixels each. With the scale of 2, one tile covers 2550 / 2 = 1275 by
    // 3300 / 2 = 1650 schema units.
    return {.pageWidth = 2550, .pageHeight = 3300, .pixelsPerInchX = 300, .listingFontHeight = 42};
}

TEST(SchemaPrintLayout, TilesCoverTheDrawingPageByPage)
{
    struct Case
    {
        CPoint extent;
        int columns, rows;
    };
    // The counts are the extent over 1275 x 1650, rounded up: 1300 / 1275 and 1700 / 1650 both
    // give 2, 4000 / 1275 gives 4, and a height of 100 still takes a whole row.
    const Case cases[] = {
        {{1000, 1000}, 1, 1}, // fits one page: exactly one tile
        {{1274, 1649}, 1, 1}, // just inside
        {{1300, 1700}, 2, 2},
        {{4000, 100}, 4, 1},
    };
    for (const Case& c : cases) {
        const CSchemaPrintLayout layout(Letter300(), 72, c.extent, {}, false);
        SCOPED_TRACE(testing::Message() << c.extent.x << "," << c.extent.y);
        EXPECT_EQ(layout.Scale(), 2);
        EXPECT_EQ(layout.TileColumns(), c.columns);
        EXPECT_EQ(layout.TileRows(), c.rows);
        EXPECT_EQ(layout.PageCount(), c.columns * c.rows) << "no listing pages without the flag";
    }
    const CSchemaPrintLayout layout(Letter300(), 72, {1300, 1700}, {}, false);
    const CPoint origins[] = {{0, 0}, {1275, 0}, {0, 1650}, {1275, 1650}};
    // Tiles are numbered from 1, along a row before going down: tile 2 starts one tile width to
    // the right, tile 3 returns to x = 0 one tile height lower.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(layout.TileOrigin(n), origins[n - 1]) << n;
}

TEST(SchemaPrintLayout, ScaleAndColumnsNeverFallToZero)
{
    // 100 pixels per inch is less than twice the 72-pixel picture: the quotient is 0.
    PrintDeviceMetrics coarse{
        .pageWidth = 850, .pageHeight = 1100, .pixelsPerInchX = 100, .listingFontHeight = 14};
    // With the scale held at 1, a line takes 14 / 1 + 2 = 16 units and a tile is 850 wide, so an
    // extent of 2000 needs three columns.
    const CSchemaPrintLayout layout(coarse, 72, {2000, 500}, std::vector<int>{3, 3}, true);
    EXPECT_EQ(layout.Scale(), 1);
    EXPECT_EQ(layout.LineHeight(), 16);
    EXPECT_EQ(layout.TileColumns(), 3);
    EXPECT_EQ(layout.ListingColumnsPerPage(), 1); // (850 - 100) / 380 = 1

    PrintDeviceMetrics narrow{
        .pageWidth = 300, .pageHeight = 3300, .pixelsPerInchX = 300, .listingFontHeight = 42};
    // The scale is 2 here, so (300 - 200) / 760 gives 0 and is raised to 1; a count of 0 would
    // leave the listings no column to go into.
    EXPECT_EQ(CSchemaPrintLayout(narrow, 72, {10, 10}, std::vector<int>{1}, true).ListingColumnsPerPage(), 1);
    EXPECT_EQ(CSchemaPrintLayout(Letter300(), 0, {10, 10}, {}, false).Scale(), 150)
        << "no picture width: half inch";
}

TEST(SchemaPrintLayout, ListingsFillColumnsThenPagesAndEachOperatorStandsOnce)
{
    // Listing height 3300 / 2 - 60 = 1590; three columns a page ((2550 - 200) / 760 = 3).
    // A block of 60 lines needs 23 + 23 * 62 below the top of 50: it fits (1499); a listing
    // advances by its lines and three more (23 * 63 = 1449).
    const std::vector<int> lines{60, 1, 60, 60, 60};
    const CSchemaPrintLayout layout(Letter300(), 72, {100, 100}, lines, true);
    ASSERT_EQ(layout.ListingColumnsPerPage(), 3);
    const std::vector<ListingPlace> expected{
        {1, 0, 50},             // ends at 1499: the one-line listing needs 1499 + 23 + 69 > 1590
        {1, 1, 50},             // ends at 142: the next 60 lines need 142 + 23 + 1426 = 1591
        {1, 2, 50}, {2, 0, 50}, // after the last column the next page begins
        {2, 1, 50},
    };
    ASSERT_EQ(layout.Places().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(layout.Places()[i].page, expected[i].page) << i;
        EXPECT_EQ(layout.Places()[i].column, expected[i].column) << i;
        EXPECT_EQ(layout.Places()[i].top, expected[i].top) << i;
    }
    EXPECT_EQ(layout.ListingPageCount(), 2);
    EXPECT_EQ(layout.PageCount(), 1 + 2) << "the first listing page follows the last tile";
    // The pairs are half-open index ranges: {0, 3} means operators 0 to 2, and {3, 5} means 3 and
    // 4. A page past the last listing page yields an empty range.
    EXPECT_EQ(layout.OperatorsOnListingPage(1), (std::pair<size_t, size_t>{0, 3}));
    EXPECT_EQ(layout.OperatorsOnListingPage(2), (std::pair<size_t, size_t>{3, 5}));
    EXPECT_EQ(layout.OperatorsOnListingPage(3), (std::pair<size_t, size_t>{0, 0}));
}

TEST(SchemaPrintLayout, AListingTallerThanAColumnGetsAColumnOfItsOwn)
{
    // 500 lines would end at 50 + 23 + 23 * 502 = 11619, far below the limit of 1590, so no column
    // can hold them. The listing is still placed at the top of the next column, and its successor
    // moves on to column 2.
    const CSchemaPrintLayout layout(Letter300(), 72, {100, 100}, std::vector<int>{1, 500, 1}, true);
    ASSERT_EQ(layout.Places().size(), 3u);
    EXPECT_EQ(layout.Places()[1].column, 1);
    EXPECT_EQ(layout.Places()[1].top, 50);
    EXPECT_EQ(layout.Places()[2].column, 2);
    EXPECT_EQ(layout.ListingPageCount(), 1);
    EXPECT_EQ(CSchemaPrintLayout(Letter300(), 72, {1, 1}, {}, true).PageCount(), 1)
        << "no operators: no listing page";
}

TEST(SchemaPrintLayout, PrintsNumberedTilesThenTheListing)
{
    RegisterAllOperators();
    CSchemaDoc doc;
    for (int n = 0; n < 2; ++n) {
        auto delay = std::make_unique<CDisplayDelay>(SIGNAL_ANALOG);
        delay->PlaceAt({100 + 200 * n, 100});
        doc.AddObject(std::move(delay));
    }
    const CSchemaPrintLayout layout(Letter300(), 72, SchemaPrintExtent(doc), SchemaListingLineCounts(doc),
                                    true);
    ASSERT_EQ(layout.PageCount(), 2);

    RecordingDrawContext tile;
    PrintSchemaPage(tile, doc, layout, 1);
    // The number is the only text recorded for each delay on a tile, so two calls mean two
    // operators.
    const auto texts = tile.LinesStartingWith("DrawText");
    ASSERT_EQ(texts.size(), 2u) << tile.Text();
    EXPECT_NE(texts[0].find("\"2\""), std::string::npos) << "drawn last to first";
    EXPECT_NE(texts[1].find("\"1\""), std::string::npos);

    RecordingDrawContext listing;
    PrintSchemaPage(listing, doc, layout, 2);
    const auto lines = listing.LinesStartingWith("DrawText");
    const size_t own = static_cast<CDisplayDelay&>(*doc.Objects()[0]).GetPropertyListing().size();
    // Each operator prints two heading lines, its number and its type, followed by its property
    // lines.
    ASSERT_EQ(lines.size(), 2 * (2 + own)) << listing.Text();
    // The rectangle reads left, top, right, bottom: the column starts at 50 and is 380 wide, and
    // the second line begins at 73, where the first one ends.
    EXPECT_EQ(lines[0], "DrawText \"Operator Number: 1\" [50,50,430,73] left");
    EXPECT_EQ(lines[1], "DrawText \"Operator Type: Analog Delay\" [50,73,430,96] left");
    // The second operator starts after the first one's lines and one empty line.
    const int secondTop = 50 + 23 * (3 + doc.Objects()[0]->AsDisplayOperation()->GetListingLineCount());
    // The index skips the first operator's headings and property lines. The empty line between
    // operators is spacing only and records no text call.
    EXPECT_EQ(lines[2 + own], "DrawText \"Operator Number: 2\" [50," + std::to_string(secondTop) + ",430," +
                                  std::to_string(secondTop + 23) + "] left");
}

} // namespace
