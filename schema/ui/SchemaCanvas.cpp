/*
 * Puts the editing logic of CEditController into a scrolled window. Mouse, timer and command
 * events are passed to the controller, which is given this canvas as its viewport for things such
 * as scrolling, capture, repainting and dialogs. A paint goes from OnPaint to RenderTo, where the
 * controller draws into m_raster, the bytes become a bitmap, and queued text and curves are added
 * on top. The picture cache and the measuring context live as long as the canvas and serve every
 * paint.
 */
#include "schema/ui/SchemaCanvas.h"

#include "platform/Reporting.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/DisplayTextBlock.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/SchemaCursors.h"
#include "schema/ui/TextBlockDialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace {
constexpr int kInvalidPasswordMessage = 28685;

} // namespace

CSchemaCanvas::CSchemaCanvas(wxWindow* parent, CSchemaDoc& document, const EditControllerSettings& settings,
                             ISchemaClipboard* clipboard)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      m_doc(document), m_timer(this, kAutoScrollTimerId)
{
    // A clipboard passed in stays the caller's; only the fallback made here belongs to the canvas.
    if (!clipboard) {
        m_systemClipboard = std::make_unique<CWxSchemaClipboard>();
        clipboard = m_systemClipboard.get();
    }
    m_controller =
        std::make_unique<CEditController>(document, static_cast<IEditViewport&>(*this), clipboard, settings);
    // The drawing covers the whole window: no background erasing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(kScrollUnit, kScrollUnit);
    SetVirtualSize(CEditController::kCanvasSize, CEditController::kCanvasSize);
    Bind(wxEVT_PAINT, &CSchemaCanvas::OnPaint, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK,
                      wxEVT_MOTION})
        Bind(type, &CSchemaCanvas::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSchemaCanvas::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CSchemaCanvas::OnTimer, this, kAutoScrollTimerId);

    // Text must be measurable outside a paint as well, and a memory DC needs a bitmap selected to
    // work, so one pixel is kept for it.
    m_measureBitmap = wxBitmap(1, 1);
    m_measureDc = std::make_unique<wxMemoryDC>(m_measureBitmap);
    m_measurer = std::make_unique<WxDrawContext>(*m_measureDc, CRect{0, 0, 1, 1}, &m_cache);
    m_raster.SetTextMeasurer(m_measurer.get());
    // Runs once for each new picture key in m_raster, which then keeps the sprite; the lambda uses
    // this canvas's m_cache.
    m_raster.SetSpriteRenderer(
        [this](int typeCode, bool mirrored, int width, int height, IDrawAccelerator::PaintPicture paint) {
            const wxBitmap& bitmap = m_cache.Picture(typeCode, mirrored, width, height, paint);
            const wxImage image = bitmap.ConvertToImage();
            CRasterDrawContext::Sprite sprite;
            sprite.width = image.GetWidth();
            sprite.height = image.GetHeight();
            const size_t n = static_cast<size_t>(sprite.width) * sprite.height;
            sprite.rgb.assign(image.GetData(), image.GetData() + n * 3);
            // Without a mask every pixel counts as inked.
            sprite.opaque.assign(n, 1);
            // wxImage marks transparency by one key colour, so each pixel of exactly that colour
            // becomes uninked.
            if (image.HasMask()) {
                for (size_t i = 0; i < n; ++i)
                    sprite.opaque[i] = !(sprite.rgb[i * 3] == image.GetMaskRed() &&
                                         sprite.rgb[i * 3 + 1] == image.GetMaskGreen() &&
                                         sprite.rgb[i * 3 + 2] == image.GetMaskBlue());
            }
            return sprite;
        });
}

CSchemaCanvas::~CSchemaCanvas()
{
    m_timer.Stop();
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        wxScrolledWindow::ReleaseMouse();
}

// Gives the document point, in pixels, shown at the top left of the window.
CPoint CSchemaCanvas::GetScrollPosition() const
{
    const wxPoint p = CalcUnscrolledPosition(wxPoint(0, 0));
    return CPoint{p.x, p.y};
}

CPoint CSchemaCanvas::GetClientSize() const
{
    const wxSize s = wxScrolledWindow::GetClientSize();
    return CPoint{s.x, s.y};
}

void CSchemaCanvas::ScrollBy(CPoint step)
{
    // The window scrolls by whole units, so smaller steps are saved up. If the unit were 10, three
    // steps of 4 would scroll one unit on the third and carry 2 over. Division rounds towards
    // zero, so negative steps work the same way.
    m_scrollRemainder.x += step.x;
    m_scrollRemainder.y += step.y;
    const int ux = m_scrollRemainder.x / kScrollUnit;
    const int uy = m_scrollRemainder.y / kScrollUnit;
    m_scrollRemainder.x -= ux * kScrollUnit;
    m_scrollRemainder.y -= uy * kScrollUnit;
    const wxPoint start = GetViewStart();
    // Scroll takes units, and -1 means "leave unchanged" to it, hence the lower bound of zero.
    Scroll(std::max(0, start.x + ux), std::max(0, start.y + uy));
}

void CSchemaCanvas::CaptureMouse()
{
    // wxWidgets treats a second capture by the same window as an error. The call below names the
    // base class because this method hides it and would otherwise call itself.
    if (!HasCapture())
        wxScrolledWindow::CaptureMouse();
}

void CSchemaCanvas::ReleaseMouse()
{
    // Releasing without holding the capture is an error too, so repeated calls do nothing.
    if (HasCapture())
        wxScrolledWindow::ReleaseMouse();
}

void CSchemaCanvas::StartAutoScrollTimer()
{
    m_timer.Start(kAutoScrollPeriodMs);
}

void CSchemaCanvas::StopAutoScrollTimer()
{
    m_timer.Stop();
    // The leftover pixels are dropped so they do not shift the next auto-scroll.
    m_scrollRemainder = {};
}

void CSchemaCanvas::InvalidateDocRect(const CRect& rect)
{
    const wxPoint topLeft = CalcScrolledPosition(wxPoint(rect.left, rect.top));
    // The extra pixel takes in marks drawn on the right and bottom edges themselves; false skips
    // erasing the background.
    RefreshRect(wxRect(topLeft.x, topLeft.y, rect.Width() + 1, rect.Height() + 1), false);
}

void CSchemaCanvas::InvalidateAll()
{
    Refresh(false);
}

void CSchemaCanvas::SetToolCursor(EditTool tool)
{
    SetCursor(ToolCursor(tool));
}

void CSchemaCanvas::Beep()
{
    wxBell();
}

// Gives one try per call: Cancel returns false silently, a wrong password reports an error first,
// and true means the document was unlocked.
bool CSchemaCanvas::PromptUnlock(CSchemaDoc& document)
{
    const std::string title = m_title ? m_title() : std::string();
    CPasswordDialog dialog(this, ToWxText(title + " is locked."), CSchemaDoc::kMaxPasswordLength);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    if (document.UnlockWithPassword(FromWxText(dialog.GetPassword())))
        return true;
    ReportErrorById(kInvalidPasswordMessage);
    return false;
}

bool CSchemaCanvas::EditTextBlock(CDisplayTextBlock& block)
{
    CTextBlockDialog dialog(this, block);
    return dialog.ShowModal() == wxID_OK;
}

// The callback is optional; without it just this canvas is repainted.
void CSchemaCanvas::UpdateAllViews()
{
    if (m_updateAllViews)
        m_updateAllViews();
    else
        Refresh(false);
}

void CSchemaCanvas::ShowError(const std::string& text)
{
    wxMessageBox(ToWxText(text), "Quillstone", wxOK | wxICON_WARNING, this);
}

bool CSchemaCanvas::IsFrameMaximized() const
{
    const auto* frame =
        dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<CSchemaCanvas*>(this)));
    // The cast yields null when the parent is no top-level window, which counts as not maximized.
    return frame && frame->IsMaximized();
}

int CSchemaCanvas::CaptionHeight() const
{
    // Asked of the top-level window, never of the canvas: the toolkit reads the caption from
    // the window system, which turns the window it is given into a native one, and GTK no longer
    // paints a child window made native behind its back (the canvas would freeze on screen).
    wxWindow* top = wxGetTopLevelParent(const_cast<CSchemaCanvas*>(this));
    const int h = top ? wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, top) : -1;
    // GetMetric answers -1 when the system does not know the value, so the default height is used.
    return h > 0 ? h : kDefaultCaptionHeight;
}

// `origin` is the document point that lands at (0, 0) of dc; `size` is the area in pixels.
void CSchemaCanvas::RenderTo(wxDC& dc, CPoint origin, CPoint size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    // Everything but text and curves is written straight into memory; the pictures come from
    // the cache, rendered once by the toolkit.
    m_raster.Begin(m_pixels, size.x, size.y, CRect{0, 0, size.x, size.y});
    m_controller->Draw(m_raster, origin);
    // The buffer already has the image layout: the bitmap is made from it without a pixel loop.
    wxImage image(size.x, size.y, m_pixels.data(), true);
    // The image only borrows m_pixels, while the bitmap holds its own copy, so the next frame can
    // reuse the buffer.
    wxBitmap frame(image);
    if (!m_raster.HasDeferred()) {
        dc.DrawBitmap(frame, 0, 0);
        return;
    }
    // The queued primitives are drawn onto the finished frame in memory, and the result reaches
    // the screen in one copy, without flicker.
    wxMemoryDC memory(frame);
    WxDrawContext surface(memory, CRect{0, 0, size.x, size.y}, &m_cache);
    m_raster.Replay(surface);
    dc.Blit(0, 0, size.x, size.y, &memory, 0, 0);
}

void CSchemaCanvas::OnPaint(wxPaintEvent&)
{
    // A paint handler must create its wxPaintDC even when it has nothing to draw.
    wxPaintDC dc(this);
    wxRect box = GetUpdateRegion().GetBox();
    // With no update region given, the whole client area is painted.
    if (box.IsEmpty())
        box = wxRect(wxScrolledWindow::GetClientSize());
    const CPoint scroll = GetScrollPosition();
    // RenderTo draws at (0, 0), so the origin is moved to the damaged box. Scrolled by (100, 50)
    // with the box at (20, 10), document point (120, 60) appears at (20, 10) of the window.
    dc.SetDeviceOrigin(box.x, box.y);
    RenderTo(dc, CPoint{scroll.x + box.x, scroll.y + box.y}, CPoint{box.width, box.height});
}

CPoint CSchemaCanvas::ClientPoint(const wxMouseEvent& event) const
{
    return CPoint{event.GetX(), event.GetY()};
}

// The controller gets window coordinates; the scroll position is not added here.
void CSchemaCanvas::OnMouse(wxMouseEvent& event)
{
    const CPoint p = ClientPoint(event);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        SetFocus();
        m_controller->OnLButtonDown(p, event.ShiftDown());
    } else if (type == wxEVT_LEFT_UP) {
        m_controller->OnLButtonUp(p);
    } else if (type == wxEVT_LEFT_DCLICK) {
        m_controller->OnLButtonDblClk(p);
    } else if (type == wxEVT_RIGHT_DOWN) {
        m_controller->OnRButtonDown(p);
    } else if (type == wxEVT_RIGHT_DCLICK) {
        m_controller->OnRButtonDblClk(p);
    } else if (type == wxEVT_MOTION) {
        m_controller->OnMouseMove(p);
    }
    // Only the left press goes on to the default handling; the other mouse events end here.
    event.Skip(type == wxEVT_LEFT_DOWN);
}

// wxWidgets requires a window that captures the mouse to handle this event; the controller is told
// so it can react to losing the drag.
void CSchemaCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_controller->OnCaptureLost();
}

void CSchemaCanvas::OnTimer(wxTimerEvent&)
{
    m_controller->OnAutoScrollTimer();
}

bool CSchemaCanvas::HandleCommand(int id)
{
    const int command = SystemId(id);
    // The state is asked again at the moment of the command, so a disabled one returns false
    // without running.
    if (!m_controller->GetCommandState(command).enabled)
        return false;
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    // Declared out here so the busy cursor lasts until the method returns, covering the paste.
    std::unique_ptr<wxBusyCursor> busy;
    if (command == cmd::Paste)
        busy = std::make_unique<wxBusyCursor>();
    const bool done = m_controller->OnCommand(command, CPoint{pointer.x, pointer.y});
    // Repaints whether or not the command reported success.
    Refresh(false);
    return done;
}

// Returns true for every id; the controller's answer is carried by `enabled` and `checked`.
bool CSchemaCanvas::UpdateCommand(int id, bool& enabled, bool& checked)
{
    const CommandUiState state = m_controller->GetCommandState(SystemId(id));
    enabled = state.enabled;
    checked = state.checked;
    return true;
}
