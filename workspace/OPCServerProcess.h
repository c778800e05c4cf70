#pragma once

#include "comm/IOPCServerProcess.h"

#include <string>

class ISettingsStore;

// The local OPC server as this machine knows it. The class registration is kept in the settings
// group "Classes": "VX.OPC.1\CLSID" names the server's class id (a braced GUID) and
// "CLSID\<class id>\LocalServer32" its executable. A live server holds an exclusive lock on a
// per-user file in the runtime folder; the lock goes with the process, so a server that has
// exited is never taken for ready.
class COPCServerProcess : public IOPCServerProcess
{
public:
    static constexpr const char* kSection = "Classes";
    static constexpr const char* kProgId = "VX.OPC.1";
    static constexpr size_t kMaxClassIdBytes = 100;
    static constexpr size_t kMaxPathBytes = 260;

    explicit COPCServerProcess(const ISettingsStore& settings);

    // False for a missing or oversized value, a class id that is not a braced GUID, and an
    // executable that is not an absolute path to a regular file we may execute.
    bool FindOPCServerPath(std::string& path) override;
    std::string FailureReason() const override { return m_failureReason; }
    // Runs the file at path as one argument list {path}: no shell, the caller's environment,
    // standard input from /dev/null, no descriptor above 2 inherited. The child is reaped by a detached waiter, so shut-down never
    // waits for the server.
    bool LaunchProgram(const std::string& path) override;
    bool WaitForOPCServerReady(unsigned milliseconds, std::stop_token stop = {}) override;

    // The file whose lock says the server is ready; empty when the user has no runtime folder.
    static std::string ReadyLockPath();
    // Whether some process holds the ready lock now.
    static bool IsServerReady();
    static bool IsBracedGuid(const std::string& text);

private:
    const ISettingsStore& m_settings;
    std::string m_failureReason;
};
