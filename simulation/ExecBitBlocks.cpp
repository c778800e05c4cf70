#include "simulation/ExecBitBlocks.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"

namespace {
// 1/255 as the controller's single-precision constant.
constexpr float kOneOver255 = 0.003921569f;

// The byte that eight values spell: each value truncated and shifted left by its place, kept to
// eight bits. A value other than 0 or 1 may spill into higher bits, as it does on the controller.
template <class ValueAt> uint8_t SpellByte(ValueAt valueAt)
{
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 8; ++i)
        bits |= static_cast<uint32_t>(FloatToInt32(valueAt(i))) << i;
    return static_cast<uint8_t>(bits & 0xFF);
}

} // namespace

void WriteExecBitRange(CArchive& ar, float minValue, float maxValue)
{
    ar.WriteFloat(minValue);
    ar.WriteFloat(maxValue);
}

void ReadExecBitRange(CArchive& ar, float& minValue, float& maxValue)
{
    minValue = ar.ReadFloat();
    maxValue = ar.ReadFloat();
}

void CExecDecimalToBinary::Step(uint32_t /*nowMs*/)
{
    float b = (In(0) - m_minValue) * 255.0f / (m_maxValue - m_minValue);
    if (!(b >= 0.0f))
        b = 0.0f; // also NaN, which an equal minimum and maximum give at the minimum
    if (b > 255.0f)
        b = 255.0f;
    uint32_t d = static_cast<uint32_t>(b);
    if (b - static_cast<float>(d) >= 0.5f)
        ++d;
    for (uint32_t i = 0; i < 8; ++i)
        SetOutFlag(i, ((d >> i) & 1u) != 0);
}

void CExecBinaryToDecimal::Step(uint32_t /*nowMs*/)
{
    const uint8_t bits = SpellByte([this](uint32_t i) { return In(i); });
    // The bit pattern's share of the range first: 255 x (1/255) rounds to exactly 1 in single
    // precision, so the full pattern gives the maximum.
    const float share = static_cast<float>(bits) * kOneOver255;
    SetOut(0, m_minValue + (m_maxValue - m_minValue) * share);
}

void CExecCounter::Reset(uint32_t nowMs)
{
    for (uint32_t i = 0; i < GetOutputCount(); ++i)
        SetOut(i, Initial(i));
    m_count = SpellByte([this](uint32_t i) { return Out(i); });
    m_lastClock = IsOn(In(0));
    Step(nowMs);
}

void CExecCounter::Step(uint32_t /*nowMs*/)
{
    const bool clock = IsOn(In(0));
    if (IsConnected(1) && IsOn(In(1))) {
        m_count = m_minCount;
    } else if (clock && !m_lastClock) {
        // On the untruncated sum, so that the count wraps at 0 and 255 as well.
        if (IsOn(In(2))) {
            const int next = int{m_count} + 1;
            m_count = next > m_maxCount ? m_minCount : static_cast<uint8_t>(next);
        } else {
            const int next = int{m_count} - 1;
            m_count = next < m_minCount ? m_maxCount : static_cast<uint8_t>(next);
        }
    }
    m_lastClock = clock;
    for (uint32_t i = 0; i < 8; ++i)
        SetOutFlag(i, ((m_count >> i) & 1u) != 0);
}

void CExecCounter::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_minCount);
    ar.WriteU16(m_maxCount);
}

void CExecCounter::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_minCount = static_cast<uint8_t>(ar.ReadU16() & 0xFF);
    m_maxCount = static_cast<uint8_t>(ar.ReadU16() & 0xFF);
}
