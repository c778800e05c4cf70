#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBroadcastNetwork;
class CBroadcastSignal;
class CWorkspace;
class COPCServerNodeItem;

// The broadcasts page of an OPC-server node: one row per signal the server publishes, each row
// carrying its signal's operator id, and an empty row at the end for a new signal. The rows are
// written back into the node only when it is applied, after its name and networks, so that a
// signal takes the server's new name and its station on a network included meanwhile.
class CServerConfigBroadcasts
{
public:
    enum Column
    {
        kName,
        kNetwork,
        kType,
        kLatency,
        kMap0,
        kMap100,
        kInitialValue,
        kColumnCount
    };
    static constexpr const char* kNoNetwork = "Not on a  network";

    struct Row
    {
        int32_t m_id = 0;
        std::array<std::string, kColumnCount> m_cells;
        // The texts shown at loading: a cell left as it was keeps the signal's exact value (the
        // texts round the maps to two places, and two networks may share a name).
        std::array<std::string, kColumnCount> m_loaded;
        bool m_fresh = false; // a row for a new signal: every cell is read
    };

    void LoadFromNode(const CWorkspace& workspace, const COPCServerNodeItem& node);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& GetRow(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    std::string CellText(int row, int column) const;
    // The drop-down choices of a column (network and type); empty for the others.
    std::vector<std::string> Choices(int column) const;
    // Stores an edited cell; naming the empty last row appends a new empty row.
    void EditCell(int row, int column, const std::string& text);
    // The context menu's removal: any row but the empty last one.
    bool CanRemove(int row) const;
    void RemoveRow(int row);
    void ApplyToNode(COPCServerNodeItem& node);

    static std::string KindText(uint8_t kind);

private:
    void AppendEmptyRow();
    void WriteBack(const Row& row, CBroadcastSignal& signal, const COPCServerNodeItem& node) const;

    const CWorkspace* m_workspace = nullptr;
    std::vector<std::shared_ptr<CBroadcastSignal>> m_signals; // the working copy
    std::vector<Row> m_rows;
    // Networks whose signals a removed row took away: their versions change when applied.
    std::vector<CBroadcastNetwork*> m_removedFrom;
};
