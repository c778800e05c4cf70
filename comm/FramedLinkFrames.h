#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The frames of the single-thread link. Both ends of the line (the link and the test peer) build
// and take them apart here, so that the two cannot drift apart.
namespace FramedLink {

inline constexpr size_t kFrameSize = 8;
inline constexpr size_t kChunkSize = 256;
inline constexpr uint8_t kCommandLead0 = 0xA8;
inline constexpr uint8_t kCommandLead1 = 0xB2;
inline constexpr uint8_t kReplyLead0 = 0xB2;
inline constexpr uint8_t kReplyLead1 = 0xA8;
inline constexpr uint8_t kAcknowledge = '\'';
inline constexpr uint8_t kChunkAckStatus = '(';
inline constexpr uint8_t kMessageAckStatus = 255;
inline constexpr uint8_t kOrdinaryValue = 1;
// The byte a controller answers the handshake with; a setting may override it.
inline constexpr uint8_t kDefaultHandshakeStatus = 0x5A;

namespace Command {
inline constexpr uint8_t ExportImage = 31;
inline constexpr uint8_t SendCalibration = 34;
inline constexpr uint8_t RetrieveCalibration = 35;
inline constexpr uint8_t Handshake = 38;
inline constexpr uint8_t Acknowledge = 39;
inline constexpr uint8_t GetVersion = 41;
inline constexpr uint8_t DownloadCode = 48;
inline constexpr uint8_t Restart = 49;
inline constexpr uint8_t SerialNumber = 50;
inline constexpr uint8_t EraseSchema = 52;
inline constexpr uint8_t HardwareInfo = 53;
inline constexpr uint8_t ReadAnalogInput = 54;
inline constexpr uint8_t SetAnalogOutput = 55;
inline constexpr uint8_t RetrieveSchema = 58;
inline constexpr uint8_t SendLayout = 59;
} // namespace Command

namespace Reply {
inline constexpr uint8_t Version = ')';
inline constexpr uint8_t SerialNumber = '2';
inline constexpr uint8_t HardwareInfo = '5';
inline constexpr uint8_t AnalogInput = '6';
inline constexpr uint8_t Schema = ':';
inline constexpr uint8_t Calibration = '#';
} // namespace Reply

inline constexpr uint8_t kRestartByte = '[';
inline constexpr uint8_t kExitToPromptByte = ']';

struct FrameFields
{
    uint8_t m_code = 0; // command or reply character
    int32_t m_length = 0;
    uint8_t m_value = 0; // value byte of a command, status of a reply
};

std::array<uint8_t, kFrameSize> EncodeCommandFrame(const FrameFields& fields);
std::array<uint8_t, kFrameSize> EncodeReplyFrame(const FrameFields& fields);
// Nothing when the lead bytes are wrong.
std::optional<FrameFields> DecodeCommandFrame(const uint8_t* frame);
std::optional<FrameFields> DecodeReplyFrame(const uint8_t* frame);

} // namespace FramedLink
