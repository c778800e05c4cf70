#pragma once

#include <string>
#include <wx/dialog.h>

// Dialog 222: station or message ids of a network were issued again, so every schema on it must
// be exported again.
class CNetworkInitializationDialog : public wxDialog
{
public:
    CNetworkInitializationDialog(wxWindow* parent, const std::string& networkName);
};
