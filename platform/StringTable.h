#pragma once

#include <string>

// Texts of the string table by id. The ids double as result codes between subsystems and,
// for schema objects, as their type codes. Texts are 8-bit (Windows-1252) bytes.
// Returns an empty string for an id that has no text.
std::string LoadStringById(int id);
bool HasStringId(int id);

// Formats a table text that holds one %d (the schema header, for example).
std::string FormatStringById(int id, long long value);
