#pragma once

#include <string>

class CSchemaDoc;

// What the "Schema Password" dialog holds when the user presses OK.
struct SchemaLockEntry
{
    std::string oldPassword;
    std::string newPassword;
    std::string reentered;
    bool simulationLock = false;
    bool exportLock = false;
};

enum class SchemaLockCheck
{
    accepted,
    // 28774: the old box does not hold the document's password (empty when it has none).
    oldPasswordInvalid,
    // 28775: the new and re-entered boxes differ.
    newPasswordsDiffer,
    // A password is being removed: the user must confirm before it is applied.
    confirmRemoval,
};

// The dialog's checks on OK, in their order. Each box holds at most 12 characters.
class SchemaLockEdit
{
public:
    static constexpr int kMsgOldPasswordInvalid = 28774;
    static constexpr int kMsgNewPasswordsDiffer = 28775;
    static constexpr const char* kRemoveQuestion = "Are you sure you want to remove the password lock?";

    // Twelve '*' when the document has a password, else empty. The box is compared literally:
    // leaving the stars in place does not count as the old password.
    static std::string InitialOldBoxText(const CSchemaDoc& doc);
    static SchemaLockCheck Check(const CSchemaDoc& doc, const SchemaLockEntry& entry);
    // The new password (empty removes the lock) and both flags; the document becomes modified.
    // The open document stays unlocked: the lock takes effect at the next load.
    static void Apply(CSchemaDoc& doc, const SchemaLockEntry& entry);
};
