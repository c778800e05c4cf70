#include "platform/ui/WxText.h"

#include <array>

namespace {
// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the C1 control of the same number, so that a stored name holding one is shown and
// can be chosen and written back byte for byte.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wxUniChar CharOfByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return wxUniChar(static_cast<unsigned>(kHighControls[byte - 0x80]));
    return wxUniChar(static_cast<unsigned>(byte));
}

// The byte of a character, or nothing when Windows-1252 has none for it.
std::optional<char> ByteOfChar(wxUniChar c)
{
    const auto code = static_cast<unsigned>(c.GetValue());
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == code)
            return static_cast<char>(0x80 + i);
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
    if (bytes && bytes->size() > kMaxTypedNameBytes)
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
