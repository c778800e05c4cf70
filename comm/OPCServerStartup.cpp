/*
 * Starts the OPC server only when a zero-wait check finds it not ready, then waits for it; a
 * failed wait does not undo the launch.
 */
#include "comm/OPCServerStartup.h"

#include "comm/IOPCServerProcess.h"

#include <string>

int EnsureOPCServerRunning(IOPCServerProcess& process, std::stop_token stop, unsigned readyTimeoutMs)
{
    if (process.WaitForOPCServerReady(0, stop))
        return 0;
    std::string path;
    if (!process.FindOPCServerPath(path))
        return kNoOPCServer;
    if (!process.LaunchProgram(path) || !process.WaitForOPCServerReady(readyTimeoutMs, stop))
        return kOPCServerDidNotStart;
    return 0;
}
