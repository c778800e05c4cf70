#pragma once

#include "schema/EditController.h"

#include <wx/docview.h>

class CSchemaCanvas;
class CPreferencesData;

// The editing window of a schema document: a thin shell that puts a CSchemaCanvas into the
// document's child frame and routes the view's commands to it.
class CSchemaView : public wxView
{
public:
    CSchemaView();

    bool OnCreate(wxDocument* document, long flags) override;
    // Draws the whole schema (printing and previews; the canvas paints the screen itself).
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSchemaCanvas* Canvas() const { return m_canvas; }
    // The display flags and drag threshold a new view takes from the preferences.
    static EditControllerSettings SettingsFrom(const CPreferencesData& preferences);
    // Makes property changes update the views of the document that holds the operator.
    static void InstallPropertyHooks();

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    CSchemaCanvas* m_canvas = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CSchemaView);
};
