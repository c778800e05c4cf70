#include "platform/AtomicFile.h"
#include "platform/PathHelpers.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;

// True when path lies in folder or below it (both spelt without "." and ".." parts).
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Where a node's file goes in the copy: with the layout kept, at its place relative to the source
// workspace's folder seen from the new one; else in the new folder. Nothing when the place would
// climb above the root.
std::optional<fs::path> TargetDirectory(const std::string& filePath, const std::string& oldPath,
                                        const fs::path& newDirectory, bool keepLayout)
{
    if (!keepLayout || oldPath.empty())
        return newDirectory;
    const fs::path oldDirectory = fs::path(GetDirectoryPart(oldPath)).lexically_normal();
    const fs::path fileDirectory = fs::path(GetDirectoryPart(filePath)).lexically_normal();
    const fs::path relative = fileDirectory.lexically_relative(oldDirectory);
    if (relative.empty())
        return newDirectory;
    size_t up = 0;
    for (const fs::path& part : relative)
        up += part == "..";
    size_t depth = 0;
    for (const fs::path& part : newDirectory.relative_path())
        depth += !part.empty();
    if (up > depth)
        return std::nullopt;
    return (newDirectory / relative).lexically_normal();
}

struct PlannedCopy
{
    CNodeItem* node;
    std::string source;
    fs::path target;
    bool again; // a node of a file copied for an earlier node shares that copy
};

// One spelling for a place, links followed as far as they exist.
std::string PlaceKey(const fs::path& path)
{
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return (ec ? path.lexically_normal() : canonical).string();
}

// The copy's own file for a node: its name in the target folder unless that is a source of the
// workspace or a file this copy already gives another node; then "name_2.ext", "name_3.ext" and
// so on, the first that names no file at all.
fs::path OwnTarget(const fs::path& directory, const std::string& fileName, const std::set<std::string>& taken)
{
    fs::path target = directory / fileName;
    if (!taken.contains(PlaceKey(target)))
        return target;
    const fs::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    std::error_code ec;
    for (unsigned n = 2;; ++n) {
        target = directory / (stem + "_" + std::to_string(n) + extension);
        if (!taken.contains(PlaceKey(target)) && !fs::exists(fs::symlink_status(target, ec)))
            return target;
    }
}

} // namespace

bool CWorkspace::CopyTo(const std::string& newPath, bool keepLayout, bool* declined)
{
    if (declined)
        *declined = false;
    const fs::path newDirectory = fs::path(GetDirectoryPart(newPath)).lexically_normal();
    IWorkspaceHost& host = WorkspaceHost();

    // Every place is worked out before anything is copied, so that a missing file or a refused
    // place leaves the disk as it was.
    // No copy may land on a file of the workspace (the copy would edit the original) nor on a
    // file this copy gives another node (two nodes would share one file).
    std::set<std::string> taken;
    for (auto& node : m_nodes) {
        const std::string* source = node->DocumentPath();
        if (!source)
            continue;
        // A drive or UNC path from the field names nothing here: the file is missing.
        if (IsWindowsAbsolutePath(*source) || !RegularFileExists(*source))
            return false;
        taken.insert(PlaceKey(*source));
    }
    std::vector<PlannedCopy> plan;
    std::vector<std::string> outside;
    std::map<std::string, fs::path> copiedSources;
    for (auto& node : m_nodes) {
        const std::string* source = node->DocumentPath();
        if (!source)
            continue;
        // A file the workspace holds more than once keeps being one file in the copy.
        if (const auto again = copiedSources.find(PlaceKey(*source)); again != copiedSources.end()) {
            plan.push_back({node.get(), *source, again->second, true});
            continue;
        }
        const auto directory = TargetDirectory(*source, m_path, newDirectory, keepLayout);
        if (!directory)
            return false;
        const fs::path target = OwnTarget(*directory, GetFileNamePart(*source), taken);
        taken.insert(PlaceKey(target));
        copiedSources.emplace(PlaceKey(*source), target);
        if (!IsWithin(target, newDirectory))
            outside.push_back(target.string());
        plan.push_back({node.get(), *source, target, false});
    }
    // Stored folders may climb out of the workspace (field files hold "..\..\.."): the user sees
    // every file that would land outside the chosen folder and decides for all of them at once.
    if (!outside.empty()) {
        std::string question = "These files would be copied outside the folder of the new workspace:\n";
        for (const std::string& path : outside)
            question += "\n" + path;
        question += "\n\nWould you like to copy them there?";
        if (!host.AskYesNo(question)) {
            if (declined)
                *declined = true;
            return false;
        }
    }

    std::error_code ec;
    const fs::path realNewDirectory = fs::weakly_canonical(newDirectory, ec);
    for (const PlannedCopy& copy : plan) {
        const std::string target = copy.target.string();
        if (copy.again)
            continue;
        // A place inside the chosen folder must stay there once links are followed: a symbolic
        // link planted in the copy's folders never carries a file (or a new folder) out of it.
        if (IsWithin(copy.target, newDirectory) &&
            !IsWithin(fs::weakly_canonical(copy.target, ec), realNewDirectory))
            return false;
        fs::create_directories(copy.target.parent_path(), ec);
        if (ec)
            return false;
        if (fs::exists(copy.target, ec)) {
            // Another spelling of the source itself is refused: a copy must not replace its origin.
            if (fs::equivalent(copy.target, copy.source, ec))
                return false;
            if (!host.AskYesNo(target + " already exists.  Would you like to replace it?"))
                continue;
        }
        if (!CopyFileReplacing(copy.source, target))
            return false;
    }
    for (const PlannedCopy& copy : plan) {
        // A schema node is named after its file, so a copy under another name takes that name.
        if (GetFileNamePart(copy.source) != copy.target.filename().string() &&
            copy.node->m_name == GetFileNamePart(copy.source))
            copy.node->m_name = copy.target.filename().string();
        copy.node->SetDocumentPath(copy.target.string());
    }
    SetPathName(newPath);
    return true;
}
