/*
 * Loads a command's string and splits it at the first newline into the status-bar text and the
 * tool tip.
 */
#include "app/CommandPrompt.h"

#include "platform/StringTable.h"
#include "res/CommandIds.h"

CommandPrompt CommandPrompt::ForCommand(int systemId)
{
    int id = systemId;
    if (id >= cmd::RecentFileFirst && id <= cmd::RecentFileLast)
        id = cmd::RecentFileFirst;
    else if (id >= cmd::RecentWorkspaceFirst && id <= cmd::RecentWorkspaceLast)
        id = cmd::RecentWorkspaceFirst;
    const std::string text = LoadStringById(id);
    const auto split = text.find('\n');
    // Without a newline the whole text is the fly-by text and the tool tip stays empty.
    if (split == std::string::npos)
        return CommandPrompt{text, std::string()};
    return CommandPrompt{text.substr(0, split), text.substr(split + 1)};
}
