#pragma once

#include <string>

// The process's private temporary folder (mode 0700), made on first use under the system's
// temporary folder; the system's fixed file names are used inside it. Empty when none could be
// made.
const std::string& PrivateTempFolder();
// A fixed name inside the private folder.
std::string PrivateTempPath(const std::string& name);
