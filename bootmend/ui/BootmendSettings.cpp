/*
 * Reads settings as "/section/name" from one wxFileConfig shared by all CBootmendSettings objects.
 * A missing key gives no value, so a caller can tell it from a stored 0 or empty text.
 */
#include "bootmend/ui/BootmendSettings.h"

#include "platform/SettingsFilePath.h"

#include <wx/fileconf.h>

namespace {

// Opened read only in effect: nothing is ever written or flushed back.
wxFileConfig& Config()
{
    // Opened on first use and kept until exit; changes made to the file after that are not seen.
    static wxFileConfig config("Quillstone", "Vorlimant Automation",
                               wxString::FromUTF8(DefaultSettingsFilePath()), wxString(),
                               wxCONFIG_USE_LOCAL_FILE);
    return config;
}

wxString Key(const std::string& section, const std::string& name)
{
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(name);
}

} // namespace

std::optional<long long> CBootmendSettings::ReadInt(const std::string& section, const std::string& name) const
{
    long value = 0;
    // Text that is not a whole number counts as missing too.
    if (!Config().Read(Key(section, name), &value))
        return std::nullopt;
    return value;
}

std::optional<std::string> CBootmendSettings::ReadString(const std::string& section,
                                                         const std::string& name) const
{
    wxString value;
    if (!Config().Read(Key(section, name), &value))
        return std::nullopt;
    return std::string(value.utf8_str());
}
