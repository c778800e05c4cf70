#include "app/ui/SchemaCanvasView.h"

#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "schema/SchemaDoc.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>

wxIMPLEMENT_DYNAMIC_CLASS(CSchemaCanvasView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CSchemaHMICanvasView, CSchemaCanvasView);

namespace {
class CanvasWindow : public wxScrolledWindow
{
public:
    CanvasWindow(wxWindow* parent, wxView* view) : wxScrolledWindow(parent), m_view(view)
    {
        SetBackgroundColour(*wxWHITE);
        SetScrollRate(10, 10);
        SetVirtualSize(2000, 2000);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            DoPrepareDC(dc);
            m_view->OnDraw(&dc);
        });
    }

private:
    wxView* m_view;
};
} // namespace

bool CSchemaCanvasView::OnCreate(wxDocument* document, long flags)
{
    if (!wxView::OnCreate(document, flags))
        return false;
    auto* schema = static_cast<CSchemaDocument*>(document);
    auto* parent = CQuillstoneApp::Get().MainFrame();
    auto* frame = new CChildFrame(document, this, parent, schema->IsHMI());
    m_canvas = new CanvasWindow(frame, this);
    SetFrame(frame);
    frame->Show();
    Activate(true);
    return true;
}

void CSchemaCanvasView::OnDraw(wxDC* dc)
{
    auto* schema = static_cast<CSchemaDocument*>(GetDocument());
    if (!schema)
        return;
    dc->SetTextForeground(*wxLIGHT_GREY);
    dc->DrawText(wxString::Format("%zu objects", schema->Model().GetObjectCount()), 10, 10);
}

void CSchemaCanvasView::OnUpdate(wxView*, wxObject*)
{
    if (m_canvas)
        m_canvas->Refresh();
}

bool CSchemaCanvasView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}
