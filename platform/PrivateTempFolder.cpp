#include "platform/PrivateTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>

const std::string& PrivateTempFolder()
{
    // mkdtemp makes the folder with mode 0700, so no other user can plant or read our files.
    static const std::string folder = [] {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "quillstone-XXXXXX").string();
        if (ec)
            pattern = "/tmp/quillstone-XXXXXX";
        return ::mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    return folder;
}

std::string PrivateTempPath(const std::string& name)
{
    const std::string& folder = PrivateTempFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}
