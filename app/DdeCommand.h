#pragma once

#include <string>

enum class DdeCommandKind
{
    OpenWorkspace,
    OpenDocument,
    Refused,
};

struct DdeCommand
{
    DdeCommandKind m_kind = DdeCommandKind::Refused;
    std::string m_path;
};

// The desktop's open command, "[open("path")]", as a second start of the program hands it to
// the running one. A command naming ".qsw" (case-sensitive search) opens a workspace; any other
// open command opens a document. Everything else (print commands, other forms) is refused.
class CDdeCommandParser
{
public:
    static DdeCommand Parse(const std::string& command);
    // The command for path, or empty when path cannot be carried (a double quote, a control
    // character or an empty path).
    static std::string FormatOpen(const std::string& path);
};
