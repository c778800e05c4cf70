#include "simulation/GraphAxis.h"

#include "platform/FloatToInt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Data whose span is within a few rounding steps of a single at its magnitude is a flat trace:
// what varies is the arithmetic, not the signal.
constexpr double kFlatRelativeSpan = 8.0 * std::numeric_limits<float>::epsilon();

// An axis of extreme data may reach beyond the singles: hold it at the largest one.
float ToSingle(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}
} // namespace

size_t CGraphAxis::TickCount(double minimum, double maximum, double step)
{
    const double count = (maximum - minimum) / step + 1.0;
    if (!(count >= 1.0))
        return 0; // NaN from a zero step, or an inverted range
    return count >= static_cast<double>(kMaxTicks) ? kMaxTicks : FloatToUInt32(count);
}

void CGraphAxis::Set(float minimum, float maximum, float step, bool scrolling)
{
    const size_t count = TickCount(minimum, maximum, step);
    m_ticks.clear();
    for (size_t i = 0; i < count; ++i)
        m_ticks.push_back(static_cast<float>(minimum + static_cast<double>(i) * step));
    m_minimum = minimum;
    m_maximum = maximum;
    m_scrolling = scrolling;
    m_fixed = !scrolling;
    m_centred = false;
}

void CGraphAxis::Update(float dataMin, float dataMax)
{
    if (m_fixed)
        return;
    if (m_scrolling) {
        const size_t n = m_ticks.size();
        if (n >= 2 && dataMin > m_ticks[1]) {
            const float next = m_ticks[n - 1] + (m_ticks[n - 1] - m_ticks[n - 2]);
            m_ticks.erase(m_ticks.begin());
            m_ticks.push_back(next);
            m_minimum = m_ticks.front();
            m_maximum = m_ticks.back();
        }
        return;
    }
    // Doubles: the span of two extreme singles overflows a single.
    const double low = dataMin;
    const double span = static_cast<double>(dataMax) - low;
    const double magnitude = std::max(std::fabs(low), std::fabs(static_cast<double>(dataMax)));
    double d = 1.0;
    double axisMin = -1.0;
    double axisMax = 1.0;
    double firstTick = -1.0;
    m_centred = !(span > magnitude * kFlatRelativeSpan);
    if (!m_centred) {
        d = std::pow(10.0, std::floor(std::log10(span)));
        axisMin = std::floor(low / d) * d;
        axisMax = std::ceil(static_cast<double>(dataMax) / d) * d;
        firstTick = low;
    } else if (low != 0.0) {
        // A flat trace gets a decade around it: ticks one step below, at and above it (a
        // smaller step where the decade would reach beyond the singles).
        d = std::pow(10.0, std::floor(std::log10(std::fabs(low))));
        const double largest = std::numeric_limits<float>::max();
        while (std::isfinite(d) && std::fabs(low) + d > largest && d > std::fabs(low) * kFlatRelativeSpan)
            d /= 10.0;
        axisMin = low - d;
        axisMax = low + d;
        firstTick = axisMin;
    }
    if (!std::isfinite(d) || !std::isfinite(axisMin) || !std::isfinite(axisMax) || d <= 0.0) {
        // Infinite or NaN data: keep a sane axis rather than ticks at NaN.
        d = 1.0;
        axisMin = -1.0;
        axisMax = 1.0;
        firstTick = axisMin;
        m_centred = true;
    }
    m_minimum = ToSingle(axisMin);
    m_maximum = ToSingle(axisMax);
    // Around a flat trace: below, at and above it, whatever the rounding of the step.
    const size_t count = m_centred ? 3 : TickCount(axisMin, axisMax, d);
    m_ticks.clear();
    for (size_t i = 0; i < count; ++i)
        m_ticks.push_back(ToSingle(firstTick + static_cast<double>(i) * d));
}
