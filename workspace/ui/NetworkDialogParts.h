#pragma once

#include <wx/arrstr.h>

class wxChoice;
class wxWindow;

// The pieces the two network dialogs share: the type and speed choices.
wxChoice* CreateNetworkTypeChoice(wxWindow* parent, int type);
wxChoice* CreateNetworkSpeedChoice(wxWindow* parent);
