/*
 * Splits, joins and converts paths as text, with the separator and root length taken from a
 * PathStyle. MakeRelativePath and ResolveRelativePath form a pair: what the first writes for a
 * directory, the second reads back against the same base. Both expect directories without a
 * trailing separator. Only MakeAbsolutePath consults the system, for the current directory.
 */
#include "platform/PathHelpers.h"

#include <filesystem>

std::string GetFileNamePart(const std::string& path, PathStyle style)
{
    const size_t sep = path.find_last_of(style.m_separator);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Takes the last dot wherever it stands, so pass a bare file name: "a.b/c" would give "a". A
// hidden name such as ".cfg" gives an empty text.
std::string StripExtension(const std::string& text)
{
    const size_t dot = text.find_last_of('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

std::string GetDirectoryPart(const std::string& path, PathStyle style)
{
    const size_t sep = path.find_last_of(style.m_separator);
    // The separator is dropped too, so a file directly under the POSIX root gives an empty text.
    return sep == std::string::npos ? path : path.substr(0, sep);
}

std::string GetFileTitle(const std::string& path, PathStyle style)
{
    // The directory goes first, so that a dot in a folder name is not taken for the extension.
    return StripExtension(GetFileNamePart(path, style));
}

std::string MakeRelativePath(const std::string& from, const std::string& to, PathStyle style)
{
    const char sep = style.m_separator;
    if (from.empty() || to.empty() || from[0] != to[0])
        return to;
    if (from == to)
        return std::string(".") + sep;
    // Index of the last separator known to be shared; it starts at the one after the root.
    size_t common = style.m_rootLength;
    size_t a = from.find(sep, common + 1);
    size_t b = to.find(sep, common + 1);
    // Both next separators must stand at the same index with equal text before them, so only whole
    // folder names match: "/ab/x" and "/a/x" share just the root.
    while (a != std::string::npos && b != std::string::npos && a == b && from.compare(0, a, to, 0, b) == 0) {
        common = a;
        a = from.find(sep, a + 1);
        b = to.find(sep, b + 1);
    }
    // One step up leaves the last folder of from, and the loop adds one for each separator past
    // the common part. From "/a/b/c" to "/a/d" the common index is 2, giving "../../d".
    std::string result = std::string("..") + sep;
    for (size_t i = common + 1; i < from.size(); ++i)
        if (from[i] == sep)
            result += std::string("..") + sep;
    if (common + 1 <= to.size())
        result += to.substr(common + 1);
    return result;
}

std::string ResolveRelativePath(const std::string& base, const std::string& relative, PathStyle style)
{
    const char sep = style.m_separator;
    const std::string here = std::string(".") + sep;
    const std::string up = std::string("..") + sep;
    if (relative.empty() || relative[0] != '.')
        return relative;
    if (relative.compare(0, 2, here) == 0)
        return relative == here ? base : base + sep + relative.substr(2);
    if (relative.compare(0, 3, up) != 0)
        return base; // a form the writer never makes ("..x", "."): the base, so that it ends
    std::string result = base;
    size_t at = 0;
    // Each "../" removes one folder from the end: "/a/b/c" with "../../d" shrinks to "/a", then
    // gains "/d". The index never passes the text's end, so compare cannot throw.
    for (; relative.compare(at, 3, up) == 0; at += 3) {
        const size_t last = result.find_last_of(sep);
        if (last != std::string::npos)
            result.erase(last);
    }
    // What follows the climb is names, even one that starts with a dot (a hidden folder).
    if (at < relative.size())
        result += sep + relative.substr(at);
    return result;
}

std::string ConvertSeparators(const std::string& path, PathStyle from, PathStyle to)
{
    std::string result = path;
    for (char& c : result)
        if (c == from.m_separator)
            c = to.m_separator;
    return result;
}

bool IsWindowsAbsolutePath(const std::string& path)
{
    // A drive letter and colon are enough; no separator has to follow, so "C:plant" counts as
    // well.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return true;
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the current directory cannot be determined, the caller gets the path as it was given.
    if (error)
        return path;
    return absolute.lexically_normal().string();
}
