/*
 * Stateless commands that change the passed document in place. Two walk its object list and delete
 * by index, so their loops depend on how a deletion shifts the later objects; the third lets the
 * document find and drop its own bad links, with the user's answer between the two steps.
 */
#include "app/SchemaDocCommands.h"

#include "app/UserPrompts.h"
#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"
#include "schema/NetworkEditHooks.h"
#include "schema/SchemaDoc.h"

int CSchemaDocCommands::DeleteSelection(CSchemaDoc& doc)
{
    int deleted = 0;
    bool publisherDeleted = false;
    size_t i = 0;
    // The index moves on only when the object stays, because a deletion brings the next object to
    // the same place. The confirmation is last in the condition, so it runs only for selected,
    // deletable objects.
    while (i < doc.GetObjectCount()) {
        CDisplayObject* object = doc.GetObjectAt(i);
        if (object && object->IsSelected() && object->CanDelete() && ConfirmObjectDelete(*object, publisherDeleted)) {
            doc.DeleteObjectAt(i);
            ++deleted;
        } else
            ++i;
    }
    doc.SetProcessed(false);
    doc.SetModifiedFlag(true);
    if (publisherDeleted)
        RefreshSchemaNetworksOf(doc);
    return deleted;
}

int CSchemaDocCommands::RemoveDisconnectedSignals(CSchemaDoc& doc)
{
    int deleted = 0;
    // Walking down keeps the indices still to visit valid after a deletion. For 3 objects i is 2,
    // 1, 0; for none the body never runs.
    for (size_t i = doc.GetObjectCount(); i-- > 0;) {
        CDisplayObject* object = doc.GetObjectAt(i);
        CDisplaySignal* wire = object ? object->ToDisplaySignal() : nullptr;
        if (!wire)
            continue;
        wire->PruneDanglingEnds();
        if (wire->Pins().size() < 2) {
            doc.DeleteObjectAt(i);
            ++deleted;
        }
    }
    doc.SetModifiedFlag(true);
    return deleted;
}

std::string CSchemaDocCommands::RepairQuestion(int count)
{
    return "Quillstone located signal wiring errors in this schema which it cannot repair (affecting " +
           std::to_string(count) +
           " operators/signals).  The affected objects will be shown in a selected state.  Quillstone can "
           "remove "
           "the bad connections (operators and signals are not removed; only bad connections between them).  "
           "Would "
           "you like Quillstone to delete the bad connections?";
}

int CSchemaDocCommands::RepairBadWiring(CSchemaDoc& doc, IUserPrompts& prompts)
{
    int count = doc.SelectBadWiring();
    // On No the bad objects stay selected, and the count is returned either way.
    if (count != 0 && prompts.AskYesNo(RepairQuestion(count)))
        doc.DropBadWiring();
    return count;
}
