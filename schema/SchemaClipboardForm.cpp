/*
 * Copies the selected objects of a document to bytes and pastes such bytes into a document. Paste
 * reads everything into a separate contents object first, then inserts the objects at the front,
 * removes repeated hardware and marks the rest to move. From the insertion on, the pasted objects
 * are those at indices 0 to pasted - 1, and the later steps rely on that.
 */
#include "schema/SchemaClipboardForm.h"

#include "platform/Archive.h"
#include "schema/DisplayObject.h"
#include "schema/HardwareSelectionSlotUser.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "schema/SchemaFileReader.h"
#include "schema/SchemaFileWriter.h"

#include <exception>
#include <unordered_set>

namespace {
// Objects made while the clipboard form is read ask the document whether it is pasting.
class CSelectionOnlyScope
{
public:
    // The earlier flag is remembered, so scopes can nest.
    explicit CSelectionOnlyScope(CSchemaDoc& doc) : m_doc(doc), m_was(doc.IsSelectionOnly())
    {
        m_doc.SetSelectionOnly(true);
    }
    // Runs when reading or writing throws as well, so the document does not stay in selection-only
    // mode.
    ~CSelectionOnlyScope() { m_doc.SetSelectionOnly(m_was); }
    CSelectionOnlyScope(const CSelectionOnlyScope&) = delete;
    CSelectionOnlyScope& operator=(const CSelectionOnlyScope&) = delete;

private:
    CSchemaDoc& m_doc;
    bool m_was;
};

// Null both for classes that cannot hold a slot and for objects that hold none at present.
const IHardwareSlotUser* SlotUser(const CDisplayObject& o)
{
    const auto* user = dynamic_cast<const IHardwareSlotUser*>(&o);
    return user != nullptr && user->HoldsHardwareSlot() ? user : nullptr;
}

// A schema uses each hardware channel once: pasted copies of hardware that the document (or an
// earlier pasted object) already holds are dropped again. Returns whether any was.
bool DropDuplicateHardware(CSchemaDoc& doc, size_t& pasted)
{
    // Starts with the channels of the objects behind the pasted block. If those hold 5 and the
    // paste brings 5, 7 and 7, the first 5 and the second 7 are duplicates and pasted drops from 3
    // to 1.
    std::unordered_set<int16_t> held;
    for (size_t i = pasted; i < doc.GetObjectCount(); ++i) {
        if (const IHardwareSlotUser* user = SlotUser(*doc.GetObjectAt(i)))
            held.insert(user->GetSlotChannelCode());
    }
    std::vector<size_t> duplicates;
    for (size_t i = 0; i < pasted; ++i) {
        const IHardwareSlotUser* user = SlotUser(*doc.GetObjectAt(i));
        if (user != nullptr && !held.insert(user->GetSlotChannelCode()).second)
            duplicates.push_back(i);
    }
    // Deleted from the highest index down, so the indices still to be handled stay valid.
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
        doc.DeleteObjectAt(*it);
        --pasted;
    }
    // Deleting a duplicate freed the slot its original still uses.
    for (const auto& o : doc.Objects())
        doc.MarkHardwareSlot(*o, true);
    return !duplicates.empty();
}
} // namespace

std::vector<uint8_t> CSchemaClipboardForm::Copy(CSchemaDoc& doc)
{
    const CSelectionOnlyScope scope(doc);
    CArchive ar;
    CSchemaFileWriter(doc).WriteSelection(ar);
    return ar.TakeBuffer();
}

CSchemaPasteResult CSchemaClipboardForm::Paste(CSchemaDoc& doc, CArchive& ar)
{
    CSchemaFileContents contents;
    {
        const CSelectionOnlyScope scope(doc);
        // The scope ends with this block, so the flag is back to its earlier value before the
        // document's list is changed.
        contents = CSchemaFileReader(doc).Read(ar, false);
    }
    CSchemaPasteResult result;
    result.pasted = contents.objects.size();
    doc.SetRunningNumbers(contents.probeCounter, contents.amButtonCounter);
    doc.InsertObjectsAtFront(std::move(contents.objects));
    // Must come after the insertion, whose indices it uses, and before the marking loop, which
    // needs the lowered count.
    result.droppedHardware = DropDuplicateHardware(doc, result.pasted);
    for (size_t i = 0; i < result.pasted; ++i)
        doc.GetObjectAt(i)->SelectToMove();
    // InsertObjectsAtFront leaves the processed state alone, so it is reset here.
    doc.SetProcessed(false);
    doc.SetModifiedFlag(true);
    return result;
}

CSchemaPasteResult CSchemaClipboardForm::Paste(CSchemaDoc& doc, std::span<const uint8_t> bytes)
{
    CArchive ar(bytes);
    try {
        return Paste(doc, ar);
    } catch (const CSchemaFileError&) {
        // Passed on as it is to keep its own message id; other standard exceptions, such as those
        // for damaged data, are turned into kInvalidFormat below.
        throw;
    } catch (const std::exception& e) {
        throw CSchemaFileError(CSchemaFileError::kInvalidFormat,
                               std::string("the clipboard data cannot be pasted: ") + e.what());
    }
}
