#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File reading for callers that show the reason of a failure to the user: each failure leaves a
// sentence naming the file in error.

// What kind of failure a read met, for callers that choose their message by it.
enum class FileReadFailure
{
    none,
    notFound,     // no such file, or a folder of the path is missing
    accessDenied, // the system refused to open it
    tooLarge,     // larger than the caller's limit
    other,        // not a regular file, or the read itself failed
};

// Opens a regular file for reading and returns its descriptor, or -1 with the reason. The open
// does not block, so a pipe or device named like a document is refused instead of freezing the
// caller until a writer appears.
int OpenRegularFileForReading(const std::string& path, std::string& error,
                              FileReadFailure* failure = nullptr);

// Reads a whole regular file of at most maxBytes. A larger file fails with "file too large to be
// <kindName>", so the text says what the file was expected to hold (kindName "a schema").
bool ReadWholeFileWithReason(const std::string& path, uint64_t maxBytes, const std::string& kindName,
                             std::vector<uint8_t>& bytes, std::string& error,
                             FileReadFailure* failure = nullptr);
