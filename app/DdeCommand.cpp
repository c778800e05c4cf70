/*
 * Reads and writes the open command in one shared form: Parse picks the kind and leaves cutting
 * out the path to ParseOpen, and FormatOpen starts with the same prefix that ParseOpen requires.
 */
#include "app/DdeCommand.h"

namespace {
const std::string kOpenPrefix = "[open(\"";

DdeCommand ParseOpen(const std::string& command, DdeCommandKind kind)
{
    DdeCommand result;
    if (command.compare(0, kOpenPrefix.size(), kOpenPrefix) != 0)
        return result;
    size_t close = command.find('"', kOpenPrefix.size());
    if (close == std::string::npos || close == kOpenPrefix.size())
        return result;
    result.m_kind = kind;
    result.m_path = command.substr(kOpenPrefix.size(), close - kOpenPrefix.size());
    return result;
}
} // namespace

DdeCommand CDdeCommandParser::Parse(const std::string& command)
{
    if (command.find(".qsw") == std::string::npos) {
        // Documents: the framework's handler accepts only the exact open form.
        DdeCommand result = ParseOpen(command, DdeCommandKind::OpenDocument);
        // For [open("a.txt")] the prefix takes 7 characters and the path 5, so the text from index
        // 12 on must be exactly ")] with nothing after it.
        if (result.m_kind == DdeCommandKind::OpenDocument &&
            command.compare(kOpenPrefix.size() + result.m_path.size(), std::string::npos, "\")]") != 0)
            return DdeCommand{};
        return result;
    }
    return ParseOpen(command, DdeCommandKind::OpenWorkspace);
}

std::string CDdeCommandParser::FormatOpen(const std::string& path)
{
    if (path.empty())
        return std::string();
    // ParseOpen ends the path at the first quote, so a quote inside it would cut it short.
    for (unsigned char c : path)
        if (c == '"' || c < 0x20 || c == 0x7F)
            return std::string();
    return kOpenPrefix + path + "\")]";
}
