/*
 * Names the nonzero results of the communication code, where 0 means success, so a failure can be
 * passed up unchanged and shown by its number. Each value selects a text, so changing one changes
 * what the user reads.
 */
#pragma once

// String-table ids that the packet protocol's procedures return.
namespace CommError {
inline constexpr int kInvalidPort = 28736;
inline constexpr int kCloseFailed = 28740;
inline constexpr int kPointToPointInit = 28747;
inline constexpr int kUnrecognizedMessage = 28748;
inline constexpr int kMessageError = 28749;
inline constexpr int kSendFailed = 28752;
inline constexpr int kTimeout = 28754;
inline constexpr int kNoRecord = 28755;
inline constexpr int kMultiDropInit = 28756;
inline constexpr int kBadSequence = 28757;
inline constexpr int kBadLength = 28758;
inline constexpr int kPortError = 28760;
inline constexpr int kPipeInit = 28764;
inline constexpr int kInvalidChannel = 28765;
inline constexpr int kStreamError = 28769;
inline constexpr int kInProgress = 28773;
inline constexpr int kChannelDisabled = 28778;
} // namespace CommError
