#include "platform/ui/ReportList.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <map>

namespace {
// A list over a small working copy: the owner keeps the texts, the list only asks.
struct PortRows
{
    std::vector<wxString> names{"a.scm", "b.scm"};
    std::vector<wxString> ports{"COM1", "DEFAULT"};
    std::vector<wxString> notes{"", ""};
    std::vector<std::tuple<int, int, wxString>> edits;

    void Attach(CReportList& list)
    {
        list.SetColumns({{"Node", wxALIGN_LEFT, 178, ReportCellKind::Display},
                         {"Port", wxALIGN_CENTRE, 65, ReportCellKind::DropDown},
                         {"Notes", wxALIGN_RIGHT, 90, ReportCellKind::FreeText}});
        list.SetTextSource([this](int row, int col) {
            return col == 0 ? names[row] : col == 1 ? ports[row] : notes[row];
        });
        list.SetChoicesSource([](int row, int) {
            wxArrayString choices;
            choices.Add(row == 0 ? "COM1" : "COM2");
            choices.Add("DEFAULT");
            return choices;
        });
        list.SetEditedHandler([this](int row, int col, const wxString& text) {
            edits.emplace_back(row, col, text);
            (col == 1 ? ports : notes)[row] = text;
        });
        list.AppendRows({&names[0], &names[1]});
    }
};

TEST(ReportList, ColumnsRowsAndItemData)
{
    wxDialog host(CQuillstoneApp::Get().MainFrame(), wxID_ANY, "host");
    CReportList list(&host);
    PortRows rows;
    rows.Attach(list);
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColLabelValue(0), "Node");
    EXPECT_EQ(list.GetColSize(1), 65);
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetNumberRows(), 2);
    EXPECT_EQ(list.GetItemData(1), &rows.names[1]);
    EXPECT_EQ(list.GetItemData(2), nullptr);
    EXPECT_EQ(list.FindRow(&rows.names[1]), 1);
    EXPECT_EQ(list.GetCellValue(1, 1), "DEFAULT") << "the grid reads the owner's text";
    EXPECT_EQ(list.GetCellChoices(1, 1)[0], "COM2") << "choices are asked per row";
    EXPECT_TRUE(list.GetCellChoices(1, 0).IsEmpty());
    EXPECT_TRUE(list.IsReadOnly(0, 0));
    EXPECT_FALSE(list.IsReadOnly(0, 1));
    int horizontal = 0, vertical = 0;
    list.GetCellAlignment(0, 2, &horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_RIGHT);

    list.DeleteRow(0);
    EXPECT_EQ(list.GetItemData(0), &rows.names[1]);
    list.DeleteAllRows();
    EXPECT_EQ(list.GetNumberRows(), 0);
}

// Edits reach the owner only for editable cells and, in a drop-down, only for an offered choice.
TEST(ReportList, EditsGoToTheOwnerAfterTheyEnd)
{
    wxDialog host(CQuillstoneApp::Get().MainFrame(), wxID_ANY, "host");
    CReportList list(&host);
    PortRows rows;
    rows.Attach(list);
    struct
    {
        int row, col;
        const char* text;
        bool accepted;
    } cases[] = {
        {0, 0, "x.scm", false}, // display cell
        {1, 1, "COM1", false},  // not among row 1's choices
        {1, 1, "COM2", true},   {0, 2, "free text", true}, {5, 1, "COM1", false}, {0, 7, "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.EditCell(c.row, c.col, c.text), c.accepted);
    }
    ASSERT_EQ(rows.edits.size(), 2u);
    EXPECT_EQ(list.GetCellText(1, 1), "COM2");
    EXPECT_EQ(list.GetCellText(0, 2), "free text");
    EXPECT_EQ(rows.names[0], "a.scm");
}

// Typing into a free-text cell with the real editor: the owner hears of it after the grid is done
// and may grow the list in answer, as a list with an empty last row for new entries does.
TEST(ReportList, TypedEditMayAddARow)
{
    wxDialog host(CQuillstoneApp::Get().MainFrame(), wxID_ANY, "host", wxPoint(50, 50), wxSize(500, 300));
    CReportList list(&host, wxID_ANY, wxPoint(0, 0), wxSize(480, 260));
    std::vector<wxString> names{""};
    list.SetColumns({{"Name", wxALIGN_LEFT, 200, ReportCellKind::FreeText}});
    list.SetTextSource([&names](int row, int) { return names[static_cast<size_t>(row)]; });
    list.SetEditedHandler([&](int row, int, const wxString& text) {
        names[static_cast<size_t>(row)] = text;
        if (row == static_cast<int>(names.size()) - 1) {
            names.emplace_back();
            list.AppendRow();
        }
    });
    list.AppendRow();
    host.Show();
    UiTestEnvironment::Pump(300);
    wxUIActionSimulator sim;
    // On an X server without a window manager the keys go to the window under the pointer.
    sim.MouseMove(host.ClientToScreen(wxPoint(250, 200)));
    UiTestEnvironment::Pump(50);
    list.SetFocus();
    list.SetGridCursor(0, 0);
    list.EnableCellEditControl();
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return list.IsCellEditControlShown(); }));
    sim.Text("Tank");
    UiTestEnvironment::Pump(100);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(UiTestEnvironment::PumpUntil([&] { return list.GetNumberRows() == 2; }));
    EXPECT_EQ(list.GetCellValue(0, 0), "Tank");
    host.Hide();
}
} // namespace
