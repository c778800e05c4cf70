#pragma once

#include "platform/Geometry.h"

#include <span>
#include <vector>

class CSchemaDoc;
class DrawContext;

// What the printer tells about a page, in device pixels.
struct PrintDeviceMetrics
{
    int pageWidth = 0;
    int pageHeight = 0;
    int pixelsPerInchX = 0;
    // The listing font (10 points) in device pixels vertically.
    int listingFontHeight = 0;
};

// Where one operator's listing stands: listing page (1-based, after the tile pages), column and
// the top of its first line, in schema units.
struct ListingPlace
{
    int page = 0;
    int column = 0;
    int top = 0;
};

// The page layout of one print job, made once and used for the page count and every page, so
// that each operator's listing is printed exactly once and no counted page is blank.
class CSchemaPrintLayout
{
public:
    static constexpr int kListingTop = 50;
    static constexpr int kListingLeft = 50;
    static constexpr int kListingWidth = 380;
    static constexpr int kColumnStep = 410;
    static constexpr int kListingBottomMargin = 60;

    // extent: the largest right and bottom of all object bounds; listingLines: each operator's
    // listing line count in document order (used only with withProperties).
    CSchemaPrintLayout(const PrintDeviceMetrics& device, int constantPictureWidth, CPoint extent,
                       std::span<const int> listingLines, bool withProperties);

    // Device pixels per schema unit (at least 1).
    int Scale() const { return m_scale; }
    // Height of one listing line in schema units.
    int LineHeight() const { return m_lineHeight; }
    int TileColumns() const { return m_tileColumns; }
    int TileRows() const { return m_tileRows; }
    int TileCount() const { return m_tileColumns * m_tileRows; }
    int ListingColumnsPerPage() const { return m_columnsPerPage; }
    int ListingPageCount() const { return m_listingPages; }
    int PageCount() const { return TileCount() + m_listingPages; }
    bool WithProperties() const { return m_withProperties; }

    // The schema point at the top-left corner of tile page n (1-based).
    CPoint TileOrigin(int page) const;
    // The part of the schema tile page n shows.
    CRect TileRect(int page) const;
    const std::vector<ListingPlace>& Places() const { return m_places; }
    // The operators (indexes into Places) on listing page u: [first, second).
    std::pair<size_t, size_t> OperatorsOnListingPage(int listingPage) const;
    // The text rectangle of a listing line.
    CRect ListingLineRect(const ListingPlace& place, int line) const;

private:
    PrintDeviceMetrics m_device;
    int m_scale = 1;
    int m_lineHeight = 1;
    int m_tileColumns = 1;
    int m_tileRows = 1;
    int m_columnsPerPage = 1;
    int m_listingHeight = 0;
    int m_listingPages = 0;
    bool m_withProperties = false;
    std::vector<ListingPlace> m_places;
    // Index of the first operator of each listing page, plus the end.
    std::vector<size_t> m_pageStarts;
};

// Prints one page of a job: a tile of the drawing (wires first, then the other objects, each
// last to first; operators numbered with the properties flag), or a listing page ("Operator
// Number: ", "Operator Type: ", the operator's listing, an empty line). The context is in
// schema units (the printer's scale already applied).
void PrintSchemaPage(DrawContext& dc, CSchemaDoc& doc, const CSchemaPrintLayout& layout, int page);

// The inputs of a layout taken from a document: the extent and each operator's line count.
CPoint SchemaPrintExtent(const CSchemaDoc& doc);
std::vector<int> SchemaListingLineCounts(const CSchemaDoc& doc);
