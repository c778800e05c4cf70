#pragma once

#include <string>
#include <wx/string.h>

// The model keeps text as 8-bit Windows-1252 bytes; file paths on this system are UTF-8.
wxString ToWxText(const std::string& bytes);
// Characters that Windows-1252 cannot hold become '?', so that nothing the user typed is cut off.
std::string FromWxText(const wxString& text);

wxString PathToWx(const std::string& path);
std::string PathFromWx(const wxString& path);
