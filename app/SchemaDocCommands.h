#pragma once

#include <string>

class CSchemaDoc;
class IUserPrompts;

// The schema document's editing commands that the window side runs: Delete, Remove
// Disconnected Signals and the repair offer after a load with broken links.
class CSchemaDocCommands
{
public:
    // Deletes every selected object that allows it; returns how many went. The document is
    // marked modified and unprocessed.
    static int DeleteSelection(CSchemaDoc& doc);

    // Each wire first drops its unlinked dangling ends; a wire left with fewer than two
    // vertices is deleted. Returns the number of wires deleted.
    static int RemoveDisconnectedSignals(CSchemaDoc& doc);

    // Selects the objects whose links are not all answered; when there are any, asks once
    // whether to drop the bad connections and does so on Yes. Returns the count.
    static int RepairBadWiring(CSchemaDoc& doc, IUserPrompts& prompts);
    static std::string RepairQuestion(int count);
};
