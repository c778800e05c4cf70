#include "platform/SectionMarkerSequence.h"

namespace {
constexpr uint16_t kMarkerCycle[5] = {0x1747, 0xAD09, 0xFE8B, 0x2907, 0x0911};
}

uint32_t SectionMarkerSequence::Next()
{
    ++m_position;
    if (m_position >= 5 || m_position < 0)
        m_position = 0;
    // Zero-extended, never sign-extended: 0xAD09 is stored as 09 AD 00 00.
    return static_cast<uint32_t>(kMarkerCycle[m_position]);
}
