#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// One plotted input: a ring of samples, allocated once.
struct GraphSeries
{
    uint16_t capacity = 0;
    uint16_t count = 0;    // samples held
    uint16_t position = 0; // ring position of the oldest sample once full
    std::vector<float> x;
    std::vector<float> y;

    // The samples from the oldest to the newest.
    void CopyInOrder(std::vector<float>& xs, std::vector<float>& ys) const;
};

// A consistent copy of a data set for painting.
struct GraphSnapshot
{
    struct Series
    {
        std::vector<float> x, y; // oldest first
    };
    std::vector<Series> series;
    float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
};

// The samples a probe records and a graph window plots. The simulation thread adds samples
// while the user-interface thread paints, so every access takes the data set's lock; painting
// works on a snapshot.
class CGraphDataSet
{
public:
    CGraphDataSet(bool sliding, bool copying) : m_sliding(sliding), m_copying(copying) {}
    CGraphDataSet(const CGraphDataSet&) = delete;
    CGraphDataSet& operator=(const CGraphDataSet&) = delete;

    // Every series empty and both ranges 0; the next sample sets the ranges afresh.
    void Clear();
    // A series of capacity samples. A copying data set takes the given samples (at most
    // capacity of them) and starts full; otherwise the series starts empty. Returns its index.
    int AddSeries(uint16_t capacity, const float* xs = nullptr, const float* ys = nullptr);
    // An index that names no series is ignored.
    void AddPoint(int series, float x, float y);
    // Full recomputation of both ranges (skipped when sliding).
    void RecomputeRanges();

    GraphSnapshot Snapshot() const;
    size_t SeriesCount() const;
    uint16_t SampleCount(int series) const;
    void GetXRange(float& minimum, float& maximum) const;
    void GetYRange(float& minimum, float& maximum) const;
    bool IsSliding() const { return m_sliding; }

private:
    void RecomputeRangesLocked();

    mutable std::mutex m_lock;
    std::vector<GraphSeries> m_series;
    bool m_sliding;
    bool m_copying;
    bool m_rangesEmpty = true; // no sample since the last clear
    float m_xMin = 0.0f, m_xMax = 0.0f, m_yMin = 0.0f, m_yMax = 0.0f;
};
