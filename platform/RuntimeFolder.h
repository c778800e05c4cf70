#pragma once

#include <string>

// The user's runtime folder: XDG_RUNTIME_DIR when it is a private folder of the user, else a
// folder of mode 0700 made under /tmp; empty when neither can be had. Lock files that tell other
// processes of the same user that an object is live (memory-pipe ends, the OPC server) go here.
std::string RuntimeFolder();

// A file of that name in the runtime folder; empty when no private folder is usable.
std::string RuntimeFilePath(const std::string& name);
