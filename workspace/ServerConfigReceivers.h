#pragma once

#include "workspace/OPCServerNodeItem.h"

#include <array>
#include <string>
#include <vector>

class CWorkspace;

// The receivers page of an OPC-server node: one row per signal the server receives (the row's
// item is the working copy's receiver) and an empty row at the end for a new one.
class CServerConfigReceivers
{
public:
    enum Column
    {
        kNetwork,
        kSignal,
        kType,
        kDeadTime,
        kColumnCount
    };

    struct Row
    {
        CReceiverSignal* m_receiver = nullptr;
        std::array<std::string, kColumnCount> m_cells;
    };

    void LoadFromNode(const CWorkspace& workspace, const COPCServerNodeItem& node);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& GetRow(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    std::string CellText(int row, int column) const;
    // The network names; the signals published on the row's network ("title.name"); the kinds.
    std::vector<std::string> Choices(int row, int column) const;
    // Stores an edited cell; a network chosen in the empty last row appends a new empty row.
    void EditCell(int row, int column, const std::string& text);
    bool CanRemove(int row) const;
    void RemoveRow(int row);
    void ApplyToNode(COPCServerNodeItem& node);

    static std::string KindText(int32_t kind);

private:
    void AppendEmptyRow();
    void WriteBack(const Row& row, CReceiverSignal& receiver) const;

    const CWorkspace* m_workspace = nullptr;
    COPCServerNodeItem m_copy; // the working copy: its receivers only
    std::vector<Row> m_rows;
};
