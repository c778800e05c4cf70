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

bool IsPlainFileName(const std::string& fileName)
{
    if (fileName.empty() || fileName == "." || fileName == "..")
        return false;
    return fileName.find_first_of(std::string("\\/\0", 3)) == std::string::npos;
}

} // namespace workspacepaths
