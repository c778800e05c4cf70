#pragma once

#include "app/CommProgressState.h"

#include <functional>
#include <string>
#include <vector>
#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxPanel;
class wxStaticText;

// The modeless "Controller Communication" dialog: three text lines, the progress bar, Cancel and
// the IRDA alignment indicator. Workers never touch it; the application refreshes it from the
// shared progress state. Cancel does not close it: it tells the running operation.
class CCommProgressDialog : public wxDialog
{
public:
    static constexpr int kDialogId = 238;
    static constexpr int kBarId = 520;
    static constexpr int kFirstLineId = 521;
    static constexpr int kNotAlignedId = 524;
    static constexpr int kAlignedId = 525;
    static constexpr int kIndicatorCaptionId = 526;

    CCommProgressDialog(wxWindow* parent, std::function<void()> onCancel);

    // Shows the state's lines, and the bar, Cancel and the indicator as the state asks.
    void ShowState(const CommProgressState& state);

    // The longest texts an operation puts on the lines, its numbers at their widest; the lines
    // are made wide enough for all of them, so the dialog keeps its size while numbers change.
    static std::vector<std::string> WidestLineTexts();

private:
    void OnCancel();

    std::function<void()> m_onCancel;
    wxStaticText* m_lines[3] = {};
    wxGauge* m_bar = nullptr;
    wxButton* m_cancel = nullptr;
    wxStaticText* m_indicatorCaption = nullptr;
    wxPanel* m_notAligned = nullptr;
    wxPanel* m_aligned = nullptr;
};
