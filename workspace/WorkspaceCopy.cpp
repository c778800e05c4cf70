#include "platform/AtomicFile.h"
#include "platform/PathHelpers.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// How many "../" a relative directory starts with.
size_t LevelsUp(const std::string& relative)
{
    const std::string up = std::string("..") + PathStyle::Native().m_separator;
    size_t levels = 0;
    for (size_t at = 0; relative.compare(at, up.size(), up) == 0; at += up.size())
        ++levels;
    return levels;
}

// Where a node's file goes in the copy, or nothing when the place is refused (it would climb
// above the root) or its folders cannot be made.
std::optional<std::string> TargetDirectory(const std::string& filePath, const std::string& oldPath,
                                           const std::string& newDirectory, bool keepLayout, bool create)
{
    if (!keepLayout || filePath.empty() || oldPath.empty() || filePath[0] != oldPath[0])
        return newDirectory;
    const std::string relative = MakeRelativePath(GetDirectoryPart(oldPath), GetDirectoryPart(filePath));
    if (LevelsUp(relative) > static_cast<size_t>(std::count(newDirectory.begin(), newDirectory.end(),
                                                            PathStyle::Native().m_separator)))
        return std::nullopt;
    const std::string target = ResolveRelativePath(newDirectory, relative);
    if (create) {
        std::error_code ec;
        fs::create_directories(target, ec);
        if (ec)
            return std::nullopt;
    }
    return target;
}

} // namespace

bool CWorkspace::CopyTo(const std::string& newPath, bool keepLayout)
{
    const std::string newDirectory = GetDirectoryPart(newPath);
    IWorkspaceHost& host = WorkspaceHost();
    std::vector<std::pair<CNodeItem*, std::string>> moves;
    for (auto& node : m_nodes) {
        const std::string* source = node->DocumentPath();
        if (!source)
            continue;
        // A drive or UNC path from the field names nothing here: the file is missing.
        if (IsWindowsAbsolutePath(*source) || !RegularFileExists(*source))
            return false;
        const auto directory = TargetDirectory(*source, m_path, newDirectory, keepLayout, true);
        if (!directory)
            return false;
        const std::string target = *directory + PathStyle::Native().m_separator + GetFileNamePart(*source);
        moves.emplace_back(node.get(), target);
        if (target == *source)
            continue;
        std::error_code ec;
        if (fs::exists(target, ec)) {
            // Another spelling of the source itself is refused: a copy must not replace its origin.
            if (fs::equivalent(target, *source, ec))
                return false;
            if (!host.AskYesNo(target + " already exists.  Would you like to replace it?"))
                continue;
        }
        if (!CopyFileReplacing(*source, target))
            return false;
    }
    for (auto& [node, target] : moves)
        node->SetDocumentPath(target);
    SetPathName(newPath);
    return true;
}
