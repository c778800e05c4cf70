#pragma once

#include <string>

// The process's private temporary folder (mode 0700), made on first use under the system's
// temporary folder; the system's fixed file names are used inside it. Empty when none could be
// made.
const std::string& PrivateTempFolder();
// A fixed name inside the private folder.
std::string PrivateTempPath(const std::string& name);

// A subfolder of the private folder that one operation owns, so that two queued operations never
// share the system's fixed file names; it goes, with what is in it, when its owner goes.
class CPrivateTempSubfolder
{
public:
    // None until Create.
    CPrivateTempSubfolder() = default;
    CPrivateTempSubfolder(CPrivateTempSubfolder&& other) noexcept;
    CPrivateTempSubfolder& operator=(CPrivateTempSubfolder&& other) noexcept;
    CPrivateTempSubfolder(const CPrivateTempSubfolder&) = delete;
    CPrivateTempSubfolder& operator=(const CPrivateTempSubfolder&) = delete;
    ~CPrivateTempSubfolder();

    // Makes a fresh subfolder (dropping one made before); false when none could be made.
    bool Create();
    bool Valid() const { return !m_folder.empty(); }
    const std::string& Folder() const { return m_folder; }
    // A fixed name inside the subfolder; empty when there is none.
    std::string Path(const std::string& name) const;

private:
    void Remove();
    std::string m_folder;
};
