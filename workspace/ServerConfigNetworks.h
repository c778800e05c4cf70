#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBroadcastNetwork;
class CWorkspace;
class COPCServerNodeItem;

// The networks page of an OPC-server node: the networks it is to be on, each with a port.
class CServerConfigNetworks
{
public:
    static constexpr int kRS232NetworkFull = 28834;
    static constexpr int kRS485NetworkFull = 28835;

    struct Row
    {
        CBroadcastNetwork* m_network = nullptr;
        uint8_t m_port = 1;
    };

    void LoadFromNode(const CWorkspace& workspace, const COPCServerNodeItem& node);
    // The workspace's networks that are not in the list, in workspace order.
    std::vector<CBroadcastNetwork*> AvailableNetworks() const;
    // Moves the network into the list on COM1: 0, or 28834/28835 when the network is full (a
    // network the server was on when the page opened is never refused).
    int Include(CBroadcastNetwork* network);
    // Moves the rows back to the available networks.
    void Exclude(std::vector<int> rows);
    const std::vector<Row>& Rows() const { return m_rows; }
    std::string PortText(int row) const;
    // A port cell's new text: "DEFAULT" (any text beginning with 'D') or "COM<n>".
    void SetPortText(int row, const std::string& text);
    void ApplyToNode(COPCServerNodeItem& node) const;

private:
    bool InList(const CBroadcastNetwork* network) const;

    const CWorkspace* m_workspace = nullptr;
    std::vector<Row> m_rows;
    std::vector<const CBroadcastNetwork*> m_atOpening;
};
