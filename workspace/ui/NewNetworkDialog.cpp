/*
 * Collects a new network's name, type and critical latency above a list of the networks the
 * workspace already has. Pressing OK runs Accept, which checks the name's text, then the name
 * against the workspace, then the latency, and stops at the first refusal. The result members are
 * written after all three have passed, so a refused OK leaves them as they were and the dialog
 * open.
 */
#include "workspace/ui/NewNetworkDialog.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/Workspace.h"
#include "workspace/ui/DialogRefusal.h"
#include "workspace/ui/NetworkDialogParts.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CNewNetworkDialog::CNewNetworkDialog(wxWindow* parent, const CWorkspace& workspace)
    : wxDialog(parent, wxID_ANY, "Add Network to Workspace"), m_workspace(workspace)
{
    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Network name:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_nameCtrl = new wxTextCtrl(this, 460, wxString(), wxDefaultPosition, wxSize(200, -1));
    grid->Add(m_nameCtrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Network type:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_typeCtrl = CreateNetworkTypeChoice(this, 0);
    grid->Add(m_typeCtrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Critical latency (ms):"), 0, wxALIGN_CENTRE_VERTICAL);
    m_latencyCtrl = new wxTextCtrl(this, 466, "100");
    grid->Add(m_latencyCtrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Network speed:"), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(CreateNetworkSpeedChoice(this), 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxEXPAND, 10);
    sizer->Add(new wxStaticText(this, 464, ToWxText("Networks in " + workspace.GetName() + " Workspace")), 0,
               wxLEFT | wxRIGHT, 10);
    wxArrayString names;
    // Row i of the list is network i of the workspace. Accept relies on this order when it selects
    // a row by m_clashIndex.
    for (int i = 0; i < workspace.GetNetworkCount(); ++i)
        names.Add(ToWxText(workspace.GetNetwork(i)->m_name));
    m_list = new wxListBox(this, 463, wxDefaultPosition, wxSize(-1, 100), names);
    sizer->Add(m_list, 1, wxALL | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    // The handler does not skip the event, so wxDialog's own closing on OK does not run and a
    // refused input keeps the dialog open.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Accept())
                EndDialog(wxID_OK);
        },
        wxID_OK);
    m_nameCtrl->SetFocus();
    CentreOnParent();
}

bool CNewNetworkDialog::Accept()
{
    const std::optional<std::string> name = TypedName(m_nameCtrl->GetValue());
    if (!name) {
        ShowTypedNameRefusal(this);
        return false;
    }
    const NewNetworkCheck check = CheckNewNetworkName(m_workspace, *name);
    if (!check.Passed()) {
        // A refusal that is not about one listed network has a negative index and leaves the
        // list's selection alone.
        if (check.m_clashIndex >= 0)
            m_list->SetSelection(check.m_clashIndex);
        ShowRefusal(this, check);
        return false;
    }
    const std::optional<int32_t> latency = ParseLatency(FromWxText(m_latencyCtrl->GetValue()));
    if (!latency) {
        DialogCheck refusal;
        refusal.m_reason = kLatencyReason;
        ShowRefusal(this, refusal);
        return false;
    }
    m_name = *name;
    // Selection 1 gives type 1; anything else, including wxNOT_FOUND (-1), gives type 0.
    m_type = static_cast<uint8_t>(m_typeCtrl->GetSelection() == 1 ? 1 : 0);
    m_latency = *latency;
    return true;
}
