#pragma once

// Results of the single-thread link: 0 or a string-table id.
namespace LinkResult {
inline constexpr int Ok = 0;
// A silent failure: the user has been told already (the loop-time warning).
inline constexpr int LoopTimeTooShort = 1;
inline constexpr int LinkFailure = 80;
inline constexpr int FileCorrupted = 28682;
inline constexpr int RefusedByController = 28684;
inline constexpr int InvalidPassword = 28685;
inline constexpr int InvalidPort = 28736;
inline constexpr int IncompatibleExecutionCode = 28737;
inline constexpr int UpdateCodeVersion = 28738;
inline constexpr int IncompatibleControlCodeVersion = 28739;
inline constexpr int CouldNotClosePort = 28740;
inline constexpr int SchemaDownloaded = 28741;
inline constexpr int CalibrationImported = 28743;
inline constexpr int ControllerRestarting = 28744;
inline constexpr int ControllerAtPrompt = 28745;
inline constexpr int CouldNotOpenPort = 28747;
inline constexpr int MessageError = 28749;
inline constexpr int CouldNotSend = 28752;
inline constexpr int Timeout = 28754;
inline constexpr int ChannelBusy = 28765;
inline constexpr int UserAbort = 28772;
inline constexpr int UsesPacketProtocol = 28784;
inline constexpr int RestartToApply = 29456;
inline constexpr int AskRestartToApply = 29457;
} // namespace LinkResult
