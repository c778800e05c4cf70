/*
 * Builds the faceplate from child controls and carries data both ways between them and the
 * controller image. The refresh methods copy bargraph patterns, digit codes and text from the
 * image to the screen, while key events store a key code in it. Without an image the refreshes and
 * key handlers do nothing, so the last contents stay up. Bargraphs, digits and keys are windows of
 * their own; the text lines are painted on the panel from cached strings.
 */
#include "simulation/ui/FrontPanelChild.h"

#include "platform/ui/TextFit.h"
#include "platform/ui/WindowIcons.h"
#include "platform/ui/WxDrawContext.h"
#include "simulation/ControllerImage.h"
#include "simulation/PanelGeometry.h"
#include "simulation/PanelPainter.h"
#include "simulation/ui/PanelKeyButton.h"
#include "simulation/ui/SegmentBargraph.h"
#include "simulation/ui/SevenSegmentDigit.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>

using namespace PanelGeometry;

namespace {
constexpr int kTextLinePixels = 13; // "Lucida Console" 10 pt
} // namespace

CFrontPanelChild::CFrontPanelChild(wxWindow* parent, const wxString& documentTitle,
                                   std::function<void()> onClosed)
    : wxFrame(parent, wxID_ANY, TitleFor(documentTitle), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_onClosed(std::move(onClosed))
{
    SetIcons(WindowIconBundle(window_icon::kFrontPanel));
    // The panel and its controls belong to their wxWidgets parents, which delete them; the
    // pointers kept here own nothing.
    m_panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(kFrontWidth, kFrontHeight));
    // wxAutoBufferedPaintDC in OnPaintPanel requires this background style.
    m_panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_panel->Bind(wxEVT_PAINT, &CFrontPanelChild::OnPaintPanel, this);

    const Rgb bargraphColours[2] = {kGreenColour, kRedColour};
    for (int b = 0; b < 2; ++b) {
        m_bargraphs[b] =
            new CSegmentBargraph(m_panel, kLeftBargraphId + b, BargraphRect(b), bargraphColours[b]);
        m_bargraphs[b]->SetRange(0, 40);
        m_bargraphs[b]->SetSegmentShape(1, 70);
    }
    for (int d = 0; d < 11; ++d) {
        const Rgb colour = d < 4 ? kRedColour : (d < 8 ? kGreenColour : kYellowColour);
        m_digits[d] = new CSevenSegmentDigit(m_panel, kFirstDigitId + d, DigitRect(d), colour);
    }
    for (size_t k = 0; k < m_keys.size(); ++k)
        m_keys[k] = new CPanelKeyButton(m_panel, FrontKeys()[k]);
    for (std::string& line : m_textLines)
        line = std::string(kTextLineWidth, ' ');

    // The faceplate is narrower than its title with a document name: the window takes the title's
    // width and the faceplate stands in its middle.
    m_panel->SetMinSize(wxSize(kFrontWidth, kFrontHeight));
    SetBackgroundColour(wxColour(kButtonFace.r, kButtonFace.g, kButtonFace.b));
    auto* centred = new wxBoxSizer(wxVERTICAL);
    centred->Add(m_panel, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(centred);
    const wxSize client(std::max(kFrontWidth, ClientWidthForCaption(*this)), kFrontHeight);
    SetClientSize(client);
    // Equal minimum and maximum sizes pin the window although its frame style allows resizing.
    SetMinClientSize(client);
    SetMaxClientSize(client);
    Layout();
    // The keys sit on the panel, yet the frame can handle their events because command events
    // travel up the parent chain.
    Bind(EVT_PANEL_KEY_DOWN, &CFrontPanelChild::OnKeyDown, this);
    Bind(EVT_PANEL_KEY_UP, &CFrontPanelChild::OnKeyUp, this);
    Bind(wxEVT_CLOSE_WINDOW, &CFrontPanelChild::OnClose, this);
}

// Null when no key has the id.
CPanelKeyButton* CFrontPanelChild::Key(int id) const
{
    for (CPanelKeyButton* key : m_keys) {
        if (key->GetId() == id)
            return key;
    }
    return nullptr;
}

void CFrontPanelChild::ResetDisplays()
{
    // The image is emptied first; otherwise RefreshBargraphs below would bring the old pattern
    // straight back.
    if (m_image != nullptr) {
        for (auto& pattern : m_image->bargraphPattern) {
            for (size_t i = 0; i < 5; ++i)
                pattern[i].store(0, std::memory_order_relaxed);
        }
    }
    const uint8_t empty[5] = {};
    for (CSegmentBargraph* bargraph : m_bargraphs)
        bargraph->SetPattern(empty);
    for (int d = 0; d < 11; ++d) {
        // The same split as the colours in the constructor: digits 0 to 3 are row 0, 4 to 7 row 1,
        // 8 to 10 row 2. Without an image every digit goes dark.
        const size_t row = d < 4 ? 0 : (d < 8 ? 1 : 2);
        if (m_image != nullptr && m_image->numericRowOn[row].load(std::memory_order_relaxed) != 0)
            m_digits[d]->Light();
        else
            m_digits[d]->Darken();
    }
    RefreshBargraphs();
    RefreshDigits();
    RefreshTextLines();
}

void CFrontPanelChild::RefreshBargraphs()
{
    if (m_image == nullptr)
        return;
    for (size_t b = 0; b < 2; ++b) {
        const auto pattern = m_image->GetBargraphPattern(b);
        // An unchanged pattern is not set again, which spares needless work at each refresh.
        if (!std::equal(pattern.begin(), pattern.begin() + 5, m_bargraphs[b]->Pattern().begin()))
            m_bargraphs[b]->SetPattern(pattern.data());
    }
}

void CFrontPanelChild::RefreshDigits()
{
    if (m_image == nullptr)
        return;
    for (size_t d = 0; d < m_digits.size(); ++d)
        m_digits[d]->SetCode(m_image->GetDigit(d));
}

void CFrontPanelChild::RefreshTextLines()
{
    if (m_image == nullptr)
        return;
    for (int line = 0; line < 3; ++line) {
        const std::string text = m_image->GetTextLine(static_cast<size_t>(line));
        // Only a line whose text changed is invalidated; OnPaintPanel later draws it from this
        // cache, not from the image, so a repaint works with no image set.
        if (text != m_textLines[static_cast<size_t>(line)]) {
            m_textLines[static_cast<size_t>(line)] = text;
            const CRect r = TextLineRect(line);
            m_panel->RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
        }
    }
}

void CFrontPanelChild::OnKeyDown(wxCommandEvent& event)
{
    // The image holds one key code: a second key pressed replaces the first, and releasing either
    // stores kKeyNone. Relaxed order is enough because no other data is handed over with the code.
    if (m_image != nullptr)
        m_image->keyCode.store(KeyCodeForButton(event.GetId(), event.GetInt() != 0),
                               std::memory_order_relaxed);
}

void CFrontPanelChild::OnKeyUp(wxCommandEvent&)
{
    if (m_image != nullptr)
        m_image->keyCode.store(kKeyNone, std::memory_order_relaxed);
}

void CFrontPanelChild::OnClose(wxCloseEvent&)
{
    // The owner is told while the window still exists. Destroy may delete a frame only later, so
    // the image is dropped first and events arriving in between cannot reach it.
    if (m_onClosed)
        m_onClosed();
    m_image = nullptr;
    Destroy();
}

void CFrontPanelChild::OnPaintPanel(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_panel);
    WxDrawContext adapter(dc);
    PanelPainter::PaintFrontDecorations(adapter);
    adapter.SetFont("Lucida Console", kTextLinePixels);
    adapter.SetTextColour(kYellowColour);
    for (int line = 0; line < 3; ++line)
        adapter.DrawText(m_textLines[static_cast<size_t>(line)], TextLineRect(line), TextAlign::center);
}
