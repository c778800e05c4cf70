/*
 * Builds the names of a pipe's objects: base "X", number 3 and user 1000 give "X3.1000", and
 * "/X3.1000" for shared memory.
 */
#include "comm/PipeNames.h"

#include "platform/RuntimeFolder.h"

#include <unistd.h>

namespace PipeNames {

std::string UserObjectName(const char* base, int number)
{
    return std::string(base) + std::to_string(number) + "." + std::to_string(getuid());
}

std::string SharedMemoryName(const char* base, int number)
{
    return "/" + UserObjectName(base, number);
}

std::string LockFilePath(const std::string& name)
{
    return RuntimeFilePath(name);
}

} // namespace PipeNames
