#pragma once

#include <string>
#include <wx/string.h>

// The model keeps text as 8-bit Windows-1252 bytes; file paths on this system are UTF-8.
inline wxString ToWxText(const std::string& bytes)
{
    return wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
}

inline wxString PathToWx(const std::string& path)
{
    wxString s = wxString::FromUTF8(path.data(), path.size());
    return (s.empty() && !path.empty()) ? wxString::From8BitData(path.data(), path.size()) : s;
}

inline std::string PathFromWx(const wxString& path)
{
    wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
