#pragma once

#include <map>
#include <string>

// The user guide's files, file name to content (HTML pages and the operators' SVG pictures), made
// from the registered operator types and their own tables (names, texts, pins, properties and
// their limits, help ids) and art. The operators must be registered first.
std::map<std::string, std::string> BuildHelpGuide();

// Writes the guide's pages into folder (made when missing). Empty on success, else why not.
std::string WriteHelpGuide(const std::string& folder);
