/*
 * Plays a curve of straight segments against elapsed time, and passes input 0 through while the
 * run input is off. StartProfile turns the optional start value into a start stamp that lies in
 * the past, and Step derives the profile time from that stamp. Reset must follow any change of the
 * points, because it finds the extremes that OffsetForValue needs. Output 1 also serves as the
 * finished latch: once it is on, Step leaves both outputs alone until run goes off.
 */
#include "simulation/ExecRampProfile.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/MillisecondClock.h"

#include <algorithm>

namespace {
constexpr uint16_t kStartInputFrom = 180;
constexpr uint16_t kStartInputProducerLimit = 197;

int64_t SecondsToMs(float seconds)
{
    // Each conversion fits 32 bits; the wider result lets OffsetForValue add two of them without
    // overflow.
    return FloatToInt32(seconds * 1000.0f);
}
} // namespace

void CExecRampProfile::SetPoint(size_t index, float t, float y)
{
    if (index >= kPoints)
        return;
    m_pointT[index] = t;
    m_pointY[index] = y;
}

void CExecRampProfile::Reset(uint32_t nowMs)
{
    m_running = IsOn(In(1));
    SetOut(1, 0.0f);
    m_minY = m_maxY = m_pointY[0];
    m_minIndex = m_maxIndex = 0;
    for (size_t i = 1; i < kPoints; ++i) {
        // Strict comparisons keep the earliest of several equal extremes.
        if (m_pointY[i] < m_minY) {
            m_minIndex = i;
            m_minY = m_pointY[i];
        }
        if (m_pointY[i] > m_maxY) {
            m_maxIndex = i;
            m_maxY = m_pointY[i];
        }
    }
    // Comes after the search for the extremes, which it may use, and before Step, which does not
    // start the profile itself when m_running is already set.
    StartProfile(nowMs);
    Step(nowMs);
}

int64_t CExecRampProfile::OffsetForValue(float v) const
{
    int64_t offset = 0;
    for (size_t i = 0; i + 1 < kPoints; ++i) {
        const float y0 = m_pointY[i];
        const float y1 = m_pointY[i + 1];
        const bool holds = y0 <= y1 ? (y0 <= v && v <= y1) : (y1 <= v && v <= y0);
        if (!holds)
            continue;
        offset = SecondsToMs(m_pointT[i]);
        // Interpolates the time within the segment: from (0 s, 20) to (10 s, 80), a start value of
        // 50 gives 10 * 30 * 1000 / 60 = 5000 ms. A flat segment would divide by zero, so its
        // beginning is used.
        if (y1 != y0)
            offset += FloatToInt32((m_pointT[i + 1] - m_pointT[i]) * (v - y0) * 1000.0f / (y1 - y0));
        break;
    }
    // A value above the whole curve starts at its highest point, and one below it at its lowest.
    if (v > m_maxY)
        offset = SecondsToMs(m_pointT[m_maxIndex]);
    if (v < m_minY)
        offset = SecondsToMs(m_pointT[m_minIndex]);
    return offset;
}

void CExecRampProfile::StartProfile(uint32_t nowMs)
{
    // Points from an image may lie anywhere: the offset is kept within one clock period, so that
    // the start stays a clock value.
    const int64_t offset =
        IsConnected(2) ? std::clamp<int64_t>(OffsetForValue(In(2)), 0, kClockWrapMs - 1) : 0;
    // Signed, since the start may fall before the clock's zero: at 1000 ms with an offset of 5000
    // it is -4000, which wraps to kClockWrapMs - 4000.
    int64_t start = int64_t{nowMs} - offset;
    if (start < 0)
        start += kClockWrapMs;
    m_startMs = static_cast<uint32_t>(start);
}

void CExecRampProfile::Step(uint32_t nowMs)
{
    if (!IsOn(In(1))) {
        SetOut(0, In(0));
        // Clearing the latch here is what lets the profile play again when run comes back on.
        SetOut(1, 0.0f);
        m_running = false;
        return;
    }
    if (IsOn(Out(1)))
        return;
    // Run has just come on, so the start value is read now and not again during the run.
    if (!m_running) {
        m_running = true;
        StartProfile(nowMs);
    }
    const float t = static_cast<float>(ElapsedMs(nowMs, m_startMs)) * 0.001f;
    // Tested before the segments, whose ranges leave out their right end and so would miss the
    // last point.
    if (t >= m_pointT[kPoints - 1]) {
        SetOut(0, m_pointY[kPoints - 1]);
        SetOut(1, 1.0f);
        return;
    }
    if (t < m_pointT[0]) {
        SetOut(0, m_pointY[0]);
        return;
    }
    for (size_t i = 0; i + 1 < kPoints; ++i) {
        const float t0 = m_pointT[i];
        const float t1 = m_pointT[i + 1];
        // This test makes t1 greater than t0, so the division is defined. Two points with the same
        // t form an empty segment that is skipped, which gives a jump in the output.
        if (t0 <= t && t < t1) {
            SetOut(0, m_pointY[i] + (m_pointY[i + 1] - m_pointY[i]) * (t - t0) / (t1 - t0));
            return;
        }
    }
    // No segment holds t (points out of order): the output keeps its value.
}

void CExecRampProfile::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_startMs = ShiftTimeStamp(m_startMs, oldBaseMs, newBaseMs);
}

void CExecRampProfile::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    for (size_t i = 0; i < kPoints; ++i) {
        ar.WriteFloat(m_pointT[i]);
        ar.WriteFloat(m_pointY[i]);
    }
}

// Only the points are restored; the extremes still describe the former points until Reset runs.
void CExecRampProfile::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    for (size_t i = 0; i < kPoints; ++i) {
        m_pointT[i] = ar.ReadFloat();
        m_pointY[i] = ar.ReadFloat();
    }
}

uint32_t CExecRampProfile::GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    return VersionedCount(producerVersion, controllerVersion, 3, 2, kStartInputFrom,
                          kStartInputProducerLimit);
}
