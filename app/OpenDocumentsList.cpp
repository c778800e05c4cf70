/*
 * Converts the list of open document paths to and from archive bytes, with Read taking the fields
 * in the order Write puts them: the count, then each string.
 */
#include "app/OpenDocumentsList.h"

#include "platform/Archive.h"

namespace {
constexpr uint64_t kMinEntryBytes = 1; // an empty string's length byte
}

std::vector<uint8_t> COpenDocumentsList::Write(const std::vector<std::string>& paths)
{
    CArchive ar;
    ar.WriteU32(static_cast<uint32_t>(paths.size()));
    for (const std::string& path : paths)
        ar.WriteString(path);
    return ar.TakeBuffer();
}

std::vector<std::string> COpenDocumentsList::Read(std::span<const uint8_t> bytes)
{
    CArchive ar(bytes);
    const uint32_t count = ar.ReadU32();
    // Checks the count against the bytes left before reserve, so a damaged count cannot demand a
    // huge allocation.
    ar.RequireItems(count, kMinEntryBytes);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        paths.push_back(ar.ReadString());
    return paths;
}
