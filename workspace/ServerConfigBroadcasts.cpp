/*
 * Edits a server's broadcast signals as rows of text and turns the rows back into signals.
 * LoadFromNode copies the signals, builds one row for each and adds an empty last row that is not
 * applied. EditCell touches only the rows, while RemoveRow also drops the signal copy. ApplyToNode
 * matches rows to signals by operator id, writes them back through WriteBack and hands the node
 * its new list. Message ids are assigned last.
 */
#include "workspace/ServerConfigBroadcasts.h"

#include "platform/UniqueId.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/ServerConfigText.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <optional>

namespace {

struct KindName
{
    NetSignalKind kind;
    const char* text;
};
// KindText and KindFromText share this table, so the text shown for a loaded kind converts back to
// the same kind, even for the three that Choices does not offer.
constexpr KindName kKindNames[] = {
    {NetSignalKind::Analog, "Analog"},
    {NetSignalKind::Digital, "Digital"},
    {NetSignalKind::Mixed, "Mixed"},
    {NetSignalKind::AnalogConstant, "Remote Constant (Analog)"},
    {NetSignalKind::DigitalConstant, "Remote Constant (Digital)"},
    {NetSignalKind::AutoManualButton, "Remote A/M Button"},
};

std::optional<uint8_t> KindFromText(const std::string& text)
{
    for (const KindName& k : kKindNames)
        if (text == k.text)
            return static_cast<uint8_t>(k.kind);
    return std::nullopt;
}

bool IsBinary(uint8_t kind)
{
    return kind == static_cast<uint8_t>(NetSignalKind::Digital) ||
           kind == static_cast<uint8_t>(NetSignalKind::DigitalConstant);
}

} // namespace

std::string CServerConfigBroadcasts::KindText(uint8_t kind)
{
    for (const KindName& k : kKindNames)
        if (static_cast<uint8_t>(k.kind) == kind)
            return k.text;
    return {};
}

void CServerConfigBroadcasts::LoadFromNode(const CWorkspace& workspace, const COPCServerNodeItem& node)
{
    using serverconfigtext::Fixed2;
    m_workspace = &workspace;
    m_signals.clear();
    m_removedFrom.clear();
    m_rows.clear();
    for (const auto& signal : node.Signals()) {
        // A copy, so the node's own signals stay as they are while the page is edited. Signal i
        // and row i start out aligned, which RemoveRow relies on.
        m_signals.push_back(std::make_shared<CBroadcastSignal>(*signal));
        const CBroadcastSignal& s = *signal;
        const bool binary = IsBinary(s.m_kind);
        Row row{s.m_operatorId,
                {s.m_name, s.m_network ? s.m_network->GetName() : kNoNetwork, KindText(s.m_kind),
                 std::to_string(s.m_latency), binary ? "0" : Fixed2(s.m_map0),
                 binary ? "1" : Fixed2(s.m_map100), Fixed2(s.m_initialValue)},
                {},
                false};
        // The texts as loaded are kept so that WriteBack can tell which cells were changed.
        row.m_loaded = row.m_cells;
        m_rows.push_back(std::move(row));
    }
    AppendEmptyRow();
}

// The new id matches no loaded signal, which is how ApplyToNode knows that a signal has to be
// created for the row.
void CServerConfigBroadcasts::AppendEmptyRow()
{
    m_rows.push_back(
        {static_cast<int32_t>(NewUniqueId()), {"", "", "Analog", "100", "0.00", "100.00", "0.00"}, {}, true});
}

std::string CServerConfigBroadcasts::CellText(int row, int column) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 || column >= kColumnCount)
        return {};
    return m_rows[static_cast<size_t>(row)].m_cells[static_cast<size_t>(column)];
}

std::vector<std::string> CServerConfigBroadcasts::Choices(int column) const
{
    if (column == kNetwork) {
        std::vector<std::string> names{kNoNetwork};
        // Without a workspace the loop does not run, and kNoNetwork is the one choice left.
        for (int i = 0; m_workspace && i < m_workspace->GetNetworkCount(); ++i)
            names.push_back(m_workspace->GetNetwork(i)->GetName());
        return names;
    }
    if (column == kType)
        return {"Analog", "Digital", "Mixed"};
    return {};
}

void CServerConfigBroadcasts::EditCell(int row, int column, const std::string& text)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 || column >= kColumnCount)
        return;
    m_rows[static_cast<size_t>(row)].m_cells[static_cast<size_t>(column)] = text;
    // Any edit of the last row's name cell turns it into a real row, so a new empty one follows.
    // Editing its other cells alone does not, and such a row is not applied.
    if (column == kName && static_cast<size_t>(row) + 1 == m_rows.size())
        AppendEmptyRow();
}

bool CServerConfigBroadcasts::CanRemove(int row) const
{
    // Refuses the empty last row: of three rows, 0 and 1 can be removed.
    return row >= 0 && static_cast<size_t>(row) + 1 < m_rows.size();
}

void CServerConfigBroadcasts::RemoveRow(int row)
{
    if (!CanRemove(row))
        return;
    m_rows.erase(m_rows.begin() + row);
    // Rows added on the page come after the loaded ones, so an index below m_signals.size() is a
    // loaded signal, and erasing from both lists keeps them aligned. The network is remembered
    // because the signal copy is gone when ApplyToNode bumps the versions.
    if (static_cast<size_t>(row) < m_signals.size()) {
        if (CBroadcastNetwork* network = m_signals[static_cast<size_t>(row)]->m_network)
            m_removedFrom.push_back(network);
        m_signals.erase(m_signals.begin() + row);
    }
}

void CServerConfigBroadcasts::WriteBack(const Row& row, CBroadcastSignal& signal,
                                        const COPCServerNodeItem& node) const
{
    using serverconfigtext::LeadingFloat;
    const auto edited = [&row](Column column) {
        // A fresh row has no loaded texts, so all its cells count as edited. In a loaded row an
        // unchanged cell leaves the stored value alone, so rounding in the displayed text does not
        // get into it.
        return row.m_fresh ||
               row.m_cells[static_cast<size_t>(column)] != row.m_loaded[static_cast<size_t>(column)];
    };
    signal.m_operatorId = row.m_id;
    signal.m_critical = 0;
    // The server part is rebuilt from the node's present name: after a rename from A to B,
    // "A.Tank" becomes "B.Tank".
    signal.m_name = node.m_name + "." + serverconfigtext::SplitQualified(row.m_cells[kName]).second;
    if (edited(kNetwork)) {
        CBroadcastNetwork* network = m_workspace ? m_workspace->FindNetwork(row.m_cells[kNetwork]) : nullptr;
        signal.m_network = network;
        signal.m_medium = network ? network->m_type : static_cast<uint8_t>(CommMedium::None);
    }
    // A kind outside the table is shown as an empty cell, which finds no match here and leaves the
    // signal's kind as it was.
    if (const std::optional<uint8_t> kind = KindFromText(row.m_cells[kType]))
        signal.m_kind = *kind;
    if (edited(kLatency))
        signal.m_latency = serverconfigtext::WholeNumber(row.m_cells[kLatency]);
    const bool binary = IsBinary(signal.m_kind);
    if (binary) {
        signal.m_map0 = 0.0f;
        signal.m_map100 = 1.0f;
    } else {
        // A change of type also takes over untouched map cells: a digital row shows 0 and 1, so
        // when it is switched to analog without further edits its range becomes 0 to 1.
        if (edited(kMap0) || edited(kType))
            signal.m_map0 = LeadingFloat(row.m_cells[kMap0]);
        if (edited(kMap100) || edited(kType))
            signal.m_map100 = LeadingFloat(row.m_cells[kMap100]);
    }
    if (edited(kInitialValue) || binary) {
        const float initial =
            edited(kInitialValue) ? LeadingFloat(row.m_cells[kInitialValue]) : signal.m_initialValue;
        // A digital value is forced to 0 or 1, with 0.5 itself giving 0. An analog signal with
        // initial value 50 that is switched to digital gets 1.
        signal.m_initialValue = binary ? (initial > 0.5f ? 1.0f : 0.0f) : initial;
    }
    const CBroadcastNetwork* network = signal.m_network;
    // Depends on the network set above: a point-to-point network has the fixed master as source,
    // otherwise it is the server's own station id.
    signal.m_sourceStationId = network && network->m_type == static_cast<uint8_t>(NetworkType::PointToPoint)
                                   ? netconst::kPointToPointMaster
                                   : node.GetStationId(network);
}

void CServerConfigBroadcasts::ApplyToNode(COPCServerNodeItem& node)
{
    const auto rowOf = [this](int32_t id) -> const Row* {
        // The bound leaves out the empty last row.
        for (size_t i = 0; i + 1 < m_rows.size(); ++i)
            if (m_rows[i].m_id == id)
                return &m_rows[i];
        return nullptr;
    };
    // Signals (by operator id) that need an id on their network: new ones, a changed kind, and a
    // move to another network, where the old id may be another signal's already.
    std::vector<int32_t> needIds;
    // Runs backwards so that an erase does not shift the signals still to be visited.
    for (size_t i = m_signals.size(); i-- > 0;) {
        CBroadcastSignal& signal = *m_signals[i];
        const Row* row = rowOf(signal.m_operatorId);
        if (!row) {
            if (signal.m_network)
                signal.m_network->BumpVersion();
            m_signals.erase(m_signals.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Kept before WriteBack overwrites them, for the comparisons that follow.
        const uint8_t kind = signal.m_kind;
        CBroadcastNetwork* network = signal.m_network;
        WriteBack(*row, signal, node);
        if (signal.m_network != network) {
            // The old network loses a message: its controllers must learn of it.
            if (network)
                network->BumpVersion();
            if (signal.m_network)
                signal.m_network->BumpVersion();
            // A move clears the old id, while a change of kind alone leaves it in place for
            // AssignMessageId.
            signal.m_messageId = netconst::kNoMessage;
            needIds.push_back(signal.m_operatorId);
        } else if (signal.m_kind != kind) {
            needIds.push_back(signal.m_operatorId);
        }
    }
    for (size_t i = 0; i + 1 < m_rows.size(); ++i) {
        const int32_t id = m_rows[i].m_id;
        // Rows that matched a signal were written back above; the others become new signals,
        // appended in row order.
        if (std::any_of(m_signals.begin(), m_signals.end(),
                        [id](const auto& s) { return s->m_operatorId == id; }))
            continue;
        auto signal = std::make_shared<CBroadcastSignal>();
        WriteBack(m_rows[i], *signal, node);
        m_signals.push_back(signal);
        needIds.push_back(id);
    }
    // A network is listed once for each signal removed from it and is bumped as many times.
    // Clearing the list keeps a second Apply from repeating this.
    for (CBroadcastNetwork* network : m_removedFrom)
        network->BumpVersion();
    m_removedFrom.clear();
    node.ReplaceBroadcastSignals(m_signals);
    // Ids are taken once the node holds its new signals, so that a network that runs out of ids
    // and re-issues them all reaches these signals too.
    for (const auto& signal : node.Signals())
        if (std::find(needIds.begin(), needIds.end(), signal->m_operatorId) != needIds.end())
            signal->AssignMessageId(node);
}
