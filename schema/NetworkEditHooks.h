#pragma once

#include <functional>
#include <string>

class CDisplayObject;
class CSchemaDoc;

// What editing a schema's network operators asks of the application: the question before a
// publishing broadcaster is deleted, and the refresh of the schema's workspace networks after a
// broadcaster was inserted, deleted or changed. Installed once at start-up; without hooks a
// delete goes ahead and nothing is refreshed.
struct NetworkEditHooks
{
    // A warning box with Yes and No; true for Yes.
    std::function<bool(const std::string& question)> askYesNo;
    // The workspace networks of the document's path, without a version bump.
    std::function<void(CSchemaDoc& doc)> refreshNetworks;
};

void SetNetworkEditHooks(NetworkEditHooks hooks);

// The question asked before a network-enabled broadcaster of that name is deleted.
std::string BroadcasterDeleteQuestion(const std::string& name);
// True when the object may be deleted: a network-enabled broadcaster asks first, and on No it is
// deselected and kept. publisherDeleted becomes true when a publishing broadcaster goes.
bool ConfirmObjectDelete(CDisplayObject& object, bool& publisherDeleted);
// The qualifier of a publishing operator after an accepted property change, and the refresh of
// the networks.
void OnNetworkOperatorEdited(CDisplayObject& object, CSchemaDoc& doc);
// The refresh of the document's networks when the object publishes on a network.
void RefreshNetworksIfPublisher(const CDisplayObject& object, CSchemaDoc& doc);
void RefreshSchemaNetworksOf(CSchemaDoc& doc);
