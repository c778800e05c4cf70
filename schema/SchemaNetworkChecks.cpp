/*
 * Checks the network operators gathered by CheckOperatorConnections against the networks of the
 * schema's node. Both checks pass each operator through GateOnNetwork, which decides whether to
 * examine it, pass over it or end the check. Operators that get through are looked up by qualified
 * signal name, and what the node knows about the signal is written back into them. Problems go to
 * ReportFinding, so they count toward the message limit that the gate tests for the next operator.
 */
#include "schema/DisplayOperation.h"
#include "schema/IWorkspaceQueries.h"
#include "schema/NetworkOperator.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProcessing.h"

namespace {

constexpr int kBroadcasterWithoutRS232 = 29189;
constexpr int kBroadcasterWithoutRS485 = 29190;
constexpr int kBroadcastNameChanged = 28936;
constexpr int kDuplicateSignalNames = 29193;
constexpr int kReceiverWithoutRS232 = 29191;
constexpr int kReceiverWithoutRS485 = 29192;
constexpr int kNoSuchSignal = 28935;
constexpr int kSignalKindMismatch = 28937;

// A null node counts as having no network, so its operators are reported instead of the node being
// used.
bool HasNetworkOfMedium(const IWorkspaceQueries* node, uint8_t medium)
{
    if (node == nullptr)
        return false;
    return medium == INetworkOperator::kMediumRS232 ? node->HasPointToPointNetwork() : node->HasRS485Network();
}

} // namespace

CSchemaProcessing::NetworkGate CSchemaProcessing::GateOnNetwork(IWorkspaceQueries* node,
                                                                const NetworkOperatorRef& ref, int withoutRS232,
                                                                int withoutRS485)
{
    const uint8_t medium = ref.net->GetCommMedium();
    if (medium != INetworkOperator::kMediumRS232 && medium != INetworkOperator::kMediumRS485)
        return NetworkGate::skip;
    // Tested only after the medium, so an operator on neither network cannot set off the limit
    // message, and before the node test, which may report.
    if (IsMessageLimitReached())
        return NetworkGate::stop;
    if (!HasNetworkOfMedium(node, medium)) {
        ReportFinding(medium == INetworkOperator::kMediumRS232 ? withoutRS232 : withoutRS485, {ref.op});
        return NetworkGate::skip;
    }
    return NetworkGate::check;
}

void CSchemaProcessing::CheckBroadcasters(IWorkspaceQueries* node, const NetworkOperatorList& broadcasters)
{
    const std::string title = m_doc.GetSchemaTitle();
    for (const NetworkOperatorRef& ref : broadcasters) {
        INetworkOperator* net = ref.net;
        // Set before the enabled test, so a disabled broadcaster that is reached here gets the
        // title too.
        net->SetSchemaQualifier(title);
        if (!net->IsNetworkEnabled())
            continue;
        const NetworkGate gate = GateOnNetwork(node, ref, kBroadcasterWithoutRS232, kBroadcasterWithoutRS485);
        if (gate == NetworkGate::stop)
            return;
        if (gate == NetworkGate::skip)
            continue;
        // The node is not null from here on, because the gate returns check only when the node has
        // the network.
        const uint8_t medium = net->GetCommMedium();
        const std::string name = net->GetQualifiedSignalName();
        uint8_t messageId = 0;
        if (!node->FindOwnSignalMessageId(name, messageId))
            ReportFinding(kBroadcastNameChanged, {ref.op});
        else
            net->SetMessageId(messageId);
        // Reports once for each member counted: a count of 3 adds three findings. The limit is not
        // tested inside this loop, so the total can pass it.
        for (int i = node->CountMembersWithDuplicateSignal(medium, name); i > 0; --i)
            ReportFinding(kDuplicateSignalNames, {ref.op});
    }
}

void CSchemaProcessing::CheckReceivers(IWorkspaceQueries* node, const NetworkOperatorList& receivers)
{
    for (const NetworkOperatorRef& ref : receivers) {
        INetworkOperator* net = ref.net;
        const NetworkGate gate = GateOnNetwork(node, ref, kReceiverWithoutRS232, kReceiverWithoutRS485);
        if (gate == NetworkGate::stop)
            return;
        if (gate == NetworkGate::skip)
            continue;
        const uint8_t medium = net->GetCommMedium();
        const std::string name = net->GetQualifiedSignalName();
        uint8_t kind = 0;
        // The checks go from name to kind to assignment. A missing signal has no kind to compare,
        // and a signal of the wrong kind must not be assigned, so each failure ends the work on
        // this operator with one finding.
        if (!node->FindNetworkSignalKind(medium, name, kind)) {
            ReportFinding(kNoSuchSignal, {ref.op});
            continue;
        }
        if (kind != net->GetSignalKind()) {
            ReportFinding(kSignalKindMismatch, {ref.op});
            continue;
        }
        uint8_t messageId = 0;
        uint8_t bit = 0;
        uint8_t critical = 0;
        // When this look-up fails, the operator keeps the assignment it had.
        if (node->FindNetworkSignal(medium, name, messageId, bit, critical))
            net->SetNetworkAssignment(messageId, bit, critical);
    }
}
