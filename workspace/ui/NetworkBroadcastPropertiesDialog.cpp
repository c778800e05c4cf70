/*
 * Lists the broadcast signals of one network in a resizable, read-only table. The rows are
 * gathered once at construction, and the list then calls back for the text of a cell by row and
 * column. The network is held by reference and the rows point to its signals, so both must outlive
 * the dialog.
 */
#include "workspace/ui/NetworkBroadcastPropertiesDialog.h"

#include "platform/ui/ReportList.h"
#include "platform/ui/WxText.h"

#include <wx/sizer.h>

CNetworkBroadcastPropertiesDialog::CNetworkBroadcastPropertiesDialog(wxWindow* parent,
                                                                     const CBroadcastNetwork& network)
    : wxDialog(parent, wxID_ANY, "Network Broadcast Signal Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_network(network), m_rows(BroadcastSignalRowsOf(network))
{
    m_list = new CReportList(this, 470, wxDefaultPosition, wxSize(820, 300));
    m_list->SetColumns({{"Signal Name", wxALIGN_LEFT, 120},
                        {"Message ID", wxALIGN_CENTRE, 69},
                        {"Bit Position", wxALIGN_CENTRE, 64},
                        {"Source Station ID", wxALIGN_CENTRE, 96},
                        {"Operator ID", wxALIGN_CENTRE, 72},
                        {"Broadcast Type", wxALIGN_CENTRE, 85},
                        {"Critical?", wxALIGN_CENTRE, 49},
                        {"Latency", wxALIGN_CENTRE, 52},
                        {"0% Map", wxALIGN_RIGHT, 55},
                        {"100% Map", wxALIGN_RIGHT, 65},
                        {"Initial Value", wxALIGN_RIGHT, 67}});
    // The row number indexes m_rows directly, so the list's rows must keep the order in which they
    // are appended below.
    m_list->SetTextSource([this](int row, int column) {
        return ToWxText(
            BroadcastSignalCellText(m_network, *m_rows[static_cast<size_t>(row)].m_signal, column));
    });
    // The minimum width follows the columns, so a change to the widths above carries over to the
    // dialog's size.
    m_list->SetMinSize(wxSize(m_list->GetColumnsWidth() + 24, 300));
    // The list takes untyped, non-const pointers as row items, hence the const_cast. Nothing here
    // writes through them, and editing is switched off below.
    std::vector<void*> items;
    items.reserve(m_rows.size());
    for (const BroadcastSignalRow& row : m_rows)
        items.push_back(const_cast<CBroadcastSignal*>(row.m_signal));
    m_list->AppendRows(items);
    m_list->EnableEditing(false);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxALL | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
}
