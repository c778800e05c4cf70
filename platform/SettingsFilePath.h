#pragma once

#include <string>

// Where the user's settings file lives on Linux (the XDG config folder), shared by both programs:
// Bootmend reads the workbench's COM map from it.
std::string DefaultSettingsFilePath();
