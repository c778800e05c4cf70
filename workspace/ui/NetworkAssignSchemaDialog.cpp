/*
 * Lets the user choose one point-to-point and one multi-drop network for a node, with a port for
 * each. The constructor sorts the workspace's networks into two lists by type and records what the
 * node has at opening. Accept maps the chosen positions back to networks, checks the pair, asks
 * before an opening network is given up, and only then fills the results the getters return.
 * Neither the node nor the networks are changed here; that is left to the caller. The lists hold
 * plain pointers, so the networks must stay alive while the dialog is used.
 */
#include "workspace/ui/NetworkAssignSchemaDialog.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/NodeItem.h"
#include "workspace/PreferenceConverters.h"
#include "workspace/Workspace.h"
#include "workspace/ui/DialogRefusal.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr const char* kNotOnNetwork = "Not part of network";

// Entry 0 means no network and networks[i] stands at entry i + 1, a shift that Chosen undoes. If
// current is null or not in the list, entry 0 stays selected.
wxChoice* NetworkChoice(wxWindow* parent, int id, const std::vector<CBroadcastNetwork*>& networks,
                        const CBroadcastNetwork* current)
{
    auto* choice = new wxChoice(parent, id);
    choice->Append(kNotOnNetwork);
    int selected = 0;
    for (size_t i = 0; i < networks.size(); ++i) {
        choice->Append(ToWxText(networks[i]->m_name));
        if (networks[i] == current)
            selected = static_cast<int>(i) + 1;
    }
    choice->SetSelection(selected);
    return choice;
}

wxChoice* PortChoice(wxWindow* parent, int id, int port)
{
    auto* choice = new wxChoice(parent, id);
    for (const std::string& text : PortChoices())
        choice->Append(text);
    choice->SetSelection(ListIndexFromComPort(port));
    return choice;
}
} // namespace

CNetworkAssignSchemaDialog::CNetworkAssignSchemaDialog(wxWindow* parent, const CWorkspace& workspace,
                                                       const CNodeItem& node)
    : wxDialog(parent, wxID_ANY, "Assign Schema to Network(s)"),
      m_openingPointToPoint(node.GetPointToPointNetwork()), m_openingMultiDrop(node.GetRS485Network())
{
    // Networks of any other type go into neither list and so cannot be chosen.
    for (int i = 0; i < workspace.GetNetworkCount(); ++i) {
        CBroadcastNetwork* network = workspace.GetNetwork(i);
        if (network->m_type == static_cast<uint8_t>(NetworkType::PointToPoint))
            m_pointToPointNetworks.push_back(network);
        else if (network->m_type == static_cast<uint8_t>(NetworkType::MultiDrop))
            m_multiDropNetworks.push_back(network);
    }
    // A node has no port to look up where it has no network, so kNoComPort stands in.
    auto portOf = [&node](const CBroadcastNetwork* network) {
        return network ? node.GetPort(network) : kNoComPort;
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Schema file:"), 0, wxRIGHT, 8);
    top->Add(new wxStaticText(this, 471, PathToWx(node.TreeLabel())), 1);
    sizer->Add(top, 0, wxALL | wxEXPAND, 10);

    auto* grid = new wxFlexGridSizer(3, 5, 8);
    grid->AddGrowableCol(1);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Network"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Port"));
    grid->Add(new wxStaticText(this, wxID_ANY, "RS-232 network:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_pointToPointCtrl = NetworkChoice(this, 472, m_pointToPointNetworks, m_openingPointToPoint);
    grid->Add(m_pointToPointCtrl, 1, wxEXPAND);
    m_openingPorts[0] = portOf(m_openingPointToPoint);
    m_openingPorts[1] = portOf(m_openingMultiDrop);
    m_pointToPointPortCtrl = PortChoice(this, 474, m_openingPorts[0]);
    grid->Add(m_pointToPointPortCtrl);
    grid->Add(new wxStaticText(this, wxID_ANY, "RS-485 network:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_multiDropCtrl = NetworkChoice(this, 473, m_multiDropNetworks, m_openingMultiDrop);
    grid->Add(m_multiDropCtrl, 1, wxEXPAND);
    m_multiDropPortCtrl = PortChoice(this, 475, m_openingPorts[1]);
    // Read back from the controls after PortChoice has set them, so that ChosenPort compares with
    // what the control really shows, including no selection.
    m_openingPortSelections[0] = m_pointToPointPortCtrl->GetSelection();
    m_openingPortSelections[1] = m_multiDropPortCtrl->GetSelection();
    grid->Add(m_multiDropPortCtrl);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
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

// Undoes the shift of NetworkChoice: selection 3 gives networks[2], selection 0 gives index -1 and
// so null. No selection at all (wxNOT_FOUND, -1) gives -2 and is null as well.
CBroadcastNetwork* CNetworkAssignSchemaDialog::Chosen(const wxChoice* choice,
                                                      const std::vector<CBroadcastNetwork*>& networks) const
{
    const int index = choice->GetSelection() - 1;
    return index >= 0 && index < static_cast<int>(networks.size()) ? networks[static_cast<size_t>(index)]
                                                                   : nullptr;
}

bool CNetworkAssignSchemaDialog::Accept()
{
    CBroadcastNetwork* pointToPoint = Chosen(m_pointToPointCtrl, m_pointToPointNetworks);
    CBroadcastNetwork* multiDrop = Chosen(m_multiDropCtrl, m_multiDropNetworks);
    // The check runs before the questions, so the user is not asked to confirm a choice that would
    // then be refused.
    const DialogCheck check =
        CheckAssignNetworks(pointToPoint, m_openingPointToPoint, multiDrop, m_openingMultiDrop);
    if (!check.Passed()) {
        ShowRefusal(this, check);
        return false;
    }
    // Asked when the opening network is replaced as well as when it is dropped. A node that had no
    // network of this type gets no question.
    if (m_openingPointToPoint && pointToPoint != m_openingPointToPoint &&
        !AskYesNoBox(this, AssignRemovalQuestion(true, m_openingPointToPoint->m_name)))
        return false;
    if (m_openingMultiDrop && multiDrop != m_openingMultiDrop &&
        !AskYesNoBox(this, AssignRemovalQuestion(false, m_openingMultiDrop->m_name)))
        return false;
    // Set after both questions, so a No to the second leaves the results as they were even if the
    // first was answered Yes. The ports are read whether or not a network is chosen; a caller has
    // to look at the network pointer first.
    m_pointToPoint = pointToPoint;
    m_multiDrop = multiDrop;
    m_pointToPointPort = ChosenPort(m_pointToPointPortCtrl, m_openingPortSelections[0], m_openingPorts[0]);
    m_multiDropPort = ChosenPort(m_multiDropPortCtrl, m_openingPortSelections[1], m_openingPorts[1]);
    return true;
}

// Compares positions, not port values. An unmoved selection returns the opening byte itself,
// because converting the list position back could lose a byte that the list cannot show.
uint8_t CNetworkAssignSchemaDialog::ChosenPort(const wxChoice* choice, int openingSelection,
                                               uint8_t openingPort)
{
    const int selection = choice->GetSelection();
    return selection == openingSelection ? openingPort : ComPortFromListIndex(selection);
}
