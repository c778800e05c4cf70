#pragma once

#include <string>

// A command's prompt from the string table, kept as "fly-by text\ntool tip" under the command's
// own number: the status bar shows the fly-by text while the command's menu item or toolbar
// button is under the pointer, and a button shows the tool tip.
struct CommandPrompt
{
    std::string flyBy;
    std::string toolTip;

    // The prompt of a system command number; every entry of a recent list shares its list's
    // prompt. Commands without one give empty texts.
    static CommandPrompt ForCommand(int systemId);
};
