/*
 * Shows a print job on screen by laying it out for a virtual printer of 300 pixels per inch and
 * drawing its pages reduced by the zoom. The layout and page size are fixed when the frame is
 * built, and paging and zooming change only the page number, the pair setting and the zoom factor.
 * Each such change ends in ShowPages, which updates the text, buttons and scroll area and asks for
 * a repaint. The paint handler then renders the visible pages afresh, with no cache between
 * paints. The document is held by reference and must outlive the frame.
 */
#include "app/ui/SchemaPreviewFrame.h"

#include "app/ui/SchemaPrinting.h"
#include "app/ui/SchemaPrintout.h"
#include "platform/ui/WxDrawContext.h"
#include "platform/ui/WxText.h"
#include "schema/ScaledDrawContext.h"
#include "schema/SchemaPrintLayout.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/paper.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kGap = 16;

// The page of the shared print settings in pixels at the preview's resolution.
wxSize PaperPixels()
{
    const wxPrintData& data = SharedPrintData();
    wxSize tenthsMm(2159, 2794); // US letter when the paper is unknown
    if (wxThePrintPaperDatabase) {
        if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()))
            tenthsMm = paper->GetSize();
    }
    // The paper size is given upright, so landscape swaps its sides.
    if (data.GetOrientation() == wxLANDSCAPE)
        tenthsMm = wxSize(tenthsMm.y, tenthsMm.x);
    // An inch is 254 tenths of a millimetre. Letter paper, 2159 by 2794, comes to about 2550 by
    // 3300 pixels at 300 per inch.
    const double perTenth = CSchemaPreviewFrame::kPreviewPixelsPerInch / 254.0;
    return {static_cast<int>(tenthsMm.x * perTenth), static_cast<int>(tenthsMm.y * perTenth)};
}
} // namespace

CSchemaPreviewFrame::CSchemaPreviewFrame(wxWindow* parent, CSchemaDoc& doc, const std::string& title,
                                         bool properties, bool twoPages)
    : wxFrame(parent, wxID_ANY, ToWxText(title) + " - Print Preview", wxDefaultPosition, wxSize(900, 760)),
      m_doc(doc), m_title(title), m_properties(properties),
      m_layout(LayoutForDevice(doc, PaperPixels().x, PaperPixels().y, kPreviewPixelsPerInch,
                               kPreviewPixelsPerInch, properties)),
      m_pageWidth(PaperPixels().x), m_pageHeight(PaperPixels().y), m_twoPages(twoPages)
{
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    auto button = [&](int id, const wxString& label, const wxString& tip) {
        auto* b = new wxButton(this, id, label);
        b->SetToolTip(tip);
        bar->Add(b, 0, wxALL, 4);
        return b;
    };
    button(ID_PRINT, "&Print...", "Print these pages");
    button(ID_PREVIOUS, "Pre&v Page", "Show the previous page");
    button(ID_NEXT, "&Next Page", "Show the next page");
    // The label names the mode a click would switch to, not the present one.
    button(ID_PAGES, m_twoPages ? "&One Page" : "&Two Page", "Show one page or two pages side by side");
    button(ID_ZOOM_IN, "Zoom &In", "Show the pages larger");
    button(ID_ZOOM_OUT, "Zoom &Out", "Show the pages smaller");
    button(wxID_CLOSE, "&Close", "Close the preview");
    m_pageText = new wxStaticText(this, wxID_ANY, "");
    bar->Add(m_pageText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);

    m_canvas = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    m_canvas->SetBackgroundColour(wxColour(128, 128, 128));
    // wxAutoBufferedPaintDC requires this style. It also stops the system erasing the background
    // first, which would flicker.
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_canvas->SetScrollRate(16, 16);
    m_canvas->Bind(wxEVT_PAINT, &CSchemaPreviewFrame::OnPaintPages, this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(bar, 0, wxEXPAND);
    top->Add(m_canvas, 1, wxEXPAND);
    SetSizer(top);

    // Printing starts a new job with its own layout for the chosen printer, so its page breaks
    // need not match the preview's.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PrintSchema(this, m_doc, m_title, m_properties); }, ID_PRINT);
    // A pair moves by two pages and GoToPage limits the result: going back from pages 2-3 asks for
    // page 0 and shows page 1.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { GoToPage(m_page - (m_twoPages ? 2 : 1)); }, ID_PREVIOUS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { GoToPage(m_page + (m_twoPages ? 2 : 1)); }, ID_NEXT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SetTwoPages(!m_twoPages); }, ID_PAGES);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Zoom 1.0 is the full 300 pixels per inch and the upper limit. One step in from the
            // initial 0.25 gives 0.3125.
            m_zoom = std::min(m_zoom * 1.25, 1.0);
            ShowPages();
        },
        ID_ZOOM_IN);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_zoom = std::max(m_zoom / 1.25, 0.08);
            ShowPages();
        },
        ID_ZOOM_OUT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    ShowPages();
}

void CSchemaPreviewFrame::GoToPage(int page)
{
    // std::clamp needs a page count of at least 1, because its lower bound may not exceed the
    // upper.
    m_page = std::clamp(page, 1, m_layout.PageCount());
    ShowPages();
}

void CSchemaPreviewFrame::SetTwoPages(bool two)
{
    m_twoPages = two;
    if (auto* b = FindWindow(ID_PAGES))
        b->SetLabel(m_twoPages ? "&One Page" : "&Two Page");
    // The hook is optional, and it is not called for the mode given to the constructor.
    if (m_pagesChanged)
        m_pagesChanged(m_twoPages ? 2 : 1);
    ShowPages();
}

void CSchemaPreviewFrame::ShowPages()
{
    const int count = m_layout.PageCount();
    // A pair is cut short at the end of the job: at page 5 of 5 last stays 5, so one page is shown
    // and the text reads "Page 5 of 5".
    const int last = std::min(m_page + (m_twoPages ? 1 : 0), count);
    m_pageText->SetLabel(last > m_page ? wxString::Format("Pages %d-%d of %d", m_page, last, count)
                                       : wxString::Format("Page %d of %d", m_page, count));
    FindWindow(ID_PREVIOUS)->Enable(m_page > 1);
    // Tested against the last visible page, so a pair that already shows the final page turns the
    // button off.
    FindWindow(ID_NEXT)->Enable(last < count);
    const int shown = last - m_page + 1;
    const int w = static_cast<int>(m_pageWidth * m_zoom);
    const int h = static_cast<int>(m_pageHeight * m_zoom);
    // One gap precedes the first page and one follows each page. Two pages 637 pixels wide need 16
    // + 2 * (637 + 16) = 1322.
    m_canvas->SetVirtualSize(kGap + shown * (w + kGap), h + 2 * kGap);
    m_canvas->Refresh();
    Layout();
}

wxBitmap CSchemaPreviewFrame::RenderPage(int page) const
{
    // Kept to at least one pixel, because a bitmap cannot have an empty side.
    const int w = std::max(static_cast<int>(m_pageWidth * m_zoom), 1);
    const int h = std::max(static_cast<int>(m_pageHeight * m_zoom), 1);
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Scaled point by point onto whole screen pixels, not by the device's scale: at page zoom
    // that would draw each 1-pixel edge a fraction of a pixel wide, and boxes would lose edges.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    WxDrawContext screen(dc, CRect{0, 0, w, h});
    CScaledDrawContext scaled(screen, CPoint{0, 0}, CPoint{0, 0}, m_layout.Scale() * m_zoom);
    PrintSchemaPage(scaled, m_doc, m_layout, page);
    // The bitmap has to leave the device context before it is drawn elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CSchemaPreviewFrame::OnPaintPages(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_canvas);
    // Shifts the origin by the scroll position, so the drawing below uses coordinates of the whole
    // virtual area.
    m_canvas->DoPrepareDC(dc);
    dc.SetBackground(wxBrush(m_canvas->GetBackgroundColour()));
    dc.Clear();
    const int last = std::min(m_page + (m_twoPages ? 1 : 0), m_layout.PageCount());
    int x = kGap;
    for (int page = m_page; page <= last; ++page) {
        const wxBitmap picture = RenderPage(page);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawBitmap(picture, x, kGap);
        // The outline lies one pixel outside the picture and covers none of the page.
        dc.DrawRectangle(x - 1, kGap - 1, picture.GetWidth() + 2, picture.GetHeight() + 2);
        x += picture.GetWidth() + kGap;
    }
}
