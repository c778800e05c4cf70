#pragma once

#include <functional>
#include <optional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/grid.h>

// How a report list's cells of one column are edited.
enum class ReportCellKind
{
    Display,  // shown only
    DropDown, // one of the choices the list asks for
    FreeText, // any text
};

struct ReportColumn
{
    wxString m_title;
    int m_alignment = wxALIGN_LEFT; // wxALIGN_LEFT, wxALIGN_CENTRE or wxALIGN_RIGHT
    int m_width = 80;
    ReportCellKind m_kind = ReportCellKind::Display;
};

class CReportListTable;

// A report list on wxGrid: titled columns of display, drop-down or free-text cells, one item
// datum per row. The list holds no texts: it asks its owner for a cell's text and a cell's
// choices when it needs them, and tells the owner the text of every finished edit, so that a
// dialog keeps its values in its own working copy and thousands of rows cost nothing to fill.
class CReportList : public wxGrid
{
public:
    using TextSource = std::function<wxString(int row, int column)>;
    using ChoicesSource = std::function<wxArrayString(int row, int column)>;
    // Called after an edit has ended with a new text (the grid is done with it, so rows may be
    // added or removed here); the row is drawn again afterwards.
    using EditedHandler = std::function<void(int row, int column, const wxString& text)>;

    CReportList(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~CReportList() override;

    void SetColumns(const std::vector<ReportColumn>& columns);
    int GetColumnCount() const;
    // The width every column takes, for a list that should show them all at first.
    int GetColumnsWidth() const;
    const ReportColumn& GetColumn(int column) const;

    void SetTextSource(TextSource source) { m_text = std::move(source); }
    void SetChoicesSource(ChoicesSource source) { m_choices = std::move(source); }
    void SetEditedHandler(EditedHandler handler) { m_edited = std::move(handler); }

    // Rows, each with its item datum.
    int AppendRow(void* itemData = nullptr);
    void AppendRows(const std::vector<void*>& itemData);
    void DeleteRow(int row);
    void DeleteAllRows();
    int GetRowCount() const { return static_cast<int>(m_itemData.size()); }
    void* GetItemData(int row) const;
    void SetItemData(int row, void* itemData);
    // The row whose datum is itemData, or -1.
    int FindRow(const void* itemData) const;

    // What the cell shows and, for a drop-down cell, what it offers (empty for other kinds).
    wxString GetCellText(int row, int column) const;
    wxArrayString GetCellChoices(int row, int column) const;
    // Ends an edit of an editable cell with text, as the cell's editor does: false for display
    // cells, rows or columns out of range and, for drop-down cells, a text not among the choices.
    bool EditCell(int row, int column, const wxString& text);

private:
    friend class CReportListTable;
    bool IsEditableCell(int row, int column) const;
    void NotifyEdited(int row, int column, const wxString& text);

    struct PendingEdit
    {
        int row, column;
        wxString text;
    };

    CReportListTable* m_table;
    std::vector<ReportColumn> m_columns;
    std::vector<void*> m_itemData;
    TextSource m_text;
    ChoicesSource m_choices;
    EditedHandler m_edited;
    std::optional<PendingEdit> m_pendingEdit;
};
