/*
 * Turns analog readings into on/off decisions. Each Step works out two separate conditions, one
 * for switching on and one for switching off, and passes them with the delays to Switch, which the
 * blocks inherit. Where neither condition holds, the reading asks for no change, and that gap
 * forms the dead band. The stream methods put the base part first and must read fields in the
 * order they were written.
 */
#include "simulation/ExecComparisonBlocks.h"

#include "platform/Archive.h"
#include "simulation/ExecBlockFactory.h"

#include <cmath>

void CExecHighLowAlarm::Step(uint32_t nowMs)
{
    const float x = In(0);
    const bool outside = x >= m_highAlarm || x <= m_lowAlarm;
    // Computed on its own rather than as the negation of outside: a NaN input makes both false, so
    // it asks for neither state.
    const bool inside = m_lowAlarm < x && x < m_highAlarm;
    Switch(nowMs, outside, inside, m_delaySec, m_delaySec);
}

void CExecHighLowAlarm::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    // The delay comes before the limits here, while the comparators store theirs last.
    ar.WriteFloat(m_delaySec);
    ar.WriteFloat(m_lowAlarm);
    ar.WriteFloat(m_highAlarm);
}

void CExecHighLowAlarm::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_delaySec = ar.ReadFloat();
    m_lowAlarm = ar.ReadFloat();
    m_highAlarm = ar.ReadFloat();
}

void CExecThreshold::Step(uint32_t nowMs)
{
    const float x = In(0);
    // With thresholds 20 and 80, a reading of 50 meets neither condition. Each direction has its
    // own delay.
    Switch(nowMs, x >= m_highThreshold, x <= m_lowThreshold, m_highDelaySec, m_lowDelaySec);
}

void CExecThreshold::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_lowThreshold);
    ar.WriteFloat(m_highThreshold);
    ar.WriteFloat(m_lowDelaySec);
    ar.WriteFloat(m_highDelaySec);
}

void CExecThreshold::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_lowThreshold = ar.ReadFloat();
    m_highThreshold = ar.ReadFloat();
    m_lowDelaySec = ar.ReadFloat();
    m_highDelaySec = ar.ReadFloat();
}

void CExecComparator::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_deadBand);
    ar.WriteFloat(m_delaySec);
}

void CExecComparator::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_deadBand = ar.ReadFloat();
    m_delaySec = ar.ReadFloat();
}

void CExecCompEqual::Step(uint32_t nowMs)
{
    const float diff = std::fabs(In(0) - In(1));
    // A dead band of 0 asks for exact equality; with 0.5, inputs 10 and 10.5 still count as equal.
    Compare(nowMs, diff <= m_deadBand, diff > m_deadBand);
}

void CExecCompNotEqual::Step(uint32_t nowMs)
{
    const float diff = std::fabs(In(0) - In(1));
    Compare(nowMs, diff >= m_deadBand, diff < m_deadBand);
}

void CExecCompGreater::Step(uint32_t nowMs)
{
    const float x1 = In(0);
    const float x2 = In(1);
    // With x2 at 50 and a dead band of 2, this turns on above 50 and off at 48 or below; 49
    // changes nothing. A dead band of 0 leaves exact complements.
    Compare(nowMs, x1 > x2, x1 + m_deadBand <= x2);
}

void CExecCompGEQ::Step(uint32_t nowMs)
{
    const float x1 = In(0);
    const float x2 = In(1);
    // The boundaries swap sides compared with the greater-than block: on from 50, off strictly
    // below 48.
    Compare(nowMs, x1 >= x2, x1 + m_deadBand < x2);
}

void CExecCompLess::Step(uint32_t nowMs)
{
    const float x1 = In(0);
    const float x2 = In(1);
    // The dead band lies above x2 here: on below 50, off from 52.
    Compare(nowMs, x1 < x2, x1 - m_deadBand >= x2);
}

void CExecCompLEQ::Step(uint32_t nowMs)
{
    const float x1 = In(0);
    const float x2 = In(1);
    Compare(nowMs, x1 <= x2, x1 - m_deadBand > x2);
}

void RegisterExecComparisonBlocks(CExecBlockFactory& factory)
{
    // These classes have fixed input counts, so the creators ignore the stored one. Until this has
    // run, the factory returns null for these codes.
    factory.Register(ExecType::kHighLowAlarm, [](uint32_t) { return std::make_unique<CExecHighLowAlarm>(); });
    factory.Register(ExecType::kThreshold, [](uint32_t) { return std::make_unique<CExecThreshold>(); });
    factory.Register(ExecType::kCompEqual, [](uint32_t) { return std::make_unique<CExecCompEqual>(); });
    factory.Register(ExecType::kCompNotEqual, [](uint32_t) { return std::make_unique<CExecCompNotEqual>(); });
    factory.Register(ExecType::kCompGreater, [](uint32_t) { return std::make_unique<CExecCompGreater>(); });
    factory.Register(ExecType::kCompGEQ, [](uint32_t) { return std::make_unique<CExecCompGEQ>(); });
    factory.Register(ExecType::kCompLess, [](uint32_t) { return std::make_unique<CExecCompLess>(); });
    factory.Register(ExecType::kCompLEQ, [](uint32_t) { return std::make_unique<CExecCompLEQ>(); });
}
