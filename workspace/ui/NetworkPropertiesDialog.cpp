/*
 * Edits a network's name, type and critical latency, and the port and hardware mode of its
 * members. Cell edits go into m_rows, the dialog's working rows, while name, type and latency stay
 * in their controls until OK. Accept then reads and checks everything, asks before a type change
 * that affects members, applies the rows to the network and keeps the other three values for the
 * caller to fetch. Until that point Cancel needs no undo. The workspace and network are held by
 * reference and must outlive the dialog.
 */
#include "workspace/ui/NetworkPropertiesDialog.h"

#include "platform/ui/ReportList.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/ui/DialogRefusal.h"
#include "workspace/ui/NetworkDialogParts.h"

#include <cinttypes>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
wxArrayString ToChoices(const std::vector<std::string>& texts)
{
    wxArrayString choices;
    for (const std::string& text : texts)
        choices.Add(ToWxText(text));
    return choices;
}
} // namespace

CNetworkPropertiesDialog::CNetworkPropertiesDialog(wxWindow* parent, const CWorkspace& workspace,
                                                   CBroadcastNetwork& network)
    : wxDialog(parent, wxID_ANY, "Network Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_workspace(workspace), m_network(network), m_rows(MemberRowsOf(network)), m_name(network.m_name),
      m_type(network.m_type), m_latency(network.m_criticalLatency)
{
    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Network name:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_nameCtrl = new wxTextCtrl(this, 460, ToWxText(network.m_name));
    grid->Add(m_nameCtrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, 461, wxString::Format("Network ID:  %X", network.m_networkId)));
    grid->Add(
        new wxStaticText(this, 462, wxString::Format("Network Version:  %u", unsigned{network.m_version})));
    grid->Add(new wxStaticText(this, wxID_ANY, "Network type:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_typeCtrl = CreateNetworkTypeChoice(this, network.m_type);
    grid->Add(m_typeCtrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Critical latency (ms):"), 0, wxALIGN_CENTRE_VERTICAL);
    m_latencyCtrl = new wxTextCtrl(this, 466, wxString::Format("%" PRId32, network.m_criticalLatency));
    grid->Add(m_latencyCtrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Network speed:"), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(CreateNetworkSpeedChoice(this), 1, wxEXPAND);

    m_members = new CReportList(this, 469, wxDefaultPosition, wxSize(560, 160));
    m_members->SetColumns({{"Node", wxALIGN_LEFT, 178, ReportCellKind::Display},
                           {"Port", wxALIGN_LEFT, 65, ReportCellKind::DropDown},
                           {"Hardware Mode", wxALIGN_LEFT, 88, ReportCellKind::DropDown},
                           {"Station ID", wxALIGN_LEFT, 59, ReportCellKind::Display},
                           {"Station Type", wxALIGN_LEFT, 75, ReportCellKind::Display},
                           {"Master Rank", wxALIGN_LEFT, 73, ReportCellKind::Display}});
    // Cell texts are worked out from the type now chosen, not the stored one, so the table
    // previews a type change before OK.
    m_members->SetTextSource([this](int row, int column) {
        const uint8_t type = ChosenType();
        return PathToWx(NetworkMemberCellText(m_network, type, m_rows[static_cast<size_t>(row)], column));
    });
    // Just columns 1 and 2 are drop-downs, so a column other than 1 means the hardware mode here.
    m_members->SetChoicesSource(
        [](int, int column) { return ToChoices(column == 1 ? PortChoices() : HardwareModeChoices()); });
    // Writes the picked text back to the row as a value. The network does not see it until Accept
    // applies the rows.
    m_members->SetEditedHandler([this](int row, int column, const wxString& text) {
        NetworkMemberRow& edited = m_rows[static_cast<size_t>(row)];
        const std::string chosen = FromWxText(text);
        if (column == 1)
            PortFromText(chosen, edited.m_port);
        else if (column == 2)
            HardwareModeFromText(chosen, edited.m_hardwareMode);
    });
    m_members->SetMinSize(wxSize(m_members->GetColumnsWidth() + 24, 160));
    // Appended in the order of m_rows, because the callbacks above use the list's row number as an
    // index into it.
    std::vector<void*> items;
    for (const NetworkMemberRow& row : m_rows)
        items.push_back(row.m_node);
    m_members->AppendRows(items);
    // The list cannot know that its texts depend on the type, so it has to be redrawn when the
    // type changes.
    m_typeCtrl->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_members->ForceRefresh(); });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxEXPAND, 10);
    sizer->Add(m_members, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Accept())
                EndDialog(wxID_OK);
        },
        wxID_OK);
    CentreOnParent();
}

// Choice positions 0 and 1 are the type values themselves. A stored type of 7, say, matches
// neither, shows unselected and comes back as 7 until the user picks an entry.
uint8_t CNetworkPropertiesDialog::ChosenType() const
{
    const int chosen = m_typeCtrl->GetSelection();
    return chosen == wxNOT_FOUND ? m_network.m_type : static_cast<uint8_t>(chosen);
}

bool CNetworkPropertiesDialog::Accept()
{
    // A cell still being edited has not reached m_rows yet. Without this, pressing OK would check
    // and apply the row's old value.
    if (m_members->IsCellEditControlEnabled())
        m_members->SaveEditControlValue();
    const std::optional<std::string> name = TypedName(m_nameCtrl->GetValue());
    if (!name) {
        ShowTypedNameRefusal(this);
        return false;
    }
    // Nothing comes back for text that is no acceptable latency; the dialog then stays open with
    // the input in place.
    const std::optional<int32_t> latency = ParseLatency(FromWxText(m_latencyCtrl->GetValue()));
    if (!latency) {
        DialogCheck refusal;
        refusal.m_reason = kLatencyReason;
        ShowRefusal(this, refusal);
        return false;
    }
    const uint8_t type = ChosenType();
    // Every row is checked before any is applied, so that a refusal leaves the network as it was.
    const DialogCheck check = CheckNetworkProperties(m_workspace, m_network, *name, type, m_rows);
    if (!check.Passed()) {
        ShowRefusal(this, check);
        return false;
    }
    // Confirmation is needed just when the type differs and the network has members; an empty
    // network changes type without a question. It must stay ahead of the apply step, so that No
    // leaves the network alone.
    if (type != m_network.m_type && m_network.GetMemberCount() > 0 &&
        !AskYesNoBox(this, "If you change the network type, Quillstone will clear this network of its schema "
                           "assignments.  Do you wish to continue?"))
        return false;
    // The first step that alters the network, placed after the last way to refuse. The members
    // m_name, m_type and m_latency merely record the accepted values for the getters.
    ApplyNetworkMemberRows(m_network, type, m_rows);
    m_name = *name;
    m_type = type;
    m_latency = *latency;
    return true;
}
