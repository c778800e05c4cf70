#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one way a file is saved. The bytes go to a temporary file beside the target (an unnamed
// one where the system offers it), which is flushed and renamed over the target; then the folder
// is flushed, so a save reported as done survives a power cut. The target holds either its old
// or its new contents, never a partial write.
// - A new file gets the mode the creation mask allows; an existing one keeps its permissions
//   (and, where the system lets us, its owner and group).
// - A symbolic link keeps pointing where it did: the file it names is replaced.
// - A file without write permission is not replaced: the save fails with the system's reason,
//   as an editor refuses to overwrite a write-protected file. The user decides by changing the
//   mode, not the program behind their back.
// - Temporary files of our own naming left beside the target by a killed save are removed once
//   they are older than any save could take.
// On failure the target is left as it was and error (when given) holds a sentence naming the
// file and the system's reason ("Permission denied", "No space left on device", ...).
enum class SaveDurability
{
    // Flushed to the disk, file and folder, before the save reports done: anything the user keeps.
    Durable,
    // Still replaced whole by a rename, but not flushed: files that only live as long as the
    // running operation (in its private temporary folder) and are rebuilt if it runs again.
    // A flush there costs the caller milliseconds per file and protects nothing.
    Transient,
};

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* error = nullptr, SaveDurability durability = SaveDurability::Durable);

// Copies the regular file source over target with the same replacement, streaming through a
// fixed-size buffer, so the copy's memory does not grow with the file. Runs of zero bytes are
// left as holes, so a sparse file stays sparse.
bool CopyFileReplacing(const std::string& source, const std::string& target, std::string* error = nullptr);

// Reads a whole regular file; false when it cannot be read or exceeds maxBytes (bytes untouched).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = 1ull << 31);

bool RegularFileExists(const std::string& path);

// The name of the temporary file a save of the file name writes before it renames it, without
// its random tail: a dot, as much of the name as fits the folder's name limit, and our tag.
std::string AtomicSaveTemporaryPrefix(const std::string& name, long nameMax);
