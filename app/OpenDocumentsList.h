#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The ".wen" file beside a workspace: the documents that were open with it, as a 32-bit count
// and each path as an archived string (untitled documents give empty strings).
class COpenDocumentsList
{
public:
    static std::vector<uint8_t> Write(const std::vector<std::string>& paths);
    // Raises CArchiveException for a list that is damaged or shorter than its count says.
    static std::vector<std::string> Read(std::span<const uint8_t> bytes);
    // The largest list file read; anything larger is not one.
    static constexpr uint64_t kMaxFileBytes = 16u << 20;
};
