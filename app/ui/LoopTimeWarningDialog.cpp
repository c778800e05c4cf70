/*
 * Shows the requested loop time beside the minimum one, with OK as the single button. Both times
 * come in through the constructor and stay as they are, so the labels are written once and need no
 * refresh.
 */
#include "app/ui/LoopTimeWarningDialog.h"

#include "app/LoopTimeText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The times are stored before the body runs, because the labels are built from the members. Both
// parameters have the same type, minimum first, so swapped arguments would compile and appear
// under each other's caption.
CLoopTimeWarningDialog::CLoopTimeWarningDialog(wxWindow* parent, uint32_t minimumLoopMs,
                                               uint32_t requestedLoopMs)
    : wxDialog(parent, 218, "KTX4100 WARNING"), m_minimumLoopMs(minimumLoopMs),
      m_requestedLoopMs(requestedLoopMs)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto text = [&](const wxString& label) {
        auto* line = new wxStaticText(this, wxID_ANY, label);
        // Wrapped before the sizer measures it; otherwise the long sentences would set the
        // dialog's width.
        line->Wrap(360);
        return line;
    };
    sizer->Add(
        text("The KTX4100 controller is unable to correctly execute this schema with the requested loop "
             "sampling time."),
        0, wxALL, 10);
    // Two columns filled row by row, so each caption must be followed directly by its value.
    auto* grid = new wxFlexGridSizer(2, 4, 12);
    grid->Add(text("Requested loop sampling time:"));
    grid->Add(new wxStaticText(this, kRequestedId, LoopTimeText(m_requestedLoopMs)));
    grid->Add(text("Minimum loop time with this schema:"));
    grid->Add(new wxStaticText(this, kMinimumId, LoopTimeText(m_minimumLoopMs)));
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(
        text("Please adjust the loop sampling time and re-download the schema (choose Controller Options "
             "from the Schema menu)."),
        0, wxALL, 10);
    sizer->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_CENTER | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
}
