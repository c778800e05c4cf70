#pragma once

#include "platform/ui/WxDrawContext.h"
#include "schema/EditController.h"
#include "schema/ui/RasterDrawContext.h"
#include "schema/ui/WxSchemaClipboard.h"

#include <functional>
#include <memory>
#include <string>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

class CSchemaDoc;

// The scrolled drawing surface of a schema view (30,000 by 30,000 units): it paints the schema
// double-buffered through the edit controller and hands it every mouse, timer and command event.
class CSchemaCanvas : public wxScrolledWindow, private IEditViewport
{
public:
    static constexpr int kAutoScrollTimerId = 3;
    static constexpr int kAutoScrollPeriodMs = 250;
    static constexpr int kScrollUnit = 10;
    // Where the window system does not tell the caption height (no window manager).
    static constexpr int kDefaultCaptionHeight = 20;

    // clipboard null: the system clipboard.
    CSchemaCanvas(wxWindow* parent, CSchemaDoc& document, const EditControllerSettings& settings,
                  ISchemaClipboard* clipboard = nullptr);
    ~CSchemaCanvas() override;

    CEditController& Controller() { return *m_controller; }
    // The title shown in the unlock prompt ("<title> is locked.").
    void SetTitleProvider(std::function<std::string()> provider) { m_title = std::move(provider); }
    // Called when the document changed for every view (the document's UpdateAllViews).
    void SetUpdateAllViews(std::function<void()> update) { m_updateAllViews = std::move(update); }
    // Renders the part of the document from origin, of the bitmap's size, as the window paints it.
    void RenderTo(wxDC& dc, CPoint origin, CPoint size);
    CDrawCache& DrawCache() { return m_cache; }

    // Command routing for the view: true when the id is the canvas's.
    bool HandleCommand(int id);
    bool UpdateCommand(int id, bool& enabled, bool& checked);

private:
    // IEditViewport
    CPoint GetScrollPosition() const override;
    CPoint GetClientSize() const override;
    void ScrollBy(CPoint step) override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void StartAutoScrollTimer() override;
    void StopAutoScrollTimer() override;
    void InvalidateDocRect(const CRect& rect) override;
    void InvalidateAll() override;
    void SetToolCursor(EditTool tool) override;
    void Beep() override;
    bool PromptUnlock(CSchemaDoc& document) override;
    bool EditTextBlock(CDisplayTextBlock& block) override;
    void UpdateAllViews() override;
    void ShowError(const std::string& text) override;
    bool IsFrameMaximized() const override;
    int CaptionHeight() const override;

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimer(wxTimerEvent& event);
    CPoint ClientPoint(const wxMouseEvent& event) const;

    CSchemaDoc& m_doc;
    std::unique_ptr<CWxSchemaClipboard> m_systemClipboard;
    std::unique_ptr<CEditController> m_controller;
    wxTimer m_timer;
    CDrawCache m_cache;
    CRasterDrawContext m_raster;
    std::vector<uint8_t> m_pixels;
    wxBitmap m_measureBitmap;
    std::unique_ptr<wxMemoryDC> m_measureDc;
    std::unique_ptr<WxDrawContext> m_measurer;
    // Auto-scroll steps smaller than a scroll unit add up here.
    CPoint m_scrollRemainder;
    std::function<std::string()> m_title;
    std::function<void()> m_updateAllViews;
};
