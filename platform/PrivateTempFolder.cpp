/*
 * Provides one private temporary folder per process and subfolders for single jobs inside it.
 * PrivateTempFolder creates the process folder at first use, and CPrivateTempSubfolder::Create
 * makes its own folder beneath it. A subfolder object owns its folder: moving hands it over, and
 * destruction deletes it with its contents. Failure shows as an empty path throughout.
 */
#include "platform/PrivateTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <utility>

// The static initialiser runs once, so a failed creation is remembered too and later calls return
// the same empty text.
const std::string& PrivateTempFolder()
{
    // mkdtemp makes the folder with mode 0700, so no other user can plant or read our files.
    static const std::string folder = [] {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "quillstone-XXXXXX").string();
        if (ec)
            pattern = "/tmp/quillstone-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so pattern holds the real path
        // afterwards.
        return ::mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    return folder;
}

std::string PrivateTempPath(const std::string& name)
{
    const std::string& folder = PrivateTempFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

bool CPrivateTempSubfolder::Create()
{
    // An object holds at most one folder, so a repeated Create deletes the earlier one with its
    // files.
    Remove();
    const std::string& folder = PrivateTempFolder();
    if (folder.empty())
        return false;
    std::string pattern = folder + "/job-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_folder = std::move(pattern);
    return Valid();
}

// The exchange leaves the source empty, so its destructor does not delete the folder that now
// belongs here.
CPrivateTempSubfolder::CPrivateTempSubfolder(CPrivateTempSubfolder&& other) noexcept
    : m_folder(std::exchange(other.m_folder, std::string()))
{
}

CPrivateTempSubfolder& CPrivateTempSubfolder::operator=(CPrivateTempSubfolder&& other) noexcept
{
    if (this != &other) {
        Remove();
        m_folder = std::exchange(other.m_folder, std::string());
    }
    return *this;
}

CPrivateTempSubfolder::~CPrivateTempSubfolder()
{
    Remove();
}

std::string CPrivateTempSubfolder::Path(const std::string& name) const
{
    return m_folder.empty() ? std::string() : m_folder + "/" + name;
}

void CPrivateTempSubfolder::Remove()
{
    if (m_folder.empty())
        return;
    // Deletion errors are dropped because this runs in the destructor and in noexcept assignment,
    // where an exception would end the program.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    m_folder.clear();
}
