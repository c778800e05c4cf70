#pragma once

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

using CChildFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

// The document window of both templates: a tab of the main window with the template's menus.
class CChildFrame : public CChildFrameBase
{
public:
    CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, bool hmi);

#ifdef __WXGTK__
    // A tab is a frame class whose widget is a plain container, not a GTK window: the top-level
    // realisation (decorations, icons, resize grip) does not apply to it and only warns.
    void GTKHandleRealized() override;
#endif
};
