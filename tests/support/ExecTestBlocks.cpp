/*
 * Implements small execution blocks with predictable behavior: a source that puts out a set value,
 * a constant and an A/M station. Registered in a factory, they are created by type and restore
 * their fields through Read, which must take them in exactly the order Write stored them, after
 * the base class's part. Settings left out of the stream, such as increments and digits, keep
 * their defaults in a block read back.
 */
#include "ExecTestBlocks.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecBlockFactory.h"

#include <algorithm>

namespace {
// A NaN fails both comparisons and is returned unchanged.
float Clamp(float value, float low, float high)
{
    return value >= high ? high : (value <= low ? low : value);
}

// Stores a 16-bit byte count and then the bytes, with no terminator, so a text must not exceed
// 65535 bytes.
void WriteText(CArchive& ar, const std::string& text)
{
    ar.WriteU16(static_cast<uint16_t>(text.size()));
    ar.Write(text.data(), text.size());
}

std::string ReadText(CArchive& ar)
{
    std::string text(ar.ReadU16(), '\0');
    ar.Read(text.data(), text.size());
    return text;
}
} // namespace

void CTestSourceBlock::Reset(uint32_t nowMs)
{
    ++m_resets;
    m_stampMs = nowMs;
    CExecBlock::Reset(nowMs);
}

void CTestSourceBlock::Step(uint32_t nowMs)
{
    // Keeps the scan time as given; ShiftTimeBase later moves m_stampMs but not these entries.
    m_stepTimes.push_back(nowMs);
    SetOut(0, m_value);
}

void CTestSourceBlock::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteFloat(m_value);
}

void CTestSourceBlock::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_value = ar.ReadFloat();
}

void CTestSourceBlock::ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs)
{
    m_stampMs = ShiftTimeStamp(m_stampMs, oldBaseMs, newBaseMs);
}

void CTestConstantBlock::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    WriteText(ar, m_name);
    ar.WriteU16(static_cast<uint16_t>(m_accessLevel));
    ar.WriteU16(m_digital ? 1 : 0);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteU8(m_messageId);
}

void CTestConstantBlock::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_name = ReadText(ar);
    m_accessLevel = ar.ReadU16();
    m_digital = ar.ReadU16() != 0;
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_messageId = ar.ReadU8();
}

// Writes the clamped value to both the initial-value cell and the output, so the two agree.
void CTestConstantBlock::SetConstantValue(float value)
{
    const float clamped = Clamp(value, m_minimum, m_maximum);
    SetInitial(0, clamped);
    SetOut(0, clamped);
}

void CTestConstantBlock::ApplyRemoteChange(uint16_t value)
{
    // A digital value is used as it is; an analog one spreads 0 to 65535 over the range. With
    // limits 0 and 100, 13107 gives 13107 * 100 / 65535 = 20. SetConstantValue clamps either
    // result.
    SetConstantValue(m_digital ? value : m_minimum + value * (m_maximum - m_minimum) / 65535.0f);
}

// In mode 16 the output follows input 0 within the limits; in mode 23 it holds what SetAMValue
// stored.
void CTestAMBlock::Step(uint32_t /*nowMs*/)
{
    if (GetAMMode() == 16)
        SetOut(1, Clamp(In(0), m_minimum, m_maximum));
}

void CTestAMBlock::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    WriteText(ar, m_name);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteU16(m_lockedInManual ? 1 : 0);
    ar.WriteU8(m_messageId);
}

void CTestAMBlock::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_name = ReadText(ar);
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_lockedInManual = ar.ReadU16() != 0;
    m_messageId = ar.ReadU8();
}

int CTestAMBlock::GetAMMode() const
{
    return FloatToInt32(GetOutputValue(0)) != 0 ? 23 : 16;
}

void CTestAMBlock::SetAMMode(int mode)
{
    // Any mode other than 16 is stored as 1.0 and so reads back as 23.
    SetOut(0, mode == 16 ? 0.0f : 1.0f);
}

void CTestAMBlock::SetAMValue(float value)
{
    // Ignored in mode 16, where the next Step would overwrite the value anyway.
    if (GetAMMode() == 23)
        SetOut(1, Clamp(value, m_minimum, m_maximum));
}

void CTestAMBlock::ApplyRemoteChange(uint16_t value)
{
    // Bit 15 asks for manual. A request that differs from the current mode only leaves a notice
    // and raises amChanged; the mode itself stays. In mode 16, 0x8000 sets the notice to 23, while
    // 0 does nothing.
    const bool manual = (value & 0x8000) != 0;
    if (manual != (GetAMMode() == 23)) {
        m_modeNotice = manual ? 23 : 16;
        // The image is null until AttachImage supplies one; the notice is kept either way.
        if (m_image != nullptr)
            m_image->amChanged.store(1, std::memory_order_relaxed);
    }
}

void RegisterExecTestBlocks(CExecBlockFactory& factory)
{
    factory.Register(kTestSourceType, [](uint32_t) { return std::make_unique<CTestSourceBlock>(); });
    factory.Register(ExecType::kConstant, [](uint32_t) { return std::make_unique<CTestConstantBlock>(); });
    factory.Register(ExecType::kAM, [](uint32_t) { return std::make_unique<CTestAMBlock>(); });
}
