#pragma once

#include "app/CommProgressState.h"

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

// The modeless "Controller Communication" dialog: three text lines, the progress bar and Cancel.
// Workers never touch it; the application refreshes it from the shared progress state.
class CCommProgressDialog : public wxDialog
{
public:
    static constexpr int kDialogId = 238;
    static constexpr int kBarId = 520;
    static constexpr int kFirstLineId = 521;

    explicit CCommProgressDialog(wxWindow* parent);

    // Shows the state's lines, and the bar and Cancel as the state asks.
    void ShowState(const CommProgressState& state);

private:
    wxStaticText* m_lines[3] = {};
    wxGauge* m_bar = nullptr;
    wxButton* m_cancel = nullptr;
};
