#include "app/ui/ChildFrame.h"

#include "app/ui/MenuFactory.h"
#include "app/ui/QuillstoneApp.h"

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, bool hmi)
    : CChildFrameBase(document, view, parent, wxID_ANY, document->GetUserReadableName())
{
    SetMenuBar(CMenuFactory::CreateDocumentMenuBar(hmi));
    CQuillstoneApp::Get().RefreshRecentMenus();
}
