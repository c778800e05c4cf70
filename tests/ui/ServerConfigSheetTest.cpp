/*
 * Drives the OPC server configuration sheet in the running program, partly with simulated mouse
 * and keyboard input, and checks what reaches the server node. Each test builds a ServerWorkspace,
 * lays a COPCServerConfiguration over its server and opens the sheet on that. Three of the tests
 * then call config.Apply() and read the node's signals; the one about refusals checks that nothing
 * changed. Simulated input arrives through the event loop, so the tests pump it between moving,
 * clicking, typing and checking.
 */
#include "workspace/ui/ServerConfigSheet.h"
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "platform/ui/ReportList.h"
#include "support/RecordingReporter.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/NodeItem.h"
#include "workspace/OPCServerConfiguration.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

// A workspace of its own: a bus with the server on it and a line the server is not on.
struct ServerWorkspace
{
    // The kept pointers come from the workspace's own GetNetwork and GetNode, not from the locals,
    // which end with the constructor. Membership is entered on both sides, at the node and at the
    // network. The second node joins no network; it is there so that the name "Other" is already
    // taken.
    ServerWorkspace()
    {
        CBroadcastNetwork bus("Bus"), line("Line");
        line.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
        m_bus = m_ws.GetNetwork(m_ws.AddNetwork(bus));
        m_line = m_ws.GetNetwork(m_ws.AddNetwork(line));
        m_server = static_cast<COPCServerNodeItem*>(
            m_ws.GetNode(m_ws.AddNode(std::make_unique<COPCServerNodeItem>())));
        m_server->m_name = "Plant";
        m_server->JoinNetwork(m_bus);
        m_bus->AddMember(m_server);
        auto other = std::make_unique<COPCServerNodeItem>();
        other->m_name = "Other";
        m_ws.AddNode(std::move(other));
    }
    CWorkspace m_ws;
    CBroadcastNetwork* m_bus = nullptr;
    CBroadcastNetwork* m_line = nullptr;
    COPCServerNodeItem* m_server = nullptr;
};

// The result is in screen coordinates, which the input simulator's MouseMove expects. A cell at
// (10, 20) of 80 by 24 gives (50, 32) within the grid window before the conversion.
wxPoint CellCentre(CReportList& list, int row, int column)
{
    const wxRect rect = list.CellToRect(row, column);
    return list.GetGridWindow()->ClientToScreen(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2));
}

TEST(ServerConfigSheet, ABroadcastRowTypedInTheListBecomesASignalOfTheServer)
{
    ServerWorkspace plant;
    COPCServerConfiguration config(plant.m_ws, *plant.m_server);
    std::vector<std::string> refusals;
    CServerConfigSheet sheet(CQuillstoneApp::Get().MainFrame(), config,
                             [&](const std::string& text) { refusals.push_back(text); });
    EXPECT_EQ(sheet.GetTitle(), "Configure OPC Server Node");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 4u);
    EXPECT_EQ(sheet.FindWindow(wxID_APPLY), nullptr);
    // Pages count from zero, so this is the third of the four, the one with the broadcast list.
    sheet.GetBookCtrl()->SetSelection(2);
    sheet.Show();
    UiTestEnvironment::Pump(300);

    CReportList& list = sheet.BroadcastList();
    // The server has no signals yet; the one row is the blank one for a new signal, already filled
    // with defaults.
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetCellValue(0, 2), "Analog");
    EXPECT_EQ(list.GetCellValue(0, 3), "100");
    // Click a cell and type: the latency first, then the name, which grows the list.
    wxUIActionSimulator input;
    // The text must not be sent before the grid cursor has reached the clicked column, or it would
    // land in another cell. Return ends the edit.
    const auto typeInto = [&](int column, const char* text) {
        input.MouseMove(CellCentre(list, 0, column));
        UiTestEnvironment::Pump(50);
        input.MouseClick();
        UiTestEnvironment::PumpUntil([&] { return list.GetGridCursorCol() == column; });
        UiTestEnvironment::Pump(100);
        input.Text(text);
        input.Char(WXK_RETURN);
        UiTestEnvironment::Pump(200);
    };
    typeInto(3, "250");
    EXPECT_EQ(list.GetCellValue(0, 3), "250");
    // A latency alone does not make the row a signal, so no new blank row appears; the name typed
    // next does that.
    EXPECT_EQ(list.GetRowCount(), 1);
    input.MouseMove(CellCentre(list, 0, 0));
    UiTestEnvironment::Pump(50);
    input.MouseClick();
    UiTestEnvironment::PumpUntil([&] { return list.GetGridCursorCol() == 0; });
    UiTestEnvironment::Pump(100);
    input.Text("Flow");
    input.Char(WXK_RETURN);
    // Waiting for the second row also waits until the grid has handled the Return key.
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return list.GetRowCount() == 2; }));
    EXPECT_EQ(list.GetCellValue(0, 0), "Flow");
    // These two cells are set directly, without mouse or keys. Column 1 takes the network by name
    // and column 6 the initial value, as the checks on the applied signal show.
    EXPECT_TRUE(list.EditCell(0, 1, "Bus"));
    EXPECT_TRUE(list.EditCell(0, 6, "42.5"));
    UiTestEnvironment::Pump(100);
    ScreenCapture::SaveScreen("server-config-broadcasts");
    EXPECT_TRUE(refusals.empty());

    ASSERT_TRUE(sheet.TransferGeneral());
    sheet.Hide();
    config.Apply();
    ASSERT_EQ(plant.m_server->Signals().size(), 1u);
    const CBroadcastSignal& flow = *plant.m_server->Signals()[0];
    // The list shows the bare name, while the signal carries the server's name before it: "Flow"
    // becomes "Plant.Flow".
    EXPECT_EQ(flow.m_name, "Plant.Flow");
    EXPECT_EQ(flow.m_network, plant.m_bus);
    EXPECT_FLOAT_EQ(flow.m_initialValue, 42.5f);
    EXPECT_EQ(flow.m_latency, 250);
}

TEST(ServerConfigSheet, RefusedNamesAndFullNetworksKeepTheSheetAsItWas)
{
    RecordingReporter reporter;
    ServerWorkspace plant;
    // Two members fill the point-to-point line, so the server would be a third and has to be
    // refused.
    CSchemaNodeItem a("/w/a.scm"), b("/w/b.scm");
    for (CNodeItem* node : {static_cast<CNodeItem*>(&a), static_cast<CNodeItem*>(&b)}) {
        node->JoinNetwork(plant.m_line);
        plant.m_line->AddMember(node);
    }
    COPCServerConfiguration config(plant.m_ws, *plant.m_server);
    std::vector<std::string> refusals;
    CServerConfigSheet sheet(CQuillstoneApp::Get().MainFrame(), config,
                             [&](const std::string& text) { refusals.push_back(text); });
    sheet.Show();
    UiTestEnvironment::Pump(200);
    auto* name = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CServerConfigSheet::kNameEdit));
    ASSERT_NE(name, nullptr);
    // This name belongs to the second server node of the workspace.
    name->SetValue("Other");
    EXPECT_FALSE(sheet.TransferGeneral());
    EXPECT_EQ(reporter.ids, std::vector<int>{28836});
    EXPECT_EQ(config.m_general.m_name, "Plant");
    // The euro sign before it does have such a byte, 0x80, so the CJK sign alone causes the
    // refusal.
    name->SetValue(wxString::FromUTF8("Pl\xe2\x82\xac\xe4\xb8\xad")); // a CJK sign has no Windows-1252 byte
    EXPECT_FALSE(sheet.TransferGeneral());
    // The count is one after two refusals: the name in use went to the reporter, and only the text
    // that cannot be encoded came through the callback.
    EXPECT_EQ(refusals.size(), 1u);

    sheet.GetBookCtrl()->SetSelection(1);
    UiTestEnvironment::Pump(200);
    auto* available = dynamic_cast<wxListBox*>(sheet.FindWindow(CServerConfigSheet::kAvailableList));
    // Only the line is on offer, since the server is already on the bus; that is also the one row
    // expected in the network list, before and after the refused include.
    ASSERT_EQ(available->GetCount(), 1u);
    available->SetSelection(0);
    sheet.IncludeSelected();
    EXPECT_EQ(reporter.ids.back(), 28834);
    EXPECT_EQ(sheet.NetworkList().GetRowCount(), 1);
    ScreenCapture::SaveScreen("server-config-networks");
    sheet.GetBookCtrl()->SetSelection(0);
    UiTestEnvironment::Pump(100);
    ScreenCapture::SaveScreen("server-config-general");
    sheet.GetBookCtrl()->SetSelection(3);
    UiTestEnvironment::Pump(100);
    ScreenCapture::SaveScreen("server-config-receivers");
    sheet.Hide();
    EXPECT_EQ(plant.m_server->m_name, "Plant");
}

} // namespace

namespace {

TEST(ServerConfigSheet, TheRowMenuRemovesTheClickedSignal)
{
    ServerWorkspace plant;
    auto signal = std::make_shared<CBroadcastSignal>();
    signal->m_name = "Plant.Flow";
    signal->m_network = plant.m_bus;
    signal->m_operatorId = 7;
    // The signal must be on the server before the configuration is built, so that the list opens
    // with its row and the blank one.
    plant.m_server->AddBroadcastSignal(signal);
    COPCServerConfiguration config(plant.m_ws, *plant.m_server);
    CServerConfigSheet sheet(CQuillstoneApp::Get().MainFrame(), config, [](const std::string&) {});
    sheet.GetBookCtrl()->SetSelection(2);
    sheet.Show();
    UiTestEnvironment::Pump(300);
    CReportList& list = sheet.BroadcastList();
    ASSERT_EQ(list.GetRowCount(), 2);

    // The menu runs its own loop: the key that picks its one item is queued before it opens.
    wxUIActionSimulator input;
    input.MouseMove(CellCentre(list, 0, 2));
    UiTestEnvironment::Pump(50);
    wxTimer pick;
    // The right click may not return control here until the menu closes, so the keys come from a
    // timer that fires inside the menu's loop. Down highlights the item and Return picks it.
    pick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        input.Char(WXK_DOWN);
        input.Char(WXK_RETURN);
    });
    // Started before the click, with enough delay for the menu to be open when the keys arrive.
    pick.StartOnce(400);
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return list.GetRowCount() == 1; }));
    // The empty last row has no menu.
    EXPECT_EQ(list.GetCellValue(0, 0), "");
    sheet.Hide();
    config.Apply();
    EXPECT_TRUE(plant.m_server->Signals().empty());
}

} // namespace

namespace {

TEST(ServerConfigSheet, OkKeepsACellStillBeingTyped)
{
    ServerWorkspace plant;
    COPCServerConfiguration config(plant.m_ws, *plant.m_server);
    CServerConfigSheet sheet(CQuillstoneApp::Get().MainFrame(), config, [](const std::string&) {});
    sheet.GetBookCtrl()->SetSelection(2);
    sheet.Show();
    UiTestEnvironment::Pump(300);
    CReportList& list = sheet.BroadcastList();
    wxUIActionSimulator input;
    input.MouseMove(CellCentre(list, 0, 0));
    UiTestEnvironment::Pump(50);
    input.MouseClick();
    UiTestEnvironment::Pump(150);
    input.Text("Level");
    // The editor is open and no Return is sent, so "Level" is not committed yet. The click on OK
    // has to do that before the sheet closes.
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return list.IsCellEditControlShown(); }));
    wxWindow* ok = sheet.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    input.MouseMove(ok->GetScreenRect().GetPosition() + wxSize(ok->GetSize().x / 2, ok->GetSize().y / 2));
    UiTestEnvironment::Pump(50);
    input.MouseClick();
    // The sheet was opened with Show, not ShowModal, so its closing is seen by polling, and the
    // return code is read afterwards.
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return !sheet.IsShown(); }));
    EXPECT_EQ(sheet.GetReturnCode(), wxID_OK);
    config.Apply();
    ASSERT_EQ(plant.m_server->Signals().size(), 1u);
    EXPECT_EQ(plant.m_server->Signals()[0]->m_name, "Plant.Level");
}

} // namespace
