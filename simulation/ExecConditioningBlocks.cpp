/*
 * Shapes a single analog signal: scaling, curve lookup, holding, limiting and slowing its changes.
 * Most of these blocks compute the output afresh from the inputs and stored settings on each Step.
 * Track-and-hold and the rate limiter also depend on the previous scan, so they have their own
 * Reset, which starts from the live input instead of the stored initial value. Limits and rates
 * can come from linked inputs, which take precedence over the stored settings.
 */
#include "simulation/ExecConditioningBlocks.h"

#include "platform/Archive.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecMovingAverage.h"

void CExecUnitConversion::Step(uint32_t /*nowMs*/)
{
    // With multiplier 1.8 and offset 32, an input of 100 gives 212; a maximum of 200 then cuts it
    // to 200. A NaN fails both comparisons and passes through.
    float y = In(0) * m_multiplier + m_offset;
    if (y > m_maxOutput)
        y = m_maxOutput;
    else if (y < m_minOutput)
        y = m_minOutput;
    SetOut(0, y);
}

void CExecUnitConversion::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    // Read must take these four in the same order, since the values carry no tags.
    ar.WriteFloat(m_multiplier);
    ar.WriteFloat(m_offset);
    ar.WriteFloat(m_minOutput);
    ar.WriteFloat(m_maxOutput);
}

void CExecUnitConversion::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_multiplier = ar.ReadFloat();
    m_offset = ar.ReadFloat();
    m_minOutput = ar.ReadFloat();
    m_maxOutput = ar.ReadFloat();
}

void CExecCharacterizer::Step(uint32_t /*nowMs*/)
{
    const float x = In(0);
    // Outside the table the curve stays flat at its first or last y value; it is not extrapolated.
    if (x < m_pointX[0]) {
        SetOut(0, m_pointY[0]);
        return;
    }
    if (x >= m_pointX[kPoints - 1]) {
        SetOut(0, m_pointY[kPoints - 1]);
        return;
    }
    for (size_t i = 0; i + 1 < kPoints; ++i) {
        const float x0 = m_pointX[i];
        const float x1 = m_pointX[i + 1];
        // The half-open interval gives a shared point to the segment that starts there. Two equal
        // x values form an empty segment that never matches, so the division below cannot be by
        // zero; the curve simply steps at that x.
        if (x0 <= x && x < x1) {
            // Linear interpolation: between (0, 0) and (10, 100), an x of 2.5 gives 25. A NaN
            // input matches no segment and leaves the output as it was.
            SetOut(0, m_pointY[i] + (m_pointY[i + 1] - m_pointY[i]) * (x - x0) / (x1 - x0));
            return;
        }
    }
}

// Interleaved: x0, y0, x1, y1 ... x20, y20.
void CExecCharacterizer::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    for (size_t i = 0; i < kPoints; ++i) {
        ar.WriteFloat(m_pointX[i]);
        ar.WriteFloat(m_pointY[i]);
    }
}

void CExecCharacterizer::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    for (size_t i = 0; i < kPoints; ++i) {
        m_pointX[i] = ar.ReadFloat();
        m_pointY[i] = ar.ReadFloat();
    }
}

void CExecTrackHold::Reset(uint32_t /*nowMs*/)
{
    m_holding = IsOn(In(1));
    // Taken even when the hold input is already on, so that there is a current value to hold.
    SetOut(0, In(0));
}

void CExecTrackHold::Step(uint32_t /*nowMs*/)
{
    // Tests the hold state of the previous scan, as m_holding is updated afterwards. On the scan
    // where input 1 turns on, the output still follows the input and that value is then held; on
    // the scan where it turns off, the output is still held. Swapping the two steps would shift
    // both by one scan.
    if (!m_holding)
        SetOut(0, In(0));
    m_holding = IsOn(In(1));
}

void CExecLimiter::Step(uint32_t /*nowMs*/)
{
    const float x = In(0);
    // A linked limit wins even when its cell reads 0.0; the stored one serves only an unconnected
    // input.
    const float lo = IsConnected(1) ? In(1) : m_lowLimit;
    const float hi = IsConnected(2) ? In(2) : m_highLimit;
    // With limits 10 and 90, 95 gives 90 and 5 gives 10. A NaN input fails both tests and comes
    // out as the low limit.
    SetOut(0, x > hi ? hi : (x >= lo ? x : lo));
}

void CExecLimiter::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_lowLimit);
    ar.WriteFloat(m_highLimit);
}

void CExecLimiter::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_lowLimit = ar.ReadFloat();
    m_highLimit = ar.ReadFloat();
}

uint32_t CExecLimiter::GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    // The older stored form has the signal input alone. While the two limit links are null, Step
    // uses the stored limits.
    return VersionedCount(producerVersion, controllerVersion, 3, 1, kLimitInputsControllerVersion,
                          kLimitInputsProducerLimit);
}

void CExecRateLimit::Reset(uint32_t nowMs)
{
    // Starting at the input avoids a ramp up from the initial value.
    SetOut(0, In(0));
    m_lastStepMs = nowMs;
}

void CExecRateLimit::Step(uint32_t nowMs)
{
    // A Step at the time of Reset, or a repeated one, has no elapsed time, and the divisions by dt
    // below would fail.
    if (nowMs == m_lastStepMs)
        return;
    // In seconds, since the rates are per second.
    const float dt = static_cast<float>(ElapsedMs(nowMs, m_lastStepMs)) * 0.001f;
    const float rise = IsConnected(1) ? In(1) : m_riseRate;
    const float fall = IsConnected(2) ? In(2) : m_fallRate;
    // The output cell doubles as the block's memory: the next change is measured from it.
    const float y = Out(0);
    float d = In(0) - y;
    if (d > 0.0f) {
        // From 10 towards 20 in 0.5 s asks for 20 per second; a rise rate of 4 allows a change of
        // 2, giving 12.
        if (d / dt > rise)
            d = dt * rise;
        SetOut(0, y + d);
    } else if (fall < -d / dt) {
        // The fall rate is a positive magnitude: from 10 towards 0 in 0.5 s at rate 4 gives 8.
        SetOut(0, y - fall * dt);
    } else {
        SetOut(0, y + d);
    }
    m_lastStepMs = nowMs;
}

void CExecRateLimit::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    // Without this, the pause would count as elapsed time and allow one large jump on the next
    // Step.
    m_lastStepMs = ShiftTimeStamp(m_lastStepMs, oldBaseMs, newBaseMs);
}

void CExecRateLimit::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    // The fall rate is stored before the rise rate; Read depends on that order.
    ar.WriteFloat(m_fallRate);
    ar.WriteFloat(m_riseRate);
}

void CExecRateLimit::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_fallRate = ar.ReadFloat();
    m_riseRate = ar.ReadFloat();
}

uint32_t CExecRateLimit::GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const
{
    return VersionedCount(producerVersion, controllerVersion, 3, 1, kLimitInputsControllerVersion,
                          kLimitInputsProducerLimit);
}

void CExecBias::Step(uint32_t /*nowMs*/)
{
    // No clamp follows, unlike in the unit conversion.
    SetOut(0, In(0) + m_bias);
}

void CExecBias::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_bias);
}

void CExecBias::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_bias = ar.ReadFloat();
}

void CExecGain::Step(uint32_t /*nowMs*/)
{
    SetOut(0, In(0) * m_gain);
}

void CExecGain::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_gain);
}

void CExecGain::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_gain = ar.ReadFloat();
}

void RegisterExecConditioningBlocks(CExecBlockFactory& factory)
{
    factory.Register(ExecType::kUnitConversion,
                     [](uint32_t) { return std::make_unique<CExecUnitConversion>(); });
    factory.Register(ExecType::kCharacterizer,
                     [](uint32_t) { return std::make_unique<CExecCharacterizer>(); });
    factory.Register(ExecType::kTrackHold, [](uint32_t) { return std::make_unique<CExecTrackHold>(); });
    factory.Register(ExecType::kLimiter, [](uint32_t) { return std::make_unique<CExecLimiter>(); });
    factory.Register(ExecType::kRateLimit, [](uint32_t) { return std::make_unique<CExecRateLimit>(); });
    factory.Register(ExecType::kBias, [](uint32_t) { return std::make_unique<CExecBias>(); });
    factory.Register(ExecType::kGain, [](uint32_t) { return std::make_unique<CExecGain>(); });
    // The moving average has its own registration function; calling it here spares callers a
    // second call.
    RegisterExecMovingAverage(factory);
}
