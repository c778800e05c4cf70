/*
 * Writes a document's bytes to its own file or, while the preferences flag an auto-save, to a
 * recovery copy that leaves the document's file untouched. Save and DiscardRecoveryCopy derive the
 * recovery name from the document path in the same way, which is how a later discard finds the
 * list entry an auto-save added.
 */
#include "app/DocumentSaveRules.h"

#include "app/PreferencesData.h"
#include "platform/AtomicFile.h"
#include "platform/FileNameRules.h"

#include <cstdio>

DocumentSaveResult CDocumentSaveRules::Save(const std::string& path, const std::vector<uint8_t>& bytes,
                                            CPreferencesData& preferences)
{
    DocumentSaveResult result;
    if (preferences.m_autoSaveInProgress) {
        result.m_writtenPath = RecoveryFileName(path);
        result.m_wroteRecoveryCopy = true;
        if (result.m_writtenPath.empty()) {
            result.m_error = "cannot save a recovery copy of \"" + path + "\": the name has no extension";
            return result;
        }
        result.m_written = WriteFileAtomically(result.m_writtenPath, bytes, &result.m_error);
        // The list gains an entry only once its file has been written.
        if (result.m_written)
            preferences.AddActiveSchema(result.m_writtenPath);
        return result;
    }

    // The backup must come before the write below, while path still holds the previous contents.
    if (preferences.m_createBackupFile && RegularFileExists(path)) {
        // A failed backup does not stop the save.
        std::string backup = BackupFileName(path, kBackupExtension);
        try {
            if (!backup.empty() && backup != path)
                CopyFileReplacing(path, backup);
        } catch (const std::exception&) {
        }
    }
    result.m_writtenPath = path;
    result.m_written = WriteFileAtomically(path, bytes, &result.m_error);
    return result;
}

bool CDocumentSaveRules::DiscardRecoveryCopy(const std::string& path, CPreferencesData& preferences)
{
    if (path.empty())
        return false;
    std::string recovery = RecoveryFileName(path);
    if (recovery.empty())
        return false;
    // The result is ignored so that the list entry goes even when the file is already gone.
    std::remove(recovery.c_str());
    return preferences.RemoveActiveSchema(recovery);
}
