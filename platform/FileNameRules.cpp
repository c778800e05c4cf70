/*
 * Derives companion file names purely by editing the path text; no function here touches the disk.
 * The name-building functions locate the last path component with NameStart or ExtensionDot before
 * changing anything. An empty result means that no name could be formed, so a caller has to test
 * for it before opening a file.
 */
#include "platform/FileNameRules.h"

namespace {
// Index of the name component's first character.
size_t NameStart(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Index of the name component's last '.', or npos. A leading dot (hidden file) is no extension.
size_t ExtensionDot(const std::string& path)
{
    size_t start = NameStart(path);
    size_t dot = path.find_last_of('.');
    // Compared with the name's start, one test rejects both a hidden file's dot and a dot in a
    // folder: in "/a.b/plant" the dot is at 2 and the name starts at 5.
    if (dot == std::string::npos || dot <= start)
        return std::string::npos;
    return dot;
}
} // namespace

std::string RecoveryFileName(const std::string& path)
{
    if (path.empty() || NameStart(path) == path.size())
        return std::string();
    size_t dot = ExtensionDot(path);
    if (dot == std::string::npos)
        return path + ".$";
    std::string result = path;
    // A name that ends in its dot has no letter to replace, so "plant." becomes "plant.$".
    if (dot + 1 < result.size())
        result[dot + 1] = '$';
    else
        result += '$';
    return result;
}

std::string DocumentFileNameFromRecovery(const std::string& recoveryPath, char firstLetter)
{
    size_t dot = ExtensionDot(recoveryPath);
    if (dot == std::string::npos || dot + 1 >= recoveryPath.size() || recoveryPath[dot + 1] != '$')
        return std::string();
    std::string result = recoveryPath;
    result[dot + 1] = firstLetter;
    return result;
}

std::string BackupFileName(const std::string& path, const std::string& extension)
{
    return CompanionFileName(path, extension);
}

std::string CompanionFileName(const std::string& path, const std::string& extension)
{
    if (path.empty() || NameStart(path) == path.size())
        return std::string();
    size_t dot = ExtensionDot(path);
    std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    return stem + "." + extension;
}

bool IsWorkspaceFileName(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".qsw") == 0;
}
