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

bool HasNetworkOfMedium(const IWorkspaceQueries* node, uint8_t medium)
{
    if (node == nullptr)
        return false;
    return medium == INetworkOperator::kMediumRS232 ? node->HasPointToPointNetwork() : node->HasRS485Network();
}

} // namespace

void CSchemaProcessing::CheckBroadcasters(IWorkspaceQueries* node, const NetworkOperatorList& broadcasters)
{
    const std::string title = m_doc.GetSchemaTitle();
    for (const auto& [op, net] : broadcasters) {
        net->SetSchemaQualifier(title);
        if (!net->IsNetworkEnabled())
            continue;
        const uint8_t medium = net->GetCommMedium();
        if (medium != INetworkOperator::kMediumRS232 && medium != INetworkOperator::kMediumRS485)
            continue;
        if (IsMessageLimitReached())
            return;
        if (!HasNetworkOfMedium(node, medium)) {
            ReportFinding(medium == INetworkOperator::kMediumRS232 ? kBroadcasterWithoutRS232
                                                                  : kBroadcasterWithoutRS485,
                          {op});
            continue;
        }
        const std::string name = net->GetQualifiedSignalName();
        uint8_t messageId = 0;
        if (!node->FindOwnSignalMessageId(name, messageId))
            ReportFinding(kBroadcastNameChanged, {op});
        else
            net->SetMessageId(messageId);
        for (int i = node->CountMembersWithDuplicateSignal(medium, name); i > 0; --i)
            ReportFinding(kDuplicateSignalNames, {op});
    }
}

void CSchemaProcessing::CheckReceivers(IWorkspaceQueries* node, const NetworkOperatorList& receivers)
{
    for (const auto& [op, net] : receivers) {
        const uint8_t medium = net->GetCommMedium();
        if (medium != INetworkOperator::kMediumRS232 && medium != INetworkOperator::kMediumRS485)
            continue;
        if (IsMessageLimitReached())
            return;
        if (!HasNetworkOfMedium(node, medium)) {
            ReportFinding(medium == INetworkOperator::kMediumRS232 ? kReceiverWithoutRS232 : kReceiverWithoutRS485,
                          {op});
            continue;
        }
        const std::string name = net->GetQualifiedSignalName();
        uint8_t kind = 0;
        if (!node->FindNetworkSignalKind(medium, name, kind)) {
            ReportFinding(kNoSuchSignal, {op});
            continue;
        }
        if (kind != net->GetSignalKind()) {
            ReportFinding(kSignalKindMismatch, {op});
            continue;
        }
        uint8_t messageId = 0;
        uint8_t bit = 0;
        uint8_t critical = 0;
        if (node->FindNetworkSignal(medium, name, messageId, bit, critical))
            net->SetNetworkAssignment(messageId, bit, critical);
    }
}
