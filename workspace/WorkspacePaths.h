#pragma once

#include "platform/PathHelpers.h"

#include <string>

// How the workspace file spells the place of a schema or HMI file: its directory relative to
// the workspace's own, always with backslashes, and its bare file name. Stored text is outside
// input: a name that could climb or change folders is refused by the reader.
namespace workspacepaths {

// The style a path is written in: Windows for a drive or UNC path read from the field (it names
// no place here and is kept as it was), the native style otherwise.
PathStyle StyleOf(const std::string& path);

// The directory as the file stores it, seen from the workspace directory.
std::string StoredDirectory(const std::string& workspaceDirectory, const std::string& fileDirectory);

// The full path that a stored directory and file name name, seen from the workspace directory.
std::string PathFromStored(const std::string& workspaceDirectory, const std::string& storedDirectory,
                           const std::string& fileName);

// A stored directory must be of a form the writer makes: a drive or UNC directory, an absolute
// one ("\\" and names), ".\\" or "..\\" repeated, then names. A name is never empty, "." or
// ".." and holds no '/' or NUL, so that nothing but the leading part climbs.
bool IsWellFormedStoredDirectory(const std::string& directory);

// A stored file name must be one name: not empty, "." or "..", and without '\\', '/' or NUL.
bool IsPlainFileName(const std::string& fileName);

} // namespace workspacepaths
