#pragma once

#include <optional>
#include <string>
#include <wx/string.h>

// The model keeps text as 8-bit Windows-1252 bytes; file paths on this system are UTF-8.
wxString ToWxText(const std::string& bytes);
// Characters that Windows-1252 cannot hold become '?', so that nothing the user typed is cut off.
std::string FromWxText(const wxString& text);
// The same conversion for texts that go into files and controllers as they are (passwords,
// schema properties): nothing when a character has no Windows-1252 byte, so that the caller can
// refuse the text rather than store a '?' the user never typed.
std::optional<std::string> FromWxTextExactly(const wxString& text);

// A name the user typed for a stored object (folder, network, node, signal): its bytes, or nothing
// when a character has no Windows-1252 byte or the name is longer than one archive string's short
// form holds.
inline constexpr size_t kMaxTypedNameBytes = 255;
std::optional<std::string> TypedName(const wxString& text);

wxString PathToWx(const std::string& path);
std::string PathFromWx(const wxString& path);
