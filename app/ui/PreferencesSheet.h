#pragma once

#include "app/PreferencesData.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

class IUserPrompts;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

// The "Quillstone Preferences" sheet: five pages filled from a copy of the preferences. OK
// checks the ranges (a value out of range is refused and the sheet stays open) and copies the
// pages back into Result().
class CPreferencesSheet : public wxPropertySheetDialog
{
public:
    CPreferencesSheet(wxWindow* parent, const CPreferencesData& preferences, IUserPrompts& prompts);

    bool TransferDataFromWindow() override;
    const CPreferencesData& Result() const { return m_result; }

    // The controls, by the system's control ids, for the pages' own code and the window tests.
    wxWindow* Control(int id) const;

private:
    wxPanel* MakeGeneralPage();
    wxPanel* MakeFileAccessPage();
    wxPanel* MakeEditingPage();
    wxPanel* MakeCommunicationPage();
    wxPanel* MakeCalibrationPage();
    bool ReadInt(int id, int lo, int hi, int32_t& value);
    void Browse(int editId, const wxString& title);

    CPreferencesData m_result;
    IUserPrompts& m_prompts;
};
