#pragma once

#include <functional>
#include <string>
#include <wx/propdlg.h>

class CReportList;
class COPCServerConfiguration;
class wxChoice;
class wxListBox;
class wxTextCtrl;

// "Configure OPC Server Node": the four pages over a configuration's working copies. OK keeps
// the sheet open while the general page's name is refused; the caller applies the configuration
// after the sheet has closed with OK.
class CServerConfigSheet : public wxPropertySheetDialog
{
public:
    enum ControlId
    {
        kGeneralPage = 232,
        kNetworksPage = 233,
        kBroadcastsPage = 234,
        kReceiversPage = 235,
        kNameEdit = 500,
        kPortChoice = 501,
        kHardwareModeChoice = 502,
        kChannelTypeChoice = 503,
        kBroadcastList = 504,
        kReceiverList = 505,
        kNetworkList = 506,
        kAvailableList = 507,
        kIncludeButton = 508,
        kExcludeButton = 509,
        kRemoveBroadcastSignal = 990,
        kRemoveReceiver = 991,
    };

    // refuse shows a sentence for a refused input (a box in the program).
    CServerConfigSheet(wxWindow* parent, COPCServerConfiguration& config,
                       std::function<void(const std::string&)> refuse);

    CReportList& BroadcastList() const { return *m_broadcasts; }
    CReportList& ReceiverList() const { return *m_receivers; }
    CReportList& NetworkList() const { return *m_networks; }
    // Reads the general page and checks it, as OK does: false keeps the sheet open.
    bool TransferGeneral();
    void IncludeSelected();
    void ExcludeSelected();

private:
    wxWindow* BuildGeneral();
    wxWindow* BuildNetworks();
    wxWindow* BuildBroadcasts();
    wxWindow* BuildReceivers();
    void FillNetworks();
    // Shows the context menu of a list at a point of it for the row, when the row may go.
    void ShowRowMenu(CReportList& list, int row, const wxPoint& at, int menuId, const wxString& label);
    void OnRemoveRow(wxCommandEvent& event);

    COPCServerConfiguration& m_config;
    std::function<void(const std::string&)> m_refuse;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_port = nullptr;
    wxChoice* m_hardwareMode = nullptr;
    wxChoice* m_channelType = nullptr;
    wxListBox* m_available = nullptr;
    CReportList* m_networks = nullptr;
    CReportList* m_broadcasts = nullptr;
    CReportList* m_receivers = nullptr;
    int m_menuRow = -1;
};

// Runs the sheet; true when it closed with OK (the configuration is then ready to apply).
bool RunServerConfigSheet(wxWindow* parent, COPCServerConfiguration& config,
                          std::function<void(const std::string&)> refuse);
