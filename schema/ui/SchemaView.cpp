#include "schema/ui/SchemaView.h"

#include "app/PreferencesData.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CSchemaView, wxView);

CSchemaView::CSchemaView()
{
    using namespace SchemaViewCommand;
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, perpendicular, orthogonal);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, grid, operatorHotSpots);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, toolSelect, toolTextBlock);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, firstInsert, lastInsert);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, perpendicular, orthogonal);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, grid, operatorHotSpots);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, toolSelect, toolTextBlock);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, firstInsert, lastInsert);
    for (int id : {wxID_CUT, wxID_COPY, wxID_PASTE}) {
        Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, id);
    }
}

EditControllerSettings CSchemaView::SettingsFrom(const CPreferencesData& p)
{
    EditControllerSettings s;
    s.flags = 0;
    if (p.m_defaultGridOn)
        s.flags |= kViewGrid;
    if (p.m_defaultSignalHotSpotOn)
        s.flags |= kViewSignalHotSpots;
    if (p.m_defaultOperatorHotSpotOn)
        s.flags |= kViewOperatorHotSpots;
    if (p.m_defaultPerpendicularEditingModeOn)
        s.flags |= kViewPerpendicular;
    else if (p.m_defaultOrthogonalEditingModeOn)
        s.flags |= kViewOrthogonal;
    s.dragThreshold = p.m_displacementRequiredToMoveObjects;
    return s;
}

void CSchemaView::InstallPropertyHooks()
{
    CPropertyDialogHost::InstallDefault();
    CDisplayOperation::SetViewUpdateHook([](CSchemaDoc& model) {
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        if (!manager)
            return;
        for (wxDocument* doc : manager->GetDocumentsVector()) {
            auto* schema = dynamic_cast<CSchemaDocument*>(doc);
            if (schema && &schema->Model() == &model) {
                schema->Modify(true);
                schema->UpdateAllViews();
            }
        }
    });
}

bool CSchemaView::OnCreate(wxDocument* document, long flags)
{
    if (!wxView::OnCreate(document, flags))
        return false;
    InstallPropertyHooks();
    auto* schema = static_cast<CSchemaDocument*>(document);
    CQuillstoneApp& app = CQuillstoneApp::Get();
    auto* frame = new CChildFrame(document, this, app.MainFrame(), schema->IsHMI());
    m_canvas = new CSchemaCanvas(frame, schema->Model(), SettingsFrom(app.Preferences()));
    m_canvas->SetTitleProvider([schema]() { return FromWxString(schema->GetUserReadableName()); });
    m_canvas->SetUpdateAllViews([schema]() {
        schema->Modify(schema->Model().IsModified());
        schema->UpdateAllViews();
    });
    SetFrame(frame);
    frame->Show();
    Activate(true);
    return true;
}

void CSchemaView::OnDraw(wxDC* dc)
{
    if (!m_canvas || !dc)
        return;
    const wxSize size = dc->GetSize();
    m_canvas->RenderTo(*dc, CPoint{0, 0}, CPoint{size.x, size.y});
}

void CSchemaView::OnUpdate(wxView*, wxObject*)
{
    if (m_canvas)
        m_canvas->Refresh(false);
}

bool CSchemaView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
        m_canvas = nullptr;
    }
    return true;
}

void CSchemaView::OnCommand(wxCommandEvent& event)
{
    if (!m_canvas || !m_canvas->HandleCommand(event.GetId()))
        event.Skip();
    else if (auto* doc = GetDocument())
        doc->Modify(static_cast<CSchemaDocument*>(doc)->Model().IsModified());
}

void CSchemaView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    bool enabled = false, checked = false;
    if (!m_canvas || !m_canvas->UpdateCommand(event.GetId(), enabled, checked)) {
        event.Skip();
        return;
    }
    event.Enable(enabled);
    // Only the tools and modes are check or radio items.
    if (event.GetId() >= SchemaViewCommand::perpendicular &&
        event.GetId() <= SchemaViewCommand::toolTextBlock)
        event.Check(checked);
}
