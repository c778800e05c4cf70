#pragma once

#include <stop_token>
#include <string>

// Finds, starts and awaits the local OPC server on this machine. The communication thread
// programs the server over a channel; before that it makes sure the server is up. The real
// implementation lives with the workspace's OPC-server configuration; tests fake it.
class IOPCServerProcess {
public:
    virtual ~IOPCServerProcess() = default;

    // The server executable registered for the ProgID "VX.OPC.1"; false when none is usable.
    virtual bool FindOPCServerPath(std::string& path) = 0;
    // Why the last FindOPCServerPath found nothing, as a sentence for the user; empty when it
    // gives no reason.
    virtual std::string FailureReason() const { return {}; }
    // Starts the executable as a new process without waiting for it; false when it did not start.
    virtual bool LaunchProgram(const std::string& path) = 0;
    // True once the server says it is ready; 0 ms only tests. Ends early (false) on stop.
    virtual bool WaitForOPCServerReady(unsigned milliseconds, std::stop_token stop = {}) = 0;
};
