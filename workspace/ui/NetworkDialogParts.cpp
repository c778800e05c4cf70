#include "workspace/ui/NetworkDialogParts.h"

#include <wx/choice.h>

wxChoice* CreateNetworkTypeChoice(wxWindow* parent, int type)
{
    wxArrayString types;
    types.Add("Multi-Drop Network");
    types.Add("Point-to-Point Network");
    auto* choice = new wxChoice(parent, 465, wxDefaultPosition, wxDefaultSize, types);
    // A stored type no choice matches shows unselected and stays unless the user picks one.
    if (type == 0 || type == 1)
        choice->SetSelection(type);
    return choice;
}

wxChoice* CreateNetworkSpeedChoice(wxWindow* parent)
{
    wxArrayString speeds;
    speeds.Add("115 KBPS");
    auto* choice = new wxChoice(parent, 467, wxDefaultPosition, wxDefaultSize, speeds);
    choice->SetSelection(0);
    return choice;
}
