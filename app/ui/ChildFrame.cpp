#include "app/ui/ChildFrame.h"

#include "app/ui/MenuFactory.h"
#include "app/ui/QuillstoneApp.h"

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, bool hmi)
{
    // Created in two steps: the tab's widget is realised while it is created, and only once this
    // object is complete does that reach our realisation handler instead of the top-level one.
    Create(document, view, parent, wxID_ANY, document->GetUserReadableName());
    SetMenuBar(CMenuFactory::CreateDocumentMenuBar(hmi));
    CQuillstoneApp::Get().RefreshRecentMenus();
}

#ifdef __WXGTK__
void CChildFrame::GTKHandleRealized()
{
    wxNonOwnedWindow::GTKHandleRealized();
}
#endif
