// Feeds text to the open-command parser as the single-instance socket receives it from a second
// start (or from anything else that can reach the socket). Every command must parse without a
// crash, and an open command the program formats must parse back to the same path and kind.
#include "app/DdeCommand.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DdeCommand command = CDdeCommandParser::Parse(text);
    if (command.m_kind != DdeCommandKind::Refused && command.m_path.empty())
        std::abort(); // an open command always names something
    if (command.m_kind != DdeCommandKind::Refused && command.m_path.find('"') != std::string::npos)
        std::abort(); // the path ends at the first double quote
    if (command.m_kind == DdeCommandKind::OpenDocument && "[open(\"" + command.m_path + "\")]" != text)
        std::abort(); // a document is opened only by the exact open form

    // The received text taken as a path: what the sender formats must reach the listener intact.
    const std::string formatted = CDdeCommandParser::FormatOpen(text);
    if (!formatted.empty()) {
        const DdeCommand back = CDdeCommandParser::Parse(formatted);
        const DdeCommandKind expected = text.find(".qsw") == std::string::npos
                                            ? DdeCommandKind::OpenDocument
                                            : DdeCommandKind::OpenWorkspace;
        if (back.m_kind != expected || back.m_path != text)
            std::abort();
    }
    return 0;
}
