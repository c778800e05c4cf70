#pragma once

#include <map>
#include <string>

// The user guide's pages, file name to HTML, made from the registered operator types and their
// own tables (names, texts, pins, properties, help ids). The operators must be registered first.
std::map<std::string, std::string> BuildHelpGuide();

// Writes the guide's pages into folder (made when missing). Empty on success, else why not.
std::string WriteHelpGuide(const std::string& folder);
