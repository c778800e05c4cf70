#pragma once

#include <stop_token>

class IOPCServerProcess;

// Makes sure the local OPC server is up before it is programmed: 0 when it already was or came
// up in time; 28776 when no server is registered (nothing is started); 28777 when it could not
// be started or did not say it was ready within the time.
constexpr unsigned kOPCServerReadyTimeoutMs = 10000;
constexpr int kNoOPCServer = 28776;
constexpr int kOPCServerDidNotStart = 28777;

int EnsureOPCServerRunning(IOPCServerProcess& process, std::stop_token stop = {},
                           unsigned readyTimeoutMs = kOPCServerReadyTimeoutMs);
