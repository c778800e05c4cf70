/*
 * Builds the settings file's path from XDG_CONFIG_HOME if that is absolute, else from HOME, else
 * under /tmp, without creating anything.
 */
#include "platform/SettingsFilePath.h"

#include <cstdlib>

std::string DefaultSettingsFilePath()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return base + "/Vorlimant Automation/Quillstone.conf";
}
