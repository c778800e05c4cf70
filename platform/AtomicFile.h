#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a file so that the target holds either its old or its new contents, never a partial
// write: the bytes go to a temporary file beside the target, which is flushed and renamed over
// it. An existing target's permissions are kept. On failure the temporary file is removed and
// the target is left as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Reads a whole regular file; false when it cannot be read or exceeds maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = 1ull << 31);

// Copies source over target through WriteFileAtomically.
bool CopyFileReplacing(const std::string& source, const std::string& target);

bool RegularFileExists(const std::string& path);
