#pragma once

#include <wx/docview.h>

class CSchemaCanvas;

// The document's window in its child frame: the schema canvas with its editing tools, set up
// from the preferences, and the routing of the view's commands to it.
class CSchemaCanvasView : public wxView
{
public:
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSchemaCanvas* Canvas() const { return m_canvas; }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    CSchemaCanvas* m_canvas = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CSchemaCanvasView);
};

class CSchemaHMICanvasView : public CSchemaCanvasView
{
    wxDECLARE_DYNAMIC_CLASS(CSchemaHMICanvasView);
};
