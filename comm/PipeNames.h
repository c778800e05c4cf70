#pragma once

#include <string>

// The names of a memory pipe's objects: the system's base texts with the pipe number appended
// ("%s%d"), and the user id after a dot, so that two users of one machine never share a pipe.
namespace PipeNames {

inline constexpr const char* kMasterInitialized = "Vorlimant Automation Master Pipe Initialized";
inline constexpr const char* kSlaveInitialized = "Vorlimant Automation Slave Pipe Initialized";
inline constexpr const char* kMasterBlock = "Vorlimant Automation Master Memory Pipe";
inline constexpr const char* kSlaveBlock = "Vorlimant Automation Slave Memory Pipe";
inline constexpr const char* kMasterMutex = "Vorlimant Automation Master Pipe Mutex";
inline constexpr const char* kSlaveMutex = "Vorlimant Automation Slave Pipe Mutex";

// "<base><number>.<uid>"
std::string UserObjectName(const char* base, int number);
// The POSIX shared-memory name of an object: a slash and the user object name.
std::string SharedMemoryName(const char* base, int number);
// A lock file of the user's own in the runtime folder; empty when no private folder is usable.
std::string LockFilePath(const std::string& name);

} // namespace PipeNames
