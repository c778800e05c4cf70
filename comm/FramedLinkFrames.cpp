/*
 * Packs and unpacks the link's eight-byte frames: two lead bytes, a code, a four-byte length with
 * the lowest byte first, and a value. Commands and replies share one layout and differ in their
 * lead bytes, which the public functions pass to Encode and Decode.
 */
#include "comm/FramedLinkFrames.h"

namespace FramedLink {
namespace {

std::array<uint8_t, kFrameSize> Encode(uint8_t lead0, uint8_t lead1, const FrameFields& fields)
{
    // Converted to unsigned for the shifts; a length of 256 travels as 0, 1, 0, 0, and a negative
    // one survives the round trip.
    const auto length = static_cast<uint32_t>(fields.m_length);
    return {lead0,
            lead1,
            fields.m_code,
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24),
            fields.m_value};
}

std::optional<FrameFields> Decode(uint8_t lead0, uint8_t lead1, const uint8_t* frame)
{
    // The caller must supply kFrameSize readable bytes, as only the lead bytes are checked here.
    if (frame[0] != lead0 || frame[1] != lead1)
        return std::nullopt;
    const uint32_t length =
        uint32_t{frame[3]} | uint32_t{frame[4]} << 8 | uint32_t{frame[5]} << 16 | uint32_t{frame[6]} << 24;
    return FrameFields{frame[2], static_cast<int32_t>(length), frame[7]};
}

} // namespace

std::array<uint8_t, kFrameSize> EncodeCommandFrame(const FrameFields& fields)
{
    return Encode(kCommandLead0, kCommandLead1, fields);
}

std::array<uint8_t, kFrameSize> EncodeReplyFrame(const FrameFields& fields)
{
    return Encode(kReplyLead0, kReplyLead1, fields);
}

std::optional<FrameFields> DecodeCommandFrame(const uint8_t* frame)
{
    return Decode(kCommandLead0, kCommandLead1, frame);
}

std::optional<FrameFields> DecodeReplyFrame(const uint8_t* frame)
{
    return Decode(kReplyLead0, kReplyLead1, frame);
}

} // namespace FramedLink
