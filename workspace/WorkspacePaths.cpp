#include "workspace/WorkspacePaths.h"

namespace workspacepaths {

PathStyle StyleOf(const std::string& path)
{
    return IsWindowsAbsolutePath(path) ? PathStyle::Windows() : PathStyle::Native();
}

std::string StoredDirectory(const std::string& workspaceDirectory, const std::string& fileDirectory)
{
    const PathStyle style = StyleOf(fileDirectory);
    if (style.m_separator != PathStyle::Native().m_separator)
        return fileDirectory;
    const std::string relative = MakeRelativePath(workspaceDirectory, fileDirectory);
    return ConvertSeparators(relative, PathStyle::Native(), PathStyle::Windows());
}

std::string PathFromStored(const std::string& workspaceDirectory, const std::string& storedDirectory,
                           const std::string& fileName)
{
    // A drive or UNC directory stays as it is: it is never taken relative to the current
    // directory, so the node counts as missing and the user is asked where the file went.
    if (IsWindowsAbsolutePath(storedDirectory))
        return storedDirectory + '\\' + fileName;
    const std::string native = ConvertSeparators(storedDirectory, PathStyle::Windows(), PathStyle::Native());
    return ResolveRelativePath(workspaceDirectory, native) + PathStyle::Native().m_separator + fileName;
}

namespace {
// Names separated by backslashes, each a plain name; an empty text is no names.
bool ArePlainNames(const std::string& text)
{
    if (text.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\\', start);
        if (!IsPlainFileName(text.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}
} // namespace

bool IsWellFormedStoredDirectory(const std::string& directory)
{
    if (IsWindowsAbsolutePath(directory) || directory.empty())
        return true;
    if (directory[0] == '\\')
        return ArePlainNames(directory.substr(1));
    if (directory.compare(0, 2, ".\\") == 0)
        return ArePlainNames(directory.substr(2));
    size_t at = 0;
    while (directory.compare(at, 3, "..\\") == 0)
        at += 3;
    return at > 0 && ArePlainNames(directory.substr(at));
}

bool IsPlainFileName(const std::string& fileName)
{
    if (fileName.empty() || fileName == "." || fileName == "..")
        return false;
    return fileName.find_first_of(std::string("\\/\0", 3)) == std::string::npos;
}

} // namespace workspacepaths
