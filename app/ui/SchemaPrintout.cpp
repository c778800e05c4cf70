/*
 * Turns a schema into printable pages for the wxWidgets print framework. The layout is computed
 * from the device's page size and resolution once the framework announces the job, and the page
 * range and each drawn page are then taken from that same layout. The shared printer settings live
 * here as well.
 */
#include "app/ui/SchemaPrintout.h"

#include "platform/ui/WxDrawContext.h"
#include "platform/ui/WxText.h"
#include "res/ArtworkTable.h"
#include "schema/SchemaDoc.h"

#include <cmath>

namespace {
// The analog constant's picture sets the print scale: half an inch of paper for it.
constexpr int kAnalogConstantTypeCode = 8196;
constexpr int kListingFontPoints = 10;
} // namespace

wxPrintData& SharedPrintData()
{
    // Created on first use and returned by reference, so callers can assign new settings to it
    // directly.
    static wxPrintData data;
    return data;
}

CSchemaPrintLayout LayoutForDevice(const CSchemaDoc& doc, int pageWidth, int pageHeight, int ppiX, int ppiY,
                                   bool properties)
{
    // A point is 1/72 inch, so the font height follows the vertical resolution: 10 points at 300
    // pixels per inch is 41.67, rounded to 42.
    PrintDeviceMetrics device{.pageWidth = pageWidth,
                              .pageHeight = pageHeight,
                              .pixelsPerInchX = ppiX,
                              .listingFontHeight =
                                  static_cast<int>(std::lround(kListingFontPoints * ppiY / 72.0))};
    // Without the properties there are no listing pages, and the lines are not counted.
    const std::vector<int> lines = properties ? SchemaListingLineCounts(doc) : std::vector<int>{};
    return CSchemaPrintLayout(device, ArtworkBodySize(kAnalogConstantTypeCode).x, SchemaPrintExtent(doc),
                              lines, properties);
}

void RenderSchemaPage(wxDC& dc, CSchemaDoc& doc, const CSchemaPrintLayout& layout, int page,
                      double devicePerPixel)
{
    const double scale = layout.Scale() * devicePerPixel;
    dc.SetUserScale(scale, scale);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Every page is given a drawing area of the first tile's size, moved to the origin.
    const CRect tile = layout.TileRect(1);
    WxDrawContext context(dc, CRect{0, 0, tile.Width(), tile.Height()});
    PrintSchemaPage(context, doc, layout, page);
    // Restored so that the scale does not carry over to later drawing on the same context.
    dc.SetUserScale(1, 1);
}

CSchemaPrintout::CSchemaPrintout(CSchemaDoc& doc, const std::string& title, bool properties)
    : wxPrintout(ToWxText(title)), m_doc(doc), m_properties(properties)
{
}

// The printer's metrics are first available here, so the layout cannot be made in the constructor.
void CSchemaPrintout::OnPreparePrinting()
{
    int width = 0;
    int height = 0;
    GetPageSizePixels(&width, &height);
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    m_layout.emplace(LayoutForDevice(m_doc, width, height, ppiX, ppiY, m_properties));
}

void CSchemaPrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo)
{
    // Reports a single page while there is no layout yet.
    const int count = m_layout ? m_layout->PageCount() : 1;
    *minPage = 1;
    *maxPage = count;
    *selFrom = 1;
    *selTo = count;
}

bool CSchemaPrintout::HasPage(int page)
{
    return m_layout && page >= 1 && page <= m_layout->PageCount();
}

bool CSchemaPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    // Returning false makes the framework end the job.
    if (!dc || !m_layout)
        return false;
    // The printer's device context counts in its own pixels, which the layout was made for.
    RenderSchemaPage(*dc, m_doc, *m_layout, page, 1.0);
    return true;
}
