/*
 * Holds the rules behind the password dialog, apart from its window: Check compares the entry with
 * the document and changes nothing, and Apply stores it without checking again, so Check has to
 * come first.
 */
#include "schema/SchemaLockEdit.h"

#include "schema/SchemaDoc.h"

std::string SchemaLockEdit::InitialOldBoxText(const CSchemaDoc& doc)
{
    return doc.GetPassword().empty() ? std::string() : std::string(CSchemaDoc::kMaxPasswordLength, '*');
}

SchemaLockCheck SchemaLockEdit::Check(const CSchemaDoc& doc, const SchemaLockEntry& entry)
{
    if (entry.oldPassword != doc.GetPassword())
        return SchemaLockCheck::oldPasswordInvalid;
    if (entry.newPassword != entry.reentered)
        return SchemaLockCheck::newPasswordsDiffer;
    // Reached only when both new boxes agree, so an empty one means removal.
    if (!doc.GetPassword().empty() && entry.newPassword.empty())
        return SchemaLockCheck::confirmRemoval;
    return SchemaLockCheck::accepted;
}

void SchemaLockEdit::Apply(CSchemaDoc& doc, const SchemaLockEntry& entry)
{
    // Shorter texts pass through substr whole, including the empty one.
    doc.SetPassword(entry.newPassword.substr(0, CSchemaDoc::kMaxPasswordLength));
    doc.SetSimulationLock(entry.simulationLock);
    doc.SetExportLock(entry.exportLock);
    doc.SetModifiedFlag(true);
}
