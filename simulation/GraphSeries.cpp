/*
 * Keeps rings of samples under one mutex, together with the smallest and largest x and y of the
 * data. AddSeries has to come before AddPoint, which fills a ring, then overwrites its oldest
 * sample, and adjusts the ranges as it goes. Snapshot copies samples and ranges under a single
 * lock, with each ring put in time order by CopyInOrder, so a reader can work on the copy while
 * more samples arrive.
 */
#include "simulation/GraphSeries.h"

#include <algorithm>

namespace {
void Grow(float value, float& minimum, float& maximum)
{
    if (value > maximum)
        maximum = value;
    else if (value < minimum)
        minimum = value;
}
} // namespace

void GraphSeries::CopyInOrder(std::vector<float>& xs, std::vector<float>& ys) const
{
    xs.clear();
    ys.clear();
    // A full ring is read from its oldest sample, a partly filled one from slot 0. With capacity 4
    // and position 1 the slots come out as 1, 2, 3, 0. Capacity 0 implies count 0, so the modulo
    // is not reached.
    const uint16_t start = count == capacity ? position : 0;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t k = (static_cast<size_t>(start) + i) % capacity;
        xs.push_back(x[k]);
        ys.push_back(y[k]);
    }
}

void CGraphDataSet::Clear()
{
    std::lock_guard lock(m_lock);
    for (GraphSeries& series : m_series) {
        series.count = 0;
        series.position = 0;
    }
    m_xMin = m_xMax = m_yMin = m_yMax = 0.0f;
    m_rangesEmpty = true;
}

int CGraphDataSet::AddSeries(uint16_t capacity, const float* xs, const float* ys)
{
    std::lock_guard lock(m_lock);
    GraphSeries series;
    series.capacity = capacity;
    series.x.assign(capacity, 0.0f);
    series.y.assign(capacity, 0.0f);
    // Exactly capacity floats are read from each array, so both must be that long. position stays
    // 0, the oldest slot of the now full ring.
    if (m_copying && xs != nullptr && ys != nullptr) {
        std::copy(xs, xs + capacity, series.x.begin());
        std::copy(ys, ys + capacity, series.y.begin());
        series.count = capacity;
    }
    m_series.push_back(std::move(series));
    RecomputeRangesLocked();
    return static_cast<int>(m_series.size()) - 1;
}

void CGraphDataSet::AddPoint(int index, float x, float y)
{
    std::lock_guard lock(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_series.size())
        return;
    GraphSeries& series = m_series[static_cast<size_t>(index)];
    if (series.capacity == 0)
        return;
    if (series.count == series.capacity) {
        series.x[series.position] = x;
        series.y[series.position] = y;
        series.position =
            static_cast<uint16_t>(series.position + 1 == series.capacity ? 0 : series.position + 1);
    } else {
        series.x[series.count] = x;
        series.y[series.count] = y;
        ++series.count;
    }
    if (m_rangesEmpty) {
        // The first sample after a clear sets the ranges; growing from 0 would pull every axis
        // down to zero (a constant 5 would scale to 0..5 instead of 4..6).
        m_rangesEmpty = false;
        m_xMin = m_xMax = x;
        m_yMin = m_yMax = y;
    }
    if (m_sliding) {
        m_xMax = x;
        // position has already moved on, so it names the oldest sample left: a ring of 3 holding
        // 1, 2, 3 that takes 4 spans 2 to 4.
        m_xMin = series.count == series.capacity ? series.x[series.position] : series.x[0];
    } else {
        Grow(x, m_xMin, m_xMax);
    }
    Grow(y, m_yMin, m_yMax);
}

void CGraphDataSet::RecomputeRanges()
{
    std::lock_guard lock(m_lock);
    RecomputeRangesLocked();
}

// The caller must hold m_lock. std::mutex is not recursive, so this must not lock it again.
void CGraphDataSet::RecomputeRangesLocked()
{
    if (m_sliding)
        return;
    // With no first sample to start from, 0 to 1 gives a non-empty span. m_rangesEmpty is left
    // alone, so after a clear the next sample still replaces these values.
    if (m_series.empty() || m_series[0].count == 0) {
        m_xMin = m_yMin = 0.0f;
        m_xMax = m_yMax = 1.0f;
        return;
    }
    m_xMin = m_xMax = m_series[0].x[0];
    m_yMin = m_yMax = m_series[0].y[0];
    for (const GraphSeries& series : m_series) {
        for (uint16_t i = 0; i < series.count; ++i) {
            Grow(series.x[i], m_xMin, m_xMax);
            Grow(series.y[i], m_yMin, m_yMax);
        }
    }
    m_rangesEmpty = false;
}

GraphSnapshot CGraphDataSet::Snapshot() const
{
    std::lock_guard lock(m_lock);
    GraphSnapshot snapshot;
    snapshot.series.resize(m_series.size());
    for (size_t i = 0; i < m_series.size(); ++i)
        m_series[i].CopyInOrder(snapshot.series[i].x, snapshot.series[i].y);
    snapshot.xMin = m_xMin;
    snapshot.xMax = m_xMax;
    snapshot.yMin = m_yMin;
    snapshot.yMax = m_yMax;
    return snapshot;
}

size_t CGraphDataSet::SeriesCount() const
{
    std::lock_guard lock(m_lock);
    return m_series.size();
}

uint16_t CGraphDataSet::SampleCount(int series) const
{
    std::lock_guard lock(m_lock);
    return series >= 0 && static_cast<size_t>(series) < m_series.size()
               ? m_series[static_cast<size_t>(series)].count
               : 0;
}

void CGraphDataSet::GetXRange(float& minimum, float& maximum) const
{
    std::lock_guard lock(m_lock);
    minimum = m_xMin;
    maximum = m_xMax;
}

void CGraphDataSet::GetYRange(float& minimum, float& maximum) const
{
    std::lock_guard lock(m_lock);
    minimum = m_yMin;
    maximum = m_yMax;
}
