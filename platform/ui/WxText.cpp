#include "platform/ui/WxText.h"

#include <wx/strconv.h>

namespace {
const wxCSConv& Cp1252()
{
    static const wxCSConv conv(wxFONTENCODING_CP1252);
    return conv;
}
} // namespace

wxString ToWxText(const std::string& bytes)
{
    return wxString(bytes.data(), Cp1252(), bytes.size());
}

std::string FromWxText(const wxString& text)
{
    const wxCharBuffer buffer = text.mb_str(Cp1252());
    if (buffer.data() != nullptr && (buffer.length() > 0 || text.empty()))
        return std::string(buffer.data(), buffer.length());
    // The whole conversion fails on one character outside the code page: convert one by one.
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const wxCharBuffer one = wxString(c).mb_str(Cp1252());
        out += one.data() != nullptr && one.length() == 1 ? one.data()[0] : '?';
    }
    return out;
}

std::optional<std::string> FromWxTextExactly(const wxString& text)
{
    std::string bytes = FromWxText(text);
    // A character without a byte came back as '?': compare with the text it gives again.
    if (ToWxText(bytes) != text)
        return std::nullopt;
    return bytes;
}

wxString PathToWx(const std::string& path)
{
    wxString s = wxString::FromUTF8(path.data(), path.size());
    return (s.empty() && !path.empty()) ? wxString::From8BitData(path.data(), path.size()) : s;
}

std::string PathFromWx(const wxString& path)
{
    wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
