/*
 * Converts text between wxString and the program's Windows-1252 bytes, and file paths between
 * wxString and UTF-8. Both text readers go through one character-to-byte helper and differ in
 * handling a miss; the typed-name check builds on the strict one.
 */
#include "platform/ui/WxText.h"

#include "platform/Windows1252.h"

namespace {
wxUniChar CharOfByte(unsigned char byte)
{
    return wxUniChar(static_cast<unsigned>(CodePointOfWindows1252(byte)));
}

// The byte of a character, or nothing when Windows-1252 has none for it.
std::optional<char> ByteOfChar(wxUniChar c)
{
    const auto code = static_cast<unsigned>(c.GetValue());
    // These codes equal their bytes, so U+00E9 becomes 0xE9 without a search.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // Only these 32 bytes need the table searched backwards; the euro sign, U+20AC, comes out as
    // 0x80.
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte)
        if (CodePointOfWindows1252(static_cast<unsigned char>(byte)) == code)
            return static_cast<char>(byte);
    return std::nullopt;
}
} // namespace

wxString ToWxText(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text += CharOfByte(static_cast<unsigned char>(byte));
    return text;
}

std::string FromWxText(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text)
        out += ByteOfChar(c).value_or('?');
    return out;
}

std::optional<std::string> FromWxTextExactly(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const std::optional<char> byte = ByteOfChar(c);
        if (!byte)
            return std::nullopt;
        out += *byte;
    }
    return out;
}

std::optional<std::string> TypedName(const wxString& text)
{
    std::optional<std::string> bytes = FromWxTextExactly(text);
    // An empty text passes as an empty string; 255 bytes pass, 256 do not.
    if (bytes && bytes->size() > kMaxTypedNameBytes)
        return std::nullopt;
    return bytes;
}

wxString PathToWx(const std::string& path)
{
    wxString s = wxString::FromUTF8(path.data(), path.size());
    // Invalid UTF-8 converts to an empty string, so then each byte becomes one character.
    return (s.empty() && !path.empty()) ? wxString::From8BitData(path.data(), path.size()) : s;
}

std::string PathFromWx(const wxString& path)
{
    wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
