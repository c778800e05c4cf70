#pragma once

#include <cstdint>

// The 16-bit codes in which network values travel, shared by the publishing and the using blocks.
// Analog: 0..65535 over the 0 % and 100 % mappings. Mixed and A/M: 15 bits of value plus bit 15
// (the digital part, or manual mode). Digital: one bit, or 1/0 in the simulated table.
namespace network_coding {

inline constexpr uint16_t kFullAnalog = 65535;
inline constexpr uint16_t kFullMixed = 32767;
inline constexpr uint16_t kDigitalBit = 0x8000;
inline constexpr uint16_t kValueBits = 0x7FFF;

// The one conversion of a value to a code, in single precision. With hi above lo a value at or
// above hi gives full and one at or below lo gives 0; with hi at or below lo (equal limits
// included, which would divide by zero) a value at or above lo gives 0 and one at or below hi
// gives full; in between the truncated (x - lo) / (hi - lo) x multiplier, never above full. NaN
// (in the value or a limit) gives 0, infinities saturate.
uint16_t ScaleToCode(float x, float lo, float hi, uint16_t full, float multiplier);

// Analog signal, constant: 0..65535.
uint16_t EncodeAnalog(float x, float lo, float hi);
// The 15-bit value part of a mixed signal (bit 15 left clear; a value just below the top of the
// range stays at 32767 instead of reaching into the digital bit).
uint16_t EncodeMixedValue(float x, float lo, float hi);
// The 15-bit value of an A/M station or a remote A/M button's request (bit 15 left clear).
uint16_t EncodeAMValue(float x, float minimum, float maximum);
// A mixed signal: the value part plus bit 15 when the digital part is on.
uint16_t EncodeMixed(float x, float lo, float hi, bool digitalOn);
// An A/M station's publication: the value part plus bit 15 in manual.
uint16_t EncodeAM(float x, float minimum, float maximum, bool manual);

float DecodeAnalog(uint16_t code, float lo, float hi);
// Mixed and A/M: the value of bits 0-14.
float DecodeMixedValue(uint16_t code, float lo, float hi);
inline bool DigitalPart(uint16_t code)
{
    return (code & kDigitalBit) != 0;
}

} // namespace network_coding
