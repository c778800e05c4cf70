#pragma once

#include <cstddef>
#include <vector>

// One axis of a graph window: fixed, scrolling (ticks move on as the data passes them) or
// autoscaled to the data range in powers of ten.
class CGraphAxis
{
public:
    // The most ticks an axis keeps; a tiny step over a wide range asks for more.
    static constexpr size_t kMaxTicks = 1000;

    // Ticks minimum, minimum + step, ...; the axis becomes minimum..maximum, scrolling or fixed.
    void Set(float minimum, float maximum, float step, bool scrolling);
    // Follows the data range unless fixed.
    void Update(float dataMin, float dataMax);

    // The value at the plot's low edge. Ticks and trace count from the data minimum, except on an
    // axis autoscaled around a flat trace: there they count from the axis minimum, so that the
    // trace runs through the middle of the plot instead of along its border.
    float LowEdge(float dataMin) const { return m_centred ? m_minimum : dataMin; }

    float Minimum() const { return m_minimum; }
    float Maximum() const { return m_maximum; }
    const std::vector<float>& Ticks() const { return m_ticks; }
    bool IsFixed() const { return m_fixed; }
    bool IsScrolling() const { return m_scrolling; }

    // (max - min) / step + 1, truncated, at least 0 and at most kMaxTicks.
    static size_t TickCount(double minimum, double maximum, double step);

private:
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    std::vector<float> m_ticks;
    bool m_fixed = false;
    bool m_scrolling = false;
    bool m_centred = false;
};
