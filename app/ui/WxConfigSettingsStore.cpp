/*
 * Keeps settings as text entries of a wxFileConfig, integers included. The constructor settles the
 * path and opens the file; reads, writes and deletes then take m_lock and address an entry through
 * Key. Changes stay in memory until Flush or the destructor writes them out.
 */
#include "app/ui/WxConfigSettingsStore.h"

#include "platform/SettingsFilePath.h"
#include "platform/ui/WxText.h"

#include <cstdlib>
#include <wx/fileconf.h>
#include <wx/filename.h>

namespace {
// The leading slash makes the key absolute, whatever the config's current group: "window" and "x"
// give /window/x.
wxString Key(const std::string& section, const std::string& name)
{
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(name);
}

} // namespace

std::string CWxConfigSettingsStore::DefaultFilePath()
{
    return DefaultSettingsFilePath();
}

CWxConfigSettingsStore::CWxConfigSettingsStore(const std::string& filePath)
{
    std::string path = filePath.empty() ? DefaultFilePath() : filePath;
    wxFileName name(PathToWx(path));
    // Missing folders, parents included, are made before the file is opened; 0700 leaves them to
    // the user alone.
    if (!name.DirExists())
        wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL);
    m_config = std::make_unique<wxFileConfig>("Quillstone", "Vorlimant Automation", name.GetFullPath(),
                                              wxString(), wxCONFIG_USE_LOCAL_FILE);
    // With expansion on, a stored $HOME would be read back as the variable's value.
    m_config->SetExpandEnvVars(false);
}

CWxConfigSettingsStore::~CWxConfigSettingsStore()
{
    Flush();
}

std::optional<long long> CWxConfigSettingsStore::ReadInt(const std::string& section,
                                                         const std::string& name) const
{
    std::lock_guard lock(m_lock);
    wxString text;
    if (!m_config->Read(Key(section, name), &text))
        return std::nullopt;
    long long value = 0;
    // The whole text must be a number in range: 12x reads as absent, like a missing entry.
    if (!text.ToLongLong(&value))
        return std::nullopt;
    return value;
}

std::optional<std::string> CWxConfigSettingsStore::ReadString(const std::string& section,
                                                              const std::string& name) const
{
    std::lock_guard lock(m_lock);
    wxString text;
    if (!m_config->Read(Key(section, name), &text))
        return std::nullopt;
    return PathFromWx(text);
}

void CWxConfigSettingsStore::WriteInt(const std::string& section, const std::string& name, long long value)
{
    std::lock_guard lock(m_lock);
    m_config->Write(Key(section, name), wxString::Format("%lld", value));
}

void CWxConfigSettingsStore::WriteString(const std::string& section, const std::string& name,
                                         const std::string& value)
{
    std::lock_guard lock(m_lock);
    m_config->Write(Key(section, name), PathToWx(value));
}

void CWxConfigSettingsStore::DeleteValue(const std::string& section, const std::string& name)
{
    std::lock_guard lock(m_lock);
    // false keeps the group even when its last entry goes.
    m_config->DeleteEntry(Key(section, name), false);
}

void CWxConfigSettingsStore::Flush()
{
    // The mutex is not recursive, so no method may call Flush while holding it.
    std::lock_guard lock(m_lock);
    if (m_config)
        m_config->Flush();
}
