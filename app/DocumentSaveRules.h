#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPreferencesData;

struct DocumentSaveResult
{
    bool m_written = false;
    // The file that was written: the document itself or, during an auto-save, its recovery copy.
    std::string m_writtenPath;
    bool m_wroteRecoveryCopy = false;
    // Why the write failed, with the system's reason; empty after a success.
    std::string m_error;
};

// The save and close rules shared by schema and HMI documents: the ".bak" backup before a
// normal save, the recovery copy during an auto-save (recorded in the active-schema list), and
// the removal of the recovery copy when the document closes. Every write replaces its target
// atomically, so a failed save leaves the previous file intact. The backup is streamed, and a
// backup that cannot be made never stops the save.
class CDocumentSaveRules
{
public:
    static constexpr const char* kBackupExtension = "bak";

    // bytes are the document's complete file contents.
    static DocumentSaveResult Save(const std::string& path, const std::vector<uint8_t>& bytes,
                                   CPreferencesData& preferences);

    // Deletes the recovery copy of path (a missing one is no error) and drops it from the
    // active-schema list. True when the list changed, so the caller writes the preferences.
    static bool DiscardRecoveryCopy(const std::string& path, CPreferencesData& preferences);
};
