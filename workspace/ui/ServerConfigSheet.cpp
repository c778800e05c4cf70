/*
 * Shows a server configuration on four pages and writes edits into its working copies as they are
 * made. The list pages fetch their cell text from the models by row number, so a list and its
 * model must keep the same rows in the same order. The general page is different: its controls are
 * read when TransferGeneral runs on OK. Cancel does not roll back the list edits; the false result
 * of RunServerConfigSheet tells the caller that the sheet was not accepted.
 */
#include "workspace/ui/ServerConfigSheet.h"

#include "platform/Reporting.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/WxText.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/OPCServerConfiguration.h"

#include <algorithm>
#include <array>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr const char* kBadName =
    "A name may only hold letters, digits and signs of the Western character set, up to 255 of them.";
constexpr int kKeyboardMenuInset = 5;

wxArrayString ToWx(const std::vector<std::string>& texts)
{
    wxArrayString out;
    for (const std::string& text : texts)
        out.Add(ToWxText(text));
    return out;
}

// The position in this list is what the general page stores as its port index: 0 is COM1, 15 is
// COM16 and 16 is DEFAULT. Reordering or inserting entries would change the meaning of stored
// indexes. The networks page offers the same texts but passes on the chosen text, not the index.
wxArrayString PortChoices()
{
    wxArrayString ports;
    for (int i = 1; i <= 16; ++i)
        ports.Add(wxString::Format("COM%d", i));
    ports.Add("DEFAULT");
    return ports;
}

wxChoice* AddChoice(wxWindow* page, wxSizer* sizer, int id, const wxString& label, const wxArrayString& items,
                    int selection)
{
    sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* choice = new wxChoice(page, id, wxDefaultPosition, wxDefaultSize, items);
    // A stored byte that matches no choice shows none, and stays unless one is chosen.
    choice->SetSelection(selection >= 0 && selection < static_cast<int>(items.size()) ? selection
                                                                                      : wxNOT_FOUND);
    sizer->Add(choice, 0, wxALL | wxEXPAND, 6);
    return choice;
}

// The titles are drawn in the grid's bold label font, wider than the system's list font: a
// column never shows less than its whole title.
void FitTitles(CReportList& list)
{
    // The text is measured with the label font, so the font must be set on the device context
    // before the widths are taken.
    wxClientDC dc(&list);
    dc.SetFont(list.GetLabelFont());
    // Columns are widened and never narrowed. A title 90 pixels wide needs 102 with the margin, so
    // a column of 73 grows to 102 while one of 110 stays.
    for (int i = 0; i < list.GetColumnCount(); ++i)
        list.SetColSize(i, std::max(list.GetColSize(i), dc.GetTextExtent(list.GetColumn(i).m_title).x + 12));
}

// Stores the number itself in the pointer-sized row datum. The result points at nothing and must
// not be dereferenced; going through intptr_t makes the widths match before the cast.
void* RowDatum(int32_t id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

} // namespace

CServerConfigSheet::CServerConfigSheet(wxWindow* parent, COPCServerConfiguration& config,
                                       std::function<void(const std::string&)> refuse)
    : m_config(config), m_refuse(std::move(refuse))
{
    // Create makes the book control that the pages below use as their parent, so it has to come
    // before the Build methods.
    Create(parent, wxID_ANY, "Configure OPC Server Node");
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    book->AddPage(BuildGeneral(), "General", true);
    book->AddPage(BuildNetworks(), "Networks");
    book->AddPage(BuildBroadcasts(), "Broadcasts");
    book->AddPage(BuildReceivers(), "Receivers");
    LayoutDialog();
    // Set after LayoutDialog, which fits the sheet to its contents and would otherwise replace
    // this size.
    SetSize(FromDIP(wxSize(680, 440)));
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // A cell still being edited keeps what was typed.
            for (CReportList* list : {m_networks, m_broadcasts, m_receivers})
                if (list->IsCellEditControlEnabled()) {
                    list->SaveEditControlValue();
                    list->DisableCellEditControl();
                }
            // A refusal leaves the sheet open with the general page in front. Cell editing has
            // already ended by then, so a refused name does not discard what was typed in the
            // lists.
            if (!TransferGeneral())
                return;
            // EndModal may be called only on a dialog shown with ShowModal. A sheet shown
            // modelessly gets its return code set and is hidden, so its owner can still read the
            // outcome.
            if (IsModal()) {
                EndModal(wxID_OK);
            } else {
                SetReturnCode(wxID_OK);
                Hide();
            }
        },
        wxID_OK);
    // The context menus pop up on the lists, and their command events travel up the window parents
    // to these handlers on the sheet.
    Bind(wxEVT_MENU, &CServerConfigSheet::OnRemoveRow, this, kRemoveBroadcastSignal);
    Bind(wxEVT_MENU, &CServerConfigSheet::OnRemoveRow, this, kRemoveReceiver);
}

wxWindow* CServerConfigSheet::BuildGeneral()
{
    auto* page = new wxPanel(GetBookCtrl(), kGeneralPage);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const CServerConfigGeneral& general = m_config.m_general;
    sizer->Add(new wxStaticText(page, wxID_ANY, "OPC server name:"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    m_name = new wxTextCtrl(page, kNameEdit, ToWxText(general.m_name));
    // Limits what can be typed into the field; the text still goes through TypedName when OK is
    // pressed.
    m_name->SetMaxLength(kMaxTypedNameBytes);
    sizer->Add(m_name, 0, wxALL | wxEXPAND, 6);
    m_port = AddChoice(page, sizer, kPortChoice, "Port:", PortChoices(), general.m_portIndex);
    // The order of the labels gives the stored index its meaning: 0 is RS-232, 1 is RS-485 and 2
    // is Memory Pipe. wxArrayString copies the texts, so the temporary array may end with the
    // statement.
    m_hardwareMode =
        AddChoice(page, sizer, kHardwareModeChoice, "Hardware mode:",
                  wxArrayString(3, std::array<const char*, 3>{"RS-232", "RS-485", "Memory Pipe"}.data()),
                  general.m_hardwareModeIndex);
    // Here too the position is the stored index: 0 for point-to-point and 1 for multi-drop.
    m_channelType = AddChoice(
        page, sizer, kChannelTypeChoice, "Channel type:",
        wxArrayString(2, std::array<const char*, 2>{"Point-To-Point Network", "Multi-Drop Network"}.data()),
        general.m_channelTypeIndex);
    page->SetSizer(sizer);
    return page;
}

// Takes over the name first and the three choices only after the name has passed, so a refusal
// changes nothing in the general settings. A bad name is reported through m_refuse, a failed check
// by its error number.
bool CServerConfigSheet::TransferGeneral()
{
    const std::optional<std::string> name = TypedName(m_name->GetValue());
    CServerConfigGeneral& general = m_config.m_general;
    if (!name) {
        m_refuse(kBadName);
    } else {
        const std::string before = general.m_name;
        // Check takes no arguments and looks at the configuration itself, so the new name has to
        // be in place before the call. The old one is kept in order to put it back when Check
        // returns a nonzero id.
        general.m_name = *name;
        if (const int id = m_config.Check(); id != 0) {
            general.m_name = before;
            ReportErrorById(id);
        } else {
            // No selection means the stored value matched no entry. It is kept: a port index of
            // 40, for instance, shows an empty choice and is still 40 after OK. The next two
            // choices follow the same rule.
            if (m_port->GetSelection() != wxNOT_FOUND)
                general.m_portIndex = m_port->GetSelection();
            if (m_hardwareMode->GetSelection() != wxNOT_FOUND)
                general.m_hardwareModeIndex = m_hardwareMode->GetSelection();
            if (m_channelType->GetSelection() != wxNOT_FOUND)
                general.m_channelTypeIndex = m_channelType->GetSelection();
            return true;
        }
    }
    // Both kinds of refusal end here. Page 0 is the general page, brought forward because the user
    // may have pressed OK from another page, and the name is selected ready for retyping.
    GetBookCtrl()->SetSelection(0);
    m_name->SetFocus();
    m_name->SelectAll();
    return false;
}

// Pairs a list of networks still available with the list of connected ones, and puts the buttons
// that move networks between them in the middle.
wxWindow* CServerConfigSheet::BuildNetworks()
{
    auto* page = new wxPanel(GetBookCtrl(), kNetworksPage);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_ANY, "Available networks in the workspace"), 0, wxALL, 4);
    m_available = new wxListBox(page, kAvailableList, wxDefaultPosition, FromDIP(wxSize(180, -1)), 0, nullptr,
                                wxLB_SINGLE);
    left->Add(m_available, 1, wxALL | wxEXPAND, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* include = new wxButton(page, kIncludeButton, "Include -->");
    auto* exclude = new wxButton(page, kExcludeButton, "<-- Exclude");
    buttons->AddStretchSpacer();
    buttons->Add(include, 0, wxALL | wxEXPAND, 4);
    buttons->Add(exclude, 0, wxALL | wxEXPAND, 4);
    buttons->AddStretchSpacer();
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(page, wxID_ANY, "Networks connected to the OPC Server"), 0, wxALL, 4);
    m_networks = new CReportList(page, kNetworkList);
    m_networks->SetColumns({{"Network Name", wxALIGN_LEFT, 200, ReportCellKind::Display},
                            {"Port", wxALIGN_LEFT, 70, ReportCellKind::DropDown}});
    FitTitles(*m_networks);
    // The callbacks hold references into the configuration, so the configuration must live at
    // least as long as the sheet.
    CServerConfigNetworks& model = m_config.m_networks;
    // The grid asks for its text when it needs it. The row number indexes Rows() directly, and
    // at() throws if the list ever has more rows than the model.
    m_networks->SetTextSource([&model](int row, int column) {
        if (column == 0)
            return ToWxText(model.Rows().at(static_cast<size_t>(row)).m_network->GetName());
        return ToWxText(model.PortText(row));
    });
    m_networks->SetChoicesSource([](int, int) { return PortChoices(); });
    // The column is ignored because the port is the one column declared as a drop-down; the
    // network name is for display.
    m_networks->SetEditedHandler(
        [&model](int row, int, const wxString& text) { model.SetPortText(row, FromWxText(text)); });
    right->Add(m_networks, 1, wxALL | wxEXPAND, 4);
    sizer->Add(left, 0, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    sizer->Add(right, 1, wxEXPAND);
    page->SetSizer(sizer);
    include->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { IncludeSelected(); });
    exclude->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExcludeSelected(); });
    // Comes last because it writes to both lists, which must exist by then.
    FillNetworks();
    return page;
}

// Rebuilds both lists from the model. Clearing them first avoids duplicates and also drops the
// user's selection.
void CServerConfigSheet::FillNetworks()
{
    m_available->Clear();
    // The network pointer travels with the list entry as untyped client data, which the list box
    // does not own. IncludeSelected casts it back to the same type.
    for (CBroadcastNetwork* network : m_config.m_networks.AvailableNetworks())
        m_available->Append(ToWxText(network->GetName()), network);
    m_networks->DeleteAllRows();
    std::vector<void*> rows;
    for (const CServerConfigNetworks::Row& row : m_config.m_networks.Rows())
        rows.push_back(row.m_network);
    m_networks->AppendRows(rows);
}

void CServerConfigSheet::IncludeSelected()
{
    const int selected = m_available->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    auto* network =
        static_cast<CBroadcastNetwork*>(m_available->GetClientData(static_cast<unsigned>(selected)));
    // Zero means the network was taken in. Any other value is an error id, and the lists are left
    // as they are, selection included.
    if (const int id = m_config.m_networks.Include(network); id != 0) {
        ReportErrorById(id);
        return;
    }
    FillNetworks();
}

void CServerConfigSheet::ExcludeSelected()
{
    const wxArrayInt selected = m_networks->GetSelectedRows();
    std::vector<int> rows(selected.begin(), selected.end());
    // A cell can hold the cursor without its row being selected; the cursor's row is then the one
    // to exclude. With neither, Exclude gets an empty list.
    if (rows.empty() && m_networks->GetGridCursorRow() >= 0)
        rows.push_back(m_networks->GetGridCursorRow());
    m_config.m_networks.Exclude(rows);
    // Row numbers after the removed ones have shifted, so the lists are filled afresh instead of
    // patched.
    FillNetworks();
}

// Sets up the editable list of broadcast signals: the model supplies text and choices, edits go
// back to it, and a row menu offers removal.
wxWindow* CServerConfigSheet::BuildBroadcasts()
{
    auto* page = new wxPanel(GetBookCtrl(), kBroadcastsPage);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_broadcasts = new CReportList(page, kBroadcastList);
    m_broadcasts->SetColumns({{"Signal Name", wxALIGN_LEFT, 110, ReportCellKind::FreeText},
                              {"Broadcast Network", wxALIGN_LEFT, 120, ReportCellKind::DropDown},
                              {"Signal Type", wxALIGN_CENTRE, 73, ReportCellKind::DropDown},
                              {"Latency", wxALIGN_CENTRE, 80, ReportCellKind::FreeText},
                              {"0% Map", wxALIGN_CENTRE, 72, ReportCellKind::FreeText},
                              {"100% Map", wxALIGN_CENTRE, 76, ReportCellKind::FreeText},
                              {"Initial Value", wxALIGN_CENTRE, 80, ReportCellKind::FreeText}});
    FitTitles(*m_broadcasts);
    CServerConfigBroadcasts& model = m_config.m_broadcasts;
    m_broadcasts->SetTextSource(
        [&model](int row, int column) { return ToWxText(model.CellText(row, column)); });
    m_broadcasts->SetChoicesSource([&model](int, int column) { return ToWx(model.Choices(column)); });
    m_broadcasts->SetEditedHandler([this, &model](int row, int column, const wxString& text) {
        // The signal name has to pass the rules for typed names; the other columns need only
        // convert exactly. A text that fails is refused before it reaches the model, so the cell's
        // stored value stays.
        const std::optional<std::string> bytes =
            column == CServerConfigBroadcasts::kName ? TypedName(text) : FromWxTextExactly(text);
        if (!bytes) {
            m_refuse(kBadName);
            return;
        }
        model.EditCell(row, column, *bytes);
        // An edit can make the model grow. Going from 3 rows to 4, the loop appends one list row
        // carrying the id of model row 3, and then the counts agree again.
        while (m_broadcasts->GetRowCount() < model.GetRowCount())
            m_broadcasts->AppendRow(RowDatum(model.GetRow(m_broadcasts->GetRowCount()).m_id));
    });
    std::vector<void*> rows;
    for (int i = 0; i < model.GetRowCount(); ++i)
        rows.push_back(RowDatum(model.GetRow(i).m_id));
    m_broadcasts->AppendRows(rows);
    // The clicked row is selected before the menu opens, so the user sees which signal the command
    // would remove.
    m_broadcasts->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& event) {
        m_broadcasts->SelectRow(event.GetRow());
        ShowRowMenu(*m_broadcasts, event.GetRow(), event.GetPosition(), kRemoveBroadcastSignal,
                    "&Remove Broadcast Signal");
    });
    m_broadcasts->GetGridWindow()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A mouse click carries a position and has its menu from the right-click handler above;
        // skipping it here avoids opening a second one. The default position means the keyboard,
        // where the cursor's row is used.
        if (event.GetPosition() != wxDefaultPosition)
            return event.Skip();
        ShowRowMenu(*m_broadcasts, m_broadcasts->GetGridCursorRow(), wxDefaultPosition,
                    kRemoveBroadcastSignal, "&Remove Broadcast Signal");
    });
    sizer->Add(m_broadcasts, 1, wxALL | wxEXPAND, 6);
    page->SetSizer(sizer);
    return page;
}

// Sets up the receivers' list along the same lines as the broadcasts, but with the receiver
// pointer as row datum instead of an id.
wxWindow* CServerConfigSheet::BuildReceivers()
{
    auto* page = new wxPanel(GetBookCtrl(), kReceiversPage);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_receivers = new CReportList(page, kReceiverList);
    m_receivers->SetColumns({{"Broadcast Network", wxALIGN_LEFT, 130, ReportCellKind::DropDown},
                             {"Signal Name", wxALIGN_LEFT, 130, ReportCellKind::DropDown},
                             {"Receiver Type", wxALIGN_CENTRE, 110, ReportCellKind::DropDown},
                             {"Max Dead Time (msec)", wxALIGN_CENTRE, 130, ReportCellKind::FreeText}});
    FitTitles(*m_receivers);
    CServerConfigReceivers& model = m_config.m_receivers;
    m_receivers->SetTextSource(
        [&model](int row, int column) { return ToWxText(model.CellText(row, column)); });
    // The row is passed along too, unlike on the broadcasts page, so the choices can differ from
    // one receiver to the next.
    m_receivers->SetChoicesSource([&model](int row, int column) { return ToWx(model.Choices(row, column)); });
    m_receivers->SetEditedHandler([this, &model](int row, int column, const wxString& text) {
        // All four columns take the plain exact conversion, the signal name included, since that
        // one is picked from a drop-down here.
        const std::optional<std::string> bytes = FromWxTextExactly(text);
        if (!bytes) {
            m_refuse(kBadName);
            return;
        }
        model.EditCell(row, column, *bytes);
        // The receiver behind a new row is made when the page is applied.
        while (m_receivers->GetRowCount() < model.GetRowCount())
            m_receivers->AppendRow(nullptr);
    });
    std::vector<void*> rows;
    for (int i = 0; i < model.GetRowCount(); ++i)
        rows.push_back(model.GetRow(i).m_receiver);
    m_receivers->AppendRows(rows);
    m_receivers->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& event) {
        m_receivers->SelectRow(event.GetRow());
        ShowRowMenu(*m_receivers, event.GetRow(), event.GetPosition(), kRemoveReceiver, "&Remove Receiver");
    });
    // Handles the keyboard only, for the same reason as in the broadcasts list: the mouse has the
    // handler above.
    m_receivers->GetGridWindow()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (event.GetPosition() != wxDefaultPosition)
            return event.Skip();
        ShowRowMenu(*m_receivers, m_receivers->GetGridCursorRow(), wxDefaultPosition, kRemoveReceiver,
                    "&Remove Receiver");
    });
    sizer->Add(m_receivers, 1, wxALL | wxEXPAND, 6);
    page->SetSizer(sizer);
    return page;
}

void CServerConfigSheet::ShowRowMenu(CReportList& list, int row, const wxPoint& at, int menuId,
                                     const wxString& label)
{
    // The list's identity decides which model is asked. A row that the model will not give up gets
    // no menu at all.
    const bool broadcasts = &list == m_broadcasts;
    if (!(broadcasts ? m_config.m_broadcasts.CanRemove(row) : m_config.m_receivers.CanRemove(row)))
        return;
    // A menu command event does not say which row it was opened for, so the row is kept here for
    // OnRemoveRow.
    m_menuRow = row;
    wxMenu menu;
    menu.Append(menuId, label);
    // From the keyboard the menu opens just inside the list's top-left corner; a click gives a
    // point of the grid's cell area.
    const wxPoint where = at == wxDefaultPosition
                              ? wxPoint(kKeyboardMenuInset, kKeyboardMenuInset)
                              : list.ScreenToClient(list.GetGridWindow()->ClientToScreen(at));
    list.PopupMenu(&menu, where);
}

void CServerConfigSheet::OnRemoveRow(wxCommandEvent& event)
{
    // The row is taken and reset at once, so it serves one command; a later command without a new
    // menu would find -1. CanRemove is asked again before anything is deleted.
    const int row = m_menuRow;
    m_menuRow = -1;
    if (event.GetId() == kRemoveBroadcastSignal && m_config.m_broadcasts.CanRemove(row)) {
        // Model and list lose the same row number together. Removing it from just one would make
        // every later row show its neighbour's text.
        m_config.m_broadcasts.RemoveRow(row);
        m_broadcasts->DeleteRow(row);
    } else if (event.GetId() == kRemoveReceiver && m_config.m_receivers.CanRemove(row)) {
        m_config.m_receivers.RemoveRow(row);
        m_receivers->DeleteRow(row);
    }
}

// Blocks until the sheet closes. False means Cancel or closing by other means, and edits made in
// the lists may then already be in the working copies.
bool RunServerConfigSheet(wxWindow* parent, COPCServerConfiguration& config,
                          std::function<void(const std::string&)> refuse)
{
    CServerConfigSheet sheet(parent, config, std::move(refuse));
    return sheet.ShowModal() == wxID_OK;
}
