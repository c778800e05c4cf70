#pragma once

#include <wx/dialog.h>

class wxChoice;

// Dialog 120 "KTX4100 Flash Repair": the COM port, 1 to 4, shown as list index port - 1.
class CSelectPortDialog : public wxDialog
{
public:
    static constexpr int kPortListId = 346;

    CSelectPortDialog(wxWindow* parent, int port);
    int Port() const;

private:
    wxChoice* m_ports;
};
