/*
 * Shows a report-style list on a wxGrid whose rows are only caller pointers; texts and drop-down
 * choices are fetched through the owner's callbacks when they are needed. CReportListTable passes
 * the grid's questions on to CReportList. The grid keeps its own row and column counts, so each
 * change to the list's data is followed by a table message that brings them in step. An edit
 * travels from the table's SetValue through m_pendingEdit to the cell-changed handler, and from
 * there to NotifyEdited, which EditCell calls directly.
 */
#include "platform/ui/ReportList.h"

#include <algorithm>
#include <wx/dcclient.h>

// The grid's view of the list: it asks the owner for every text, so nothing is copied per row.
class CReportListTable : public wxGridTableBase
{
public:
    explicit CReportListTable(CReportList& list) : m_list(list) {}
    ~CReportListTable() override
    {
        for (Cached& cached : m_cache)
            if (cached.attr)
                cached.attr->DecRef();
    }

    int GetNumberRows() override { return m_list.GetRowCount(); }
    int GetNumberCols() override { return m_list.GetColumnCount(); }
    // The grid lets long text spill over empty neighbours; counting no cell as empty keeps each
    // text inside its own cell.
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override { return m_list.GetCellText(row, col); }
    void SetValue(int row, int col, const wxString& value) override
    {
        // The owner hears of the edit once the grid has finished it (the cell-changed event),
        // so that it may add or remove rows in answer.
        if (m_list.IsEditableCell(row, col))
            m_list.m_pendingEdit = {row, col, value};
    }
    wxString GetColLabelValue(int col) override
    {
        return col >= 0 && col < GetNumberCols() ? m_list.GetColumn(col).m_title : wxString();
    }
    bool CanHaveAttributes() override { return true; }

    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        if (col < 0 || col >= GetNumberCols())
            return nullptr;
        // Grows the cache again after ForgetColumns emptied it; otherwise the size already matches
        // and nothing changes.
        m_cache.resize(GetNumberCols());
        const ReportColumn& column = m_list.GetColumn(col);
        Cached& cached = m_cache[col];
        // A drop-down cell offers what the owner gives for that row; rows that offer the same
        // share one editor.
        wxArrayString choices;
        if (column.m_kind == ReportCellKind::DropDown && row >= 0)
            choices = m_list.GetCellChoices(row, col);
        // One attribute is kept per column, built on first use. For a drop-down it is replaced
        // when the row asked for offers other choices than the last one: rows offering A and B
        // share an editor, and a row offering A and C causes a new one.
        if (!cached.attr || (column.m_kind == ReportCellKind::DropDown && choices != cached.choices)) {
            if (cached.attr)
                cached.attr->DecRef();
            cached.attr = new wxGridCellAttr;
            cached.attr->SetAlignment(column.m_alignment, wxALIGN_CENTRE);
            switch (column.m_kind) {
            case ReportCellKind::Display:
                cached.attr->SetReadOnly(true);
                break;
            case ReportCellKind::DropDown:
                cached.attr->SetEditor(new wxGridCellChoiceEditor(choices));
                break;
            case ReportCellKind::FreeText:
                cached.attr->SetEditor(new wxGridCellTextEditor);
                break;
            }
            cached.choices = choices;
        }
        // The grid releases the reference it receives, so one is added for it. Without this the
        // cache's own reference would be used up and its pointer left dangling.
        cached.attr->IncRef();
        return cached.attr;
    }

    // Columns changed: the cached attributes describe the old ones.
    void ForgetColumns()
    {
        // Drops only the cache's references; an attribute the grid still holds lives on until the
        // grid releases it.
        for (Cached& cached : m_cache)
            if (cached.attr)
                cached.attr->DecRef();
        m_cache.clear();
    }

private:
    struct Cached
    {
        // Holds one counted reference. Copying the struct does not change the count, so the
        // reference simply moves along when the vector grows.
        wxGridCellAttr* attr = nullptr;
        wxArrayString choices;
    };
    CReportList& m_list;
    std::vector<Cached> m_cache;
};

CReportList::CReportList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_SUNKEN)
{
    m_table = new CReportListTable(*this);
    // Passing true makes the grid own and delete the table, so m_table must not be deleted here.
    SetTable(m_table, true, wxGridSelectRows);
    SetRowLabelSize(0);
    DisableDragRowSize();
    SetDefaultRowSize(GetCharHeight() + 6, true);
    SetColLabelSize(GetCharHeight() + 8);
    SetCellHighlightPenWidth(0);
    SetLabelFont(GetFont());
    Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& event) {
        event.Skip();
        if (!m_pendingEdit)
            return;
        // Copied and cleared before the owner is told, so that an edit started from within the
        // callback finds the slot free and this one is not reported twice.
        const PendingEdit edit = *m_pendingEdit;
        m_pendingEdit.reset();
        NotifyEdited(edit.row, edit.column, edit.text);
    });
    // One click opens an editable cell's editor, as a report list's in-place editing does.
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
        event.Skip();
        if (IsEditableCell(event.GetRow(), event.GetCol())) {
            const int row = event.GetRow(), col = event.GetCol();
            // Deferred until the grid has finished with the click. Rows may have been removed by
            // then, so the row is checked again.
            CallAfter([this, row, col] {
                if (row < GetRowCount()) {
                    SetGridCursor(row, col);
                    EnableCellEditControl();
                }
            });
        }
    });
}

CReportList::~CReportList() = default;

void CReportList::SetColumns(const std::vector<ReportColumn>& columns)
{
    // The grid's own count, which changes only through the messages below. Going from 3 columns to
    // 5 is reported as 3 deleted at 0 and then 5 appended. The cached attributes are dropped first
    // so that none of the old columns' editors is used for the new ones.
    const int before = GetNumberCols();
    m_columns = columns;
    m_table->ForgetColumns();
    if (before > 0) {
        wxGridTableMessage removed(m_table, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, before);
        ProcessTableMessage(removed);
    }
    wxGridTableMessage added(m_table, wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(m_columns.size()));
    ProcessTableMessage(added);
    // The widths were chosen for a smaller font: a title is never cut.
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    for (size_t i = 0; i < m_columns.size(); ++i)
        SetColSize(static_cast<int>(i),
                   std::max(m_columns[i].m_width, dc.GetTextExtent(m_columns[i].m_title).x + 12));
}

int CReportList::GetColumnCount() const
{
    return static_cast<int>(m_columns.size());
}

int CReportList::GetColumnsWidth() const
{
    // Sums the widths as they are now, so a column the user has dragged counts at its new size and
    // not at m_width.
    int width = 0;
    for (int i = 0; i < GetNumberCols(); ++i)
        width += GetColSize(i);
    return width;
}

const ReportColumn& CReportList::GetColumn(int column) const
{
    // An index out of range throws; a negative one becomes a huge unsigned value and throws as
    // well.
    return m_columns.at(static_cast<size_t>(column));
}

int CReportList::AppendRow(void* itemData)
{
    AppendRows(std::vector<void*>{itemData});
    return GetRowCount() - 1;
}

void CReportList::AppendRows(const std::vector<void*>& itemData)
{
    if (itemData.empty())
        return;
    // The data comes before the message, so that a new row already has its pointer if the grid
    // asks for it while handling the message.
    m_itemData.insert(m_itemData.end(), itemData.begin(), itemData.end());
    wxGridTableMessage added(m_table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(itemData.size()));
    ProcessTableMessage(added);
}

void CReportList::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // Closing an open editor saves its text, so it is done while row numbers still match the data.
    // After the erase the text could land in the row that moved up.
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    // Removes only the pointer; the object it points to is not freed.
    m_itemData.erase(m_itemData.begin() + row);
    wxGridTableMessage removed(m_table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, row, 1);
    ProcessTableMessage(removed);
}

void CReportList::DeleteAllRows()
{
    // Taken before the data is cleared, because the message must say how many rows went.
    const int count = GetRowCount();
    if (count == 0)
        return;
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    m_itemData.clear();
    wxGridTableMessage removed(m_table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, count);
    ProcessTableMessage(removed);
}

void* CReportList::GetItemData(int row) const
{
    // Null means either a row out of range or a row stored with a null pointer; the caller cannot
    // tell them apart here.
    return row >= 0 && row < GetRowCount() ? m_itemData[static_cast<size_t>(row)] : nullptr;
}

void CReportList::SetItemData(int row, void* itemData)
{
    if (row >= 0 && row < GetRowCount())
        m_itemData[static_cast<size_t>(row)] = itemData;
}

int CReportList::FindRow(const void* itemData) const
{
    // Finds the first match, so a pointer stored in several rows gives the lowest row.
    const auto found = std::find(m_itemData.begin(), m_itemData.end(), itemData);
    return found == m_itemData.end() ? -1 : static_cast<int>(found - m_itemData.begin());
}

wxString CReportList::GetCellText(int row, int column) const
{
    if (!m_text || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return wxString();
    return m_text(row, column);
}

wxArrayString CReportList::GetCellChoices(int row, int column) const
{
    if (!m_choices || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount() ||
        m_columns[static_cast<size_t>(column)].m_kind != ReportCellKind::DropDown)
        return wxArrayString();
    return m_choices(row, column);
}

bool CReportList::IsEditableCell(int row, int column) const
{
    return row >= 0 && row < GetRowCount() && column >= 0 && column < GetColumnCount() &&
           m_columns[static_cast<size_t>(column)].m_kind != ReportCellKind::Display;
}

bool CReportList::EditCell(int row, int column, const wxString& text)
{
    if (!IsEditableCell(row, column))
        return false;
    // Index compares case-sensitively, so "a" is refused where only "A" is offered. Without a
    // choices callback the list is empty and every text is refused.
    if (m_columns[static_cast<size_t>(column)].m_kind == ReportCellKind::DropDown &&
        GetCellChoices(row, column).Index(text) == wxNOT_FOUND)
        return false;
    NotifyEdited(row, column, text);
    return true;
}

void CReportList::NotifyEdited(int row, int column, const wxString& text)
{
    // The callback may remove rows, hence the check after it: if row 4 of 5 was edited and the
    // owner deleted one, 4 rows remain and nothing is redrawn.
    if (m_edited)
        m_edited(row, column, text);
    // An edit may change the row's other cells (a port's mode, a name's id).
    if (row < GetRowCount())
        RefreshBlock(row, 0, row, GetColumnCount() - 1);
}
