/*
 * Ties the document's network operators to the node they are to run on. The node's records and the
 * broadcasters are matched by operator id: a backward walk over the records removes or refreshes
 * them, then a walk over the broadcasters in document order adds the missing ones. The remaining
 * methods scan the objects for operators that carry a network part and write stations into them,
 * list their names or test their media, ending at the two HMI message ids.
 */
#include "platform/PathHelpers.h"
#include "schema/DisplayOperation.h"
#include "schema/IWorkspaceQueries.h"
#include "schema/NetworkOperator.h"
#include "schema/SchemaDoc.h"

#include <unordered_map>
#include <vector>

std::string CSchemaDoc::GetSchemaTitle() const
{
    return GetFileNamePart(GetPathName());
}

void CSchemaDoc::RegisterBroadcastSignals(IWorkspaceQueries& node)
{
    const std::string title = GetSchemaTitle();
    const int32_t latency = static_cast<int32_t>(m_options.m_minBroadcastLatency);
    // The enabled broadcasters in the document's order, and by id for the node's records.
    std::vector<INetworkOperator*> ordered;
    // Keyed by the id cast to int32_t, the form in which the node's records carry it. Were two
    // broadcasters to share an id, emplace keeps the first in document order.
    std::unordered_map<int32_t, INetworkOperator*> enabled;
    for (const auto& object : m_objects) {
        CDisplayOperation* op = object->ToDisplayOperation();
        INetworkOperator* net = op ? op->GetNetworkOperator() : nullptr;
        if (net == nullptr || net->GetNetworkRole() != INetworkOperator::Role::broadcaster ||
            !net->IsNetworkEnabled())
            continue;
        ordered.push_back(net);
        enabled.emplace(static_cast<int32_t>(net->GetUniqueId()), net);
    }
    // The order matters: the record is published before its message id is looked up by name, and
    // the operator then takes both results. messageId starts at 0, so 0 is what the operator gets
    // when the lookup writes nothing.
    auto publish = [&](INetworkOperator& net) {
        net.SetSchemaQualifier(title);
        NetworkBroadcastValues values = net.GetBroadcastValues();
        values.m_latency = latency;
        values.m_hmiDocument = IsHMI();
        const uint8_t bit = node.PublishBroadcastSignal(values);
        uint8_t messageId = 0;
        node.FindOwnSignalMessageId(values.m_name, messageId);
        net.SetNetworkAssignment(messageId, bit, values.m_critical);
        net.SetBroadcastLatency(latency);
    };
    // The node's records last first: a record without its broadcaster goes, the others follow it.
    for (int i = node.CountBroadcastSignals(); i-- > 0;) {
        // Walking backwards keeps the removal correct: taking out record i shifts only records
        // already handled. With 3 records the order is 2, 1, 0, and removing 1 leaves 0 in its
        // place.
        const auto found = enabled.find(node.BroadcastSignalOperatorId(i));
        if (found == enabled.end())
            node.RemoveBroadcastSignalAt(i);
        else
            publish(*found->second);
    }
    // Broadcasters refreshed in the loop above already have a record and are skipped, so each is
    // published once.
    for (INetworkOperator* net : ordered)
        if (!node.HasSignalForOperator(static_cast<int32_t>(net->GetUniqueId())))
            publish(*net);
}

void CSchemaDoc::AssignNetworkStations(IWorkspaceQueries* node)
{
    if (node == nullptr || (!node->HasPointToPointNetwork() && !node->HasRS485Network()))
        return;
    for (const auto& object : m_objects) {
        CDisplayOperation* op = object->ToDisplayOperation();
        INetworkOperator* net = op ? op->GetNetworkOperator() : nullptr;
        if (net == nullptr)
            continue;
        const uint8_t medium = net->GetCommMedium();
        if (medium != INetworkOperator::kMediumRS232 && medium != INetworkOperator::kMediumRS485)
            continue;
        net->AssignNetworkStation(IsHMI(), node->NetworkChannelOnMedium(medium));
    }
}

bool CSchemaDoc::HasNetworkOperators(uint8_t medium) const
{
    for (const auto& object : m_objects) {
        const CDisplayOperation* op = object->AsDisplayOperation();
        const INetworkOperator* net = op ? op->GetNetworkOperator() : nullptr;
        if (net != nullptr && net->IsNetworkEnabled() && net->GetCommMedium() == medium)
            return true;
    }
    return false;
}

std::vector<std::string> CSchemaDoc::SimulatedBroadcastNames() const
{
    std::vector<std::string> names;
    for (const auto& object : m_objects) {
        const CDisplayOperation* op = object->AsDisplayOperation();
        const INetworkOperator* net = op ? op->GetNetworkOperator() : nullptr;
        if (net != nullptr && net->GetNetworkRole() == INetworkOperator::Role::broadcaster &&
            net->IsNetworkEnabled() && op->GetExecBlock() != nullptr)
            names.push_back(net->GetQualifiedSignalName());
    }
    return names;
}

int CSchemaDoc::CheckHmiSimulationNetworks(const IWorkspaceQueries* node) const
{
    constexpr int kNoRS232Network = 28766;
    constexpr int kNoRS485Network = 28767;
    if (!IsHMI())
        return 0;
    // A null node counts as having neither network. RS-232 is tested first, so when both media
    // lack a network the result is 28766.
    if (HasNetworkOperators(INetworkOperator::kMediumRS232) && (node == nullptr || !node->HasPointToPointNetwork()))
        return kNoRS232Network;
    if (HasNetworkOperators(INetworkOperator::kMediumRS485) && (node == nullptr || !node->HasRS485Network()))
        return kNoRS485Network;
    return 0;
}
