/*
 * Ties edits of network operators to two application callbacks kept in one process-wide set. A
 * delete passes through ConfirmObjectDelete first, which may ask the user; the refresh functions
 * then hand the document to the other callback. Either callback may be empty.
 */
#include "schema/NetworkEditHooks.h"

#include "schema/DisplayOperation.h"
#include "schema/NetworkOperator.h"
#include "schema/SchemaDoc.h"

namespace {

NetworkEditHooks& Hooks()
{
    static NetworkEditHooks hooks;
    return hooks;
}

// The object's network operator if it is an enabled broadcaster, otherwise null; receivers and
// objects that are not operations give null too.
const INetworkOperator* Publisher(const CDisplayObject& object)
{
    const CDisplayOperation* op = object.AsDisplayOperation();
    const INetworkOperator* net = op ? op->GetNetworkOperator() : nullptr;
    if (net == nullptr || net->GetNetworkRole() != INetworkOperator::Role::broadcaster || !net->IsNetworkEnabled())
        return nullptr;
    return net;
}

} // namespace

void SetNetworkEditHooks(NetworkEditHooks hooks)
{
    Hooks() = std::move(hooks);
}

std::string BroadcasterDeleteQuestion(const std::string& name)
{
    return "You are about to delete an operator that broadcasts signals over a controller network.  If you later "
           "add a broadcast operator with the same name (\"" +
           name +
           "\"), you will need to re-export every schema that receives the replicate signal.  Are you sure you "
           "want to delete the operator?";
}

bool ConfirmObjectDelete(CDisplayObject& object, bool& publisherDeleted)
{
    if (Publisher(object) == nullptr)
        return true;
    // Not null here, since Publisher found a network operator through it.
    const CDisplayOperation* op = object.AsDisplayOperation();
    if (Hooks().askYesNo && !Hooks().askYesNo(BroadcasterDeleteQuestion(op->GetName()))) {
        object.Deselect();
        return false;
    }
    // Only ever set, never cleared: the caller starts it at false and can pass the same flag for
    // several objects.
    publisherDeleted = true;
    return true;
}

void OnNetworkOperatorEdited(CDisplayObject& object, CSchemaDoc& doc)
{
    CDisplayOperation* op = object.ToDisplayOperation();
    INetworkOperator* net = op ? op->GetNetworkOperator() : nullptr;
    // Unlike Publisher, this does not test IsNetworkEnabled, so a broadcaster whose edit switched
    // the network off still gets its networks refreshed.
    if (net == nullptr || net->GetNetworkRole() != INetworkOperator::Role::broadcaster)
        return;
    // Set before the refresh, so that the callback finds the operator with the current title.
    net->SetSchemaQualifier(doc.GetSchemaTitle());
    RefreshSchemaNetworksOf(doc);
}

void RefreshNetworksIfPublisher(const CDisplayObject& object, CSchemaDoc& doc)
{
    if (Publisher(object) != nullptr)
        RefreshSchemaNetworksOf(doc);
}

void RefreshSchemaNetworksOf(CSchemaDoc& doc)
{
    if (Hooks().refreshNetworks)
        Hooks().refreshNetworks(doc);
}
