#pragma once

#include "platform/MillisecondClock.h"

#include <cstdint>

// Arithmetic the controller blocks share: their time constants are in minutes, their gains have
// a floor, and their outputs a range.
namespace exec_control {

inline constexpr float kMsPerMinute = 60000.0f;
inline constexpr float kMinimumGain = 0.001f;
inline constexpr float kMinimumTimeConstant = 0.001f;

// The scan interval in minutes, as a floating quotient: a whole-number quotient would be 0 for
// every scan shorter than a minute, and the bumpless formulas divide by it.
inline float MinutesBetween(uint32_t nowMs, uint32_t thenMs)
{
    return static_cast<float>(ElapsedMs(nowMs, thenMs)) / kMsPerMinute;
}

// Starts a scan of a block that keeps its last scan time: false for a scan at that same time
// (nothing changes); otherwise the interval in minutes, and the time moves to now.
inline bool StartScan(uint32_t nowMs, uint32_t& lastStepMs, float& dtMinutes)
{
    if (nowMs == lastStepMs)
        return false;
    dtMinutes = MinutesBetween(nowMs, lastStepMs);
    lastStepMs = nowMs;
    return true;
}

// The control error: PV - SP for direct action, SP - PV for reverse action.
inline float ControlError(bool directActing, float setPoint, float processValue)
{
    return directActing ? processValue - setPoint : setPoint - processValue;
}

// The gain the formulas use: the input when it is at least 0.001, else 0.001.
inline float EffectiveGain(float gain)
{
    return gain >= kMinimumGain ? gain : kMinimumGain;
}

// Above the maximum gives the maximum, below the minimum the minimum (checked in that order).
inline float ClampOutput(float value, float minimum, float maximum)
{
    if (value > maximum)
        return maximum;
    if (value < minimum)
        return minimum;
    return value;
}

} // namespace exec_control
