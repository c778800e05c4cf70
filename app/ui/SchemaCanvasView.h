#pragma once

#include <wx/docview.h>

class CChildFrame;
class wxScrolledWindow;

// The document's window in its child frame. It paints the page; the editing view with its
// tools takes its place once the schema view exists.
class CSchemaCanvasView : public wxView
{
public:
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    wxScrolledWindow* Canvas() const { return m_canvas; }

private:
    wxScrolledWindow* m_canvas = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CSchemaCanvasView);
};

class CSchemaHMICanvasView : public CSchemaCanvasView
{
    wxDECLARE_DYNAMIC_CLASS(CSchemaHMICanvasView);
};
