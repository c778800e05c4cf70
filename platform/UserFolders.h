#pragma once

#include <functional>
#include <string>

// The user's documents folder, where documents, calibration results and file dialogs start:
// the XDG documents folder when the user's folder settings name one that exists, else home.
// Never the working directory, which is wherever the program happened to be started.
class CUserFolders
{
public:
    // From the home folder, the text of "user-dirs.dirs" (empty when there is none) and a test
    // for folders, so that the choice is tested without touching the real home.
    static std::string ResolveDocuments(const std::string& home, const std::string& userDirsText,
                                        const std::function<bool(const std::string&)>& isFolder);
    // The same from the process environment and file system ("/" when even HOME is unset).
    static std::string Documents();
};
