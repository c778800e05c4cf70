/*
 * Splits a schema drawing into page-sized tiles, places the operators' property listings in
 * columns on the pages after them, and prints any one of these pages. The constructor fixes the
 * scale, the tile grid and every listing place, and the printing functions only read them.
 * SchemaPrintExtent and SchemaListingLineCounts supply its inputs. The document must keep the same
 * operators in the same order until the job ends, because listings are matched to their places by
 * counting.
 */
#include "schema/SchemaPrintLayout.h"

#include "platform/DrawContext.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"

#include <algorithm>
#include <string>

namespace {
constexpr Rgb kBlack{0, 0, 0};
constexpr const char* kListingFont = "MS Sans Serif";
} // namespace

CSchemaPrintLayout::CSchemaPrintLayout(const PrintDeviceMetrics& device, int constantPictureWidth,
                                       CPoint extent, std::span<const int> listingLines, bool withProperties)
    : m_device(device), m_withProperties(withProperties)
{
    // Both sizes are divisors below, so they are kept at 1 or more.
    m_device.pageWidth = std::max(device.pageWidth, 1);
    m_device.pageHeight = std::max(device.pageHeight, 1);
    // Half an inch of paper for the constant's picture; on a printer of fewer pixels per inch
    // than twice that width the quotient is 0, which would divide everything below by zero.
    const int pictureWidth = std::max(constantPictureWidth, 1);
    // At 600 pixels per inch and a picture width of 30 this gives 600 / 60 = 10 device pixels per
    // schema unit.
    m_scale = std::max(device.pixelsPerInchX / (2 * pictureWidth), 1);
    m_lineHeight = std::max(device.listingFontHeight, 0) / m_scale + 2;

    const int64_t a = m_scale;
    // The added 1 covers the remainder and gives an empty drawing one tile. At scale 10, an extent
    // of 1000 on a page 4800 wide gives 10000 / 4800 + 1 = 3. The product is taken in 64 bits to
    // avoid overflow.
    m_tileColumns = static_cast<int>(a * std::max(extent.x, 0) / m_device.pageWidth + 1);
    m_tileRows = static_cast<int>(a * std::max(extent.y, 0) / m_device.pageHeight + 1);

    const int64_t width = m_device.pageWidth;
    int64_t columns = (width - 100 * a) / (380 * a);
    if ((380 * a + 30) * columns + 100 * a - 30 > width)
        --columns;
    // Must be at least 1: with 0 the test on ++column below would never match, and no listing
    // would move to a second page.
    m_columnsPerPage = static_cast<int>(std::max<int64_t>(columns, 1));
    m_listingHeight = m_device.pageHeight / m_scale - kListingBottomMargin;

    if (!withProperties)
        return;
    // One walk decides every place: a listing starts a new column when its block (its lines
    // and two more) would pass the bottom, and takes its lines, the two headings and an empty
    // line. A listing taller than a whole column still gets a column of its own.
    const int o = m_lineHeight;
    int page = 1;
    int column = 0;
    int top = kListingTop;
    bool columnEmpty = true;
    m_places.reserve(listingLines.size());
    for (const int lines : listingLines) {
        const int count = std::max(lines, 0);
        const int64_t block = int64_t{o} * (count + 2);
        // With line height 12, listing height 300 and listings of 5 lines, a block is 84. The
        // first stands at 50 and the second at 146, since 146 + 12 + 84 fits. The third would
        // stand at 242 and end at 338, so it starts a new column at 50.
        if (!columnEmpty && top + o + block > m_listingHeight) {
            top = kListingTop;
            columnEmpty = true;
            if (++column == m_columnsPerPage) {
                column = 0;
                ++page;
            }
        }
        // page grows by at most one per listing, and a listing is placed right after it grows, so
        // one push is enough and no page is left without a start.
        if (m_pageStarts.size() < static_cast<size_t>(page))
            m_pageStarts.push_back(m_places.size());
        m_places.push_back({page, column, top});
        top += o * (count + 3);
        columnEmpty = false;
    }
    m_listingPages = static_cast<int>(m_pageStarts.size());
    // This closing entry lets the last page find its end in the same way as the others.
    m_pageStarts.push_back(m_places.size());
}

CPoint CSchemaPrintLayout::TileOrigin(int page) const
{
    // Pages run left to right, then down: with 3 columns, page 5 gives n = 4, which is column 1 of
    // row 1, both counted from 0.
    const int n = std::max(page, 1) - 1;
    // Multiplying before dividing keeps rounding from adding up: with a page width of 4805 and
    // scale 10, column 2 starts at 961, not at 2 * 480.
    return {(n % m_tileColumns) * m_device.pageWidth / m_scale,
            (n / m_tileColumns) * m_device.pageHeight / m_scale};
}

CRect CSchemaPrintLayout::TileRect(int page) const
{
    const CPoint origin = TileOrigin(page);
    return {origin.x, origin.y, origin.x + m_device.pageWidth / m_scale,
            origin.y + m_device.pageHeight / m_scale};
}

std::pair<size_t, size_t> CSchemaPrintLayout::OperatorsOnListingPage(int listingPage) const
{
    // The empty range makes PrintListing return at once. It also protects m_pageStarts, which has
    // no entries in a layout without properties.
    if (listingPage < 1 || listingPage > m_listingPages)
        return {0, 0};
    return {m_pageStarts[static_cast<size_t>(listingPage - 1)],
            m_pageStarts[static_cast<size_t>(listingPage)]};
}

CRect CSchemaPrintLayout::ListingLineRect(const ListingPlace& place, int line) const
{
    const int left = kListingLeft + place.column * kColumnStep;
    const int top = place.top + line * m_lineHeight;
    return {left, top, left + kListingWidth, top + m_lineHeight};
}

CPoint SchemaPrintExtent(const CSchemaDoc& doc)
{
    // Starting from 0 means that an empty document, or one wholly at negative coordinates, yields
    // a zero extent.
    CPoint extent{0, 0};
    for (const auto& object : doc.Objects()) {
        const CRect& b = object->Bounds();
        extent.x = std::max(extent.x, b.right);
        extent.y = std::max(extent.y, b.bottom);
    }
    return extent;
}

std::vector<int> SchemaListingLineCounts(const CSchemaDoc& doc)
{
    std::vector<int> lines;
    // PrintListing walks the objects with the same filter, which is what pairs entry k here with
    // place k there.
    for (const auto& object : doc.Objects())
        if (const CDisplayOperation* op = object->AsDisplayOperation())
            lines.push_back(op->GetListingLineCount());
    return lines;
}

namespace {
void PrintTile(DrawContext& dc, CSchemaDoc& doc, const CSchemaPrintLayout& layout, int page)
{
    const CRect tile = layout.TileRect(page);
    const CPoint origin{tile.left, tile.top};
    const auto& objects = doc.Objects();
    for (size_t i = objects.size(); i-- > 0;) {
        CDisplayObject& o = *objects[i];
        if (o.AsDisplaySignal() && o.Bounds().Intersects(tile))
            o.Draw(dc, origin, false, 0);
    }
    // Operators are numbered in document order, the same numbers as on the listing pages.
    int operators = 0;
    // The total is needed first because the drawing loop runs from last to first and counts down.
    for (const auto& object : objects)
        operators += object->AsDisplayOperation() != nullptr;
    int number = operators;
    for (size_t i = objects.size(); i-- > 0;) {
        CDisplayObject& o = *objects[i];
        if (o.AsDisplaySignal())
            continue;
        const bool isOperator = o.AsDisplayOperation() != nullptr;
        const int shown = isOperator && layout.WithProperties() ? number : 0;
        // Counts down before the tile test, so operators outside this tile use up their numbers
        // too and each operator shows the same number on every tile.
        number -= isOperator;
        if (o.GetBoundingRect().Intersects(tile))
            o.Draw(dc, origin, false, shown);
    }
}

void PrintListing(DrawContext& dc, CSchemaDoc& doc, const CSchemaPrintLayout& layout, int listingPage)
{
    const auto [first, last] = layout.OperatorsOnListingPage(listingPage);
    if (first == last)
        return;
    // Takes off the 2 units of spacing that the layout added to the font height.
    dc.SetFont(kListingFont, std::max(layout.LineHeight() - 2, 1));
    dc.SetTextColour(kBlack);
    size_t index = 0;
    for (const auto& object : doc.Objects()) {
        const CDisplayOperation* op = object->AsDisplayOperation();
        if (!op)
            continue;
        if (index >= last)
            break;
        if (index >= first) {
            const ListingPlace& place = layout.Places()[index];
            dc.DrawText("Operator Number: " + std::to_string(index + 1), layout.ListingLineRect(place, 0),
                        TextAlign::left);
            dc.DrawText("Operator Type: " + op->GetTypeName(), layout.ListingLineRect(place, 1),
                        TextAlign::left);
            CRect rect = layout.ListingLineRect(place, 2);
            op->PrintProperties(dc, rect, layout.LineHeight());
        }
        // Counts operators on other pages too, so that index + 1 agrees with the numbers on the
        // tiles.
        ++index;
    }
}
} // namespace

void PrintSchemaPage(DrawContext& dc, CSchemaDoc& doc, const CSchemaPrintLayout& layout, int page)
{
    dc.SetOnPaper(true);
    dc.SetBrush(Rgb{255, 255, 255});
    // Tiles come first: with 6 tiles, page 8 is listing page 2.
    if (page <= layout.TileCount())
        PrintTile(dc, doc, layout, page);
    else if (layout.WithProperties())
        PrintListing(dc, doc, layout, page - layout.TileCount());
}
