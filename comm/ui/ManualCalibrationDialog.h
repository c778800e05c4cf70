#pragma once

#include "comm/ManualCalibrationModel.h"

#include <wx/dialog.h>

#include <array>

class ICalibrationSetup;
class wxChoice;
class wxTextCtrl;

// "Manual Calibration": one channel's 22 points in milliamperes, edited, exported to the
// controller or imported from it; OK keeps the edits in the dialog's record.
class CManualCalibrationDialog : public wxDialog
{
public:
    static constexpr int kDialogId = 216;
    static constexpr int kChannelList = 370;
    static constexpr int kFirstEdit = 371;
    static constexpr int kImport = 393;
    static constexpr int kExport = 394;
    static constexpr int kDefaults = 395;

    CManualCalibrationDialog(wxWindow* parent, ICalibrationSetup& setup);

    CManualCalibrationModel& Model() { return m_model; }
    wxTextCtrl* Edit(int point) const { return m_edits[static_cast<size_t>(point)]; }

private:
    void ShowRow();
    std::vector<std::string> EditTexts() const;
    // Takes the edits; false (after saying why) when one is not a count.
    bool TakeEdits();
    void OnRowChanged();
    void OnOk();
    void Transfer(bool exporting);

    ICalibrationSetup& m_setup;
    CManualCalibrationModel m_model;
    wxChoice* m_rows = nullptr;
    std::array<wxTextCtrl*, CalibrationData::kPoints> m_edits{};
};
