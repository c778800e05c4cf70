/*
 * Delays a signal by a whole number of scans with a ring buffer that Reset sizes and Step turns by
 * one slot. Read and CutLoop change only the sample count, so the ring keeps its old length until
 * the next Reset.
 */
#include "simulation/ExecDelay.h"

#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "simulation/ExecBlockFactory.h"

#include <string>

CExecDelay::CExecDelay(uint16_t delaySamples)
    : CExecBlock(ExecType::kDelay, 1, 1), m_delaySamples(delaySamples)
{
}

void CExecDelay::Reset(uint32_t /*nowMs*/)
{
    m_history.assign(m_delaySamples, 0.0f);
    m_newest = 0;
    if (m_delaySamples > 0)
        m_history[0] = In(0);
    SetOut(0, Initial(0));
}

void CExecDelay::Step(uint32_t /*nowMs*/)
{
    // The length comes from the ring, not from m_delaySamples, which may have changed since Reset.
    // With 3 samples and the newest in slot 0, slot 1 goes out and takes the new input; the input
    // stored by Reset leaves on the third scan.
    const uint32_t n = static_cast<uint32_t>(m_history.size());
    if (n == 0) {
        SetOut(0, In(0));
        return;
    }
    // Entry n - 1 (the oldest) goes out; its slot becomes the new entry 0.
    const uint32_t oldest = m_newest + 1 == n ? 0 : m_newest + 1;
    SetOut(0, m_history[oldest]);
    m_history[oldest] = In(0);
    m_newest = oldest;
}

void CExecDelay::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_delaySamples);
}

void CExecDelay::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    const uint16_t samples = ar.ReadU16();
    if (samples > kMaxDelaySamples)
        throw CArchiveException(CArchiveException::badIndex,
                                "delay of " + std::to_string(samples) + " samples in an execution image");
    m_delaySamples = samples;
}

void CExecDelay::CutLoop()
{
    if (m_shortened)
        return;
    // Set even when the count is 0, so a repeated call takes nothing more until ClearLoopCut.
    m_shortened = true;
    // A delay of no samples cannot lose one (the count would wrap to 65,535).
    if (m_delaySamples > 0)
        --m_delaySamples;
}

void RegisterExecDelay(CExecBlockFactory& factory)
{
    factory.Register(ExecType::kDelay, [](uint32_t) { return std::make_unique<CExecDelay>(); });
}
