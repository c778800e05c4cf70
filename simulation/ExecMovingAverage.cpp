/*
 * Averages the latest inputs over a window whose size comes from the image. SetWindow allocates
 * the storage, Step shifts in one sample per scan, and Reset empties the window without changing
 * its size. Array, size and sample count must change together, as Step indexes by the size and
 * divides by the count.
 */
#include "simulation/ExecMovingAverage.h"

#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "simulation/ExecBlockFactory.h"

#include <string>

CExecMovingAverage::CExecMovingAverage(uint16_t windowSize) : CExecBlock(ExecType::kMovingAverage, 1, 1)
{
    SetWindow(windowSize);
}

void CExecMovingAverage::SetWindow(uint16_t n)
{
    m_window = n > 0 ? std::make_unique<float[]>(n) : nullptr;
    m_windowSize = n;
    m_sampleCount = 0;
}

void CExecMovingAverage::Reset(uint32_t /*nowMs*/)
{
    for (uint16_t i = 0; i < m_windowSize; ++i)
        m_window[i] = 0.0f;
    // The input copied to the output below is not counted as a sample; the first Step counts its
    // own.
    m_sampleCount = 0;
    SetOut(0, In(0));
}

void CExecMovingAverage::Step(uint32_t /*nowMs*/)
{
    const float x = In(0);
    const uint16_t n = m_windowSize;
    if (n == 0) {
        SetOut(0, x);
        return;
    }
    // Summed afresh in this order on every scan: a running sum would drift.
    float sum = 0.0f;
    float* w = m_window.get();
    // Runs from the oldest entry down so that no value is overwritten before it has moved. With a
    // window of 3 holding 4, 2, 0 after two samples and input 6, the sum is 2 + 4, the window
    // becomes 6, 4, 2 and the output 12 / 3 = 4.
    for (int i = n - 2; i >= 0; --i) {
        w[i + 1] = w[i];
        sum += w[i];
    }
    if (m_sampleCount < n)
        ++m_sampleCount;
    w[0] = x;
    SetOut(0, (sum + x) / static_cast<float>(m_sampleCount));
}

void CExecMovingAverage::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_windowSize);
}

void CExecMovingAverage::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    const uint16_t n = ar.ReadU16();
    // The size is an allocation and a divisor: 0 would divide by nothing, and no operator
    // writes more than 50.
    if (n < kMinWindow || n > kMaxWindow)
        throw CArchiveException(CArchiveException::badIndex,
                                "moving average of " + std::to_string(n) + " samples in an execution image");
    // Reached after the range check, so a rejected size leaves the existing window in place.
    SetWindow(n);
}

void RegisterExecMovingAverage(CExecBlockFactory& factory)
{
    // Created with the default window of one sample; Read then sets the stored size.
    factory.Register(ExecType::kMovingAverage,
                     [](uint32_t) { return std::make_unique<CExecMovingAverage>(); });
}
