#pragma once

#include <string>

// How a path is spelt: its separator and how many characters name the root before the first
// separator ("C:" on Windows, nothing on POSIX, where every absolute path starts with '/').
// Directories are held without a trailing separator in both styles.
struct PathStyle
{
    char m_separator;
    size_t m_rootLength;

    static PathStyle Windows() { return PathStyle{'\\', 2}; }
    static PathStyle Posix() { return PathStyle{'/', 0}; }
    static PathStyle Native() { return Posix(); }
};

// The text after the last separator; the whole text when it holds none.
std::string GetFileNamePart(const std::string& path, PathStyle style = PathStyle::Native());
// The text before the last '.'; the whole text when it holds none.
std::string StripExtension(const std::string& text);
// The text before the last separator; the whole text when it holds none.
std::string GetDirectoryPart(const std::string& path, PathStyle style = PathStyle::Native());
// File name without directory and extension.
std::string GetFileTitle(const std::string& path, PathStyle style = PathStyle::Native());

// The relative directory that leads from one directory to another ("." and the separator when
// they are equal), or the second unchanged when their first characters differ (another drive).
std::string MakeRelativePath(const std::string& from, const std::string& to,
                             PathStyle style = PathStyle::Native());
// The directory a relative one names seen from base; a directory not beginning with '.' comes
// back unchanged.
std::string ResolveRelativePath(const std::string& base, const std::string& relative,
                                PathStyle style = PathStyle::Native());

// The path made absolute against the current directory and spelt without "." and ".." parts; no
// symbolic link is followed. Empty stays empty.
std::string MakeAbsolutePath(const std::string& path);

// Swaps every separator of one style for the other's.
std::string ConvertSeparators(const std::string& path, PathStyle from, PathStyle to);
// True for a Windows absolute form that has no meaning here: a drive ("C:...") or a UNC name.
bool IsWindowsAbsolutePath(const std::string& path);
