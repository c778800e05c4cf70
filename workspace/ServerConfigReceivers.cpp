/*
 * Shows a server's receivers as rows of text and turns the edited texts back into receivers.
 * LoadFromNode copies the receivers into m_copy and makes one row for each, in the same order,
 * followed by an empty row. Edits change only the row texts, while RemoveRow also takes the
 * receiver out of m_copy. ApplyToNode brings m_copy into line with the rows and then replaces the
 * node's whole receiver list with it. Rows point at receivers that m_copy holds, so they are
 * matched by pointer when applied.
 */
#include "workspace/ServerConfigReceivers.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/ReceiverSignal.h"
#include "workspace/ServerConfigText.h"
#include "workspace/Workspace.h"

namespace {

constexpr const char* kKindTexts[] = {"Analog Receiver", "Digital Receiver", "Mixed Receiver",
                                      "Remote Constant", "Remote A/M Button"};
// Also the kind WriteBack stores for a type text that matches none of the first four.
constexpr int32_t kOtherKind = 5;

} // namespace

// Kinds count from 1 and the table from 0, so kind 1 gives "Analog Receiver"; a kind outside 1 to
// 5 gives an empty text.
std::string CServerConfigReceivers::KindText(int32_t kind)
{
    return kind >= 1 && kind <= 5 ? kKindTexts[kind - 1] : std::string{};
}

void CServerConfigReceivers::LoadFromNode(const CWorkspace& workspace, const COPCServerNodeItem& node)
{
    m_workspace = &workspace;
    m_copy.RemoveAllReceivers();
    m_copy.CopyReceiversFrom(node);
    m_rows.clear();
    for (const auto& receiver : m_copy.Receivers()) {
        const CReceiverSignal& r = *receiver;
        m_rows.push_back(
            {receiver.get(),
             {r.m_network ? r.m_network->GetName() : std::string{},
              r.m_nodeTitle.empty() ? r.m_signalName : r.m_nodeTitle + "." + r.m_signalName,
              KindText(r.m_receiverKind), std::to_string(static_cast<uint32_t>(r.m_maxDeadTime))}});
    }
    AppendEmptyRow();
}

void CServerConfigReceivers::AppendEmptyRow()
{
    m_rows.push_back({nullptr, {"", "", "Analog Receiver", "10000"}});
}

std::string CServerConfigReceivers::CellText(int row, int column) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 || column >= kColumnCount)
        return {};
    return m_rows[static_cast<size_t>(row)].m_cells[static_cast<size_t>(column)];
}

std::vector<std::string> CServerConfigReceivers::Choices(int row, int column) const
{
    std::vector<std::string> choices;
    if (!m_workspace)
        return choices;
    if (column == kNetwork) {
        for (int i = 0; i < m_workspace->GetNetworkCount(); ++i)
            choices.push_back(m_workspace->GetNetwork(i)->GetName());
    } else if (column == kSignal) {
        // The choices follow the row's network cell, so a name that fits no network offers none.
        const CBroadcastNetwork* network = m_workspace->FindNetwork(CellText(row, kNetwork));
        for (int m = 0; network && m < network->GetMemberCount(); ++m) {
            const CNodeItem* member = network->GetMember(m);
            // A member may publish on several networks; only signals tied to this one are offered.
            for (const auto& signal : member->Signals())
                if (signal->m_network == network)
                    choices.push_back(member->GetTitle() + "." + signal->m_name);
        }
    } else if (column == kType) {
        choices.assign(std::begin(kKindTexts), std::end(kKindTexts));
    }
    return choices;
}

void CServerConfigReceivers::EditCell(int row, int column, const std::string& text)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 || column >= kColumnCount)
        return;
    m_rows[static_cast<size_t>(row)].m_cells[static_cast<size_t>(column)] = text;
    if (column == kNetwork && static_cast<size_t>(row) + 1 == m_rows.size())
        AppendEmptyRow();
}

bool CServerConfigReceivers::CanRemove(int row) const
{
    return row >= 0 && static_cast<size_t>(row) + 1 < m_rows.size();
}

void CServerConfigReceivers::RemoveRow(int row)
{
    if (!CanRemove(row))
        return;
    // Loaded rows and the receivers in m_copy share one order, so the same index serves both; a
    // row added since has no receiver yet.
    m_rows.erase(m_rows.begin() + row);
    if (CReceiverSignal* receiver = m_copy.GetReceiver(row))
        m_copy.RemoveReceiver(receiver);
}

void CServerConfigReceivers::WriteBack(const Row& row, CReceiverSignal& receiver) const
{
    CBroadcastNetwork* network = m_workspace ? m_workspace->FindNetwork(row.m_cells[kNetwork]) : nullptr;
    receiver.m_network = network;
    receiver.m_medium = network ? network->m_type : static_cast<uint8_t>(CommMedium::None);
    // "Pump.Level" gives title "Pump" and name "Level"; without a dot the title is empty and the
    // whole text is the name.
    auto [title, name] = serverconfigtext::SplitQualified(row.m_cells[kSignal]);
    receiver.m_nodeTitle = std::move(title);
    receiver.m_signalName = std::move(name);
    receiver.m_receiverKind = kOtherKind;
    for (int32_t kind = 1; kind < kOtherKind; ++kind)
        if (row.m_cells[kType] == kKindTexts[kind - 1])
            receiver.m_receiverKind = kind;
    receiver.m_maxDeadTime = serverconfigtext::WholeNumber(row.m_cells[kDeadTime]);
}

void CServerConfigReceivers::ApplyToNode(COPCServerNodeItem& node)
{
    const auto rowOf = [this](const CReceiverSignal* receiver) -> const Row* {
        // Leaves out the empty last row, which must never become a receiver.
        for (size_t i = 0; i + 1 < m_rows.size(); ++i)
            if (m_rows[i].m_receiver == receiver)
                return &m_rows[i];
        return nullptr;
    };
    // Runs backwards so that removing a receiver leaves the indexes still to come unchanged.
    for (int i = static_cast<int>(m_copy.Receivers().size()); i-- > 0;) {
        CReceiverSignal* receiver = m_copy.GetReceiver(i);
        if (const Row* row = rowOf(receiver))
            WriteBack(*row, *receiver);
        else
            m_copy.RemoveReceiver(receiver);
    }
    for (size_t i = 0; i + 1 < m_rows.size(); ++i) {
        if (m_rows[i].m_receiver && m_copy.HasReceiver(m_rows[i].m_receiver))
            continue;
        auto receiver = std::make_shared<CReceiverSignal>();
        WriteBack(m_rows[i], *receiver);
        // Remembering the receiver makes a second apply rewrite it instead of adding another.
        m_rows[i].m_receiver = receiver.get();
        m_copy.AddReceiver(receiver);
    }
    node.RemoveAllReceivers();
    node.CopyReceiversFrom(m_copy);
}
