/*
 * Converts network values to 16-bit codes and back. The encoders all go through ScaleToCode and
 * differ in their full code and multiplier; the two that carry a flag OR it into bit 15, which the
 * 15-bit value codes leave clear.
 */
#include "simulation/NetworkCoding.h"

#include "platform/FloatToInt.h"

#include <cmath>

namespace network_coding {

uint16_t ScaleToCode(float x, float lo, float hi, uint16_t full, float multiplier)
{
    if (std::isnan(x) || std::isnan(lo) || std::isnan(hi))
        return 0;
    if (hi > lo) {
        if (x >= hi)
            return full;
        if (x <= lo)
            return 0;
    } else {
        // Reversed limits work too: with lo 100, hi 0 and x 25 the quotient is -75 / -100 = 0.75,
        // which EncodeAnalog turns into 49151.
        if (x >= lo)
            return 0;
        if (x <= hi)
            return full;
    }
    // Here x lies strictly between the limits. Single precision, as the controller computes it;
    // infinite limits make the quotient NaN, which FloatToInt turns into 0.
    const float scaled = (x - lo) / (hi - lo) * multiplier;
    const uint16_t code = FloatToUInt16(scaled);
    // Rounding can lift the quotient to 1.0, and the mixed multiplier of 32768 would then set bit
    // 15.
    return code > full ? full : code;
}

uint16_t EncodeAnalog(float x, float lo, float hi)
{
    return ScaleToCode(x, lo, hi, kFullAnalog, static_cast<float>(kFullAnalog));
}

// Midway between the limits this gives 16384, against 16383 from EncodeAMValue.
uint16_t EncodeMixedValue(float x, float lo, float hi)
{
    return ScaleToCode(x, lo, hi, kFullMixed, static_cast<float>(kFullMixed) + 1.0f);
}

uint16_t EncodeAMValue(float x, float minimum, float maximum)
{
    return ScaleToCode(x, minimum, maximum, kFullMixed, static_cast<float>(kFullMixed));
}

uint16_t EncodeMixed(float x, float lo, float hi, bool digitalOn)
{
    return static_cast<uint16_t>(EncodeMixedValue(x, lo, hi) | (digitalOn ? kDigitalBit : 0));
}

uint16_t EncodeAM(float x, float minimum, float maximum, bool manual)
{
    return static_cast<uint16_t>(EncodeAMValue(x, minimum, maximum) | (manual ? kDigitalBit : 0));
}

float DecodeAnalog(uint16_t code, float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(code) / static_cast<float>(kFullAnalog);
}

float DecodeMixedValue(uint16_t code, float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(code & kValueBits) / static_cast<float>(kFullMixed);
}

} // namespace network_coding
