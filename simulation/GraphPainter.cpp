/*
 * Draws a graph window from two axes and an optional data snapshot. The margins are settled first
 * from measured labels, because frame, grid, ticks and traces all take their pixels from that one
 * plot rectangle. Values become pixels through one shared mapping per axis, which keeps ticks and
 * traces aligned. Each series is then cut into runs at pauses and at samples that fall outside,
 * and each run is drawn as one polyline.
 */
#include "simulation/GraphPainter.h"

#include "platform/DrawContext.h"
#include "platform/FloatToInt.h"
#include "simulation/GraphAxis.h"
#include "simulation/GraphSeries.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {
const Rgb kBlack{0, 0, 0};
const Rgb kYellow{255, 255, 0};
const Rgb kSeriesColours[] = {{255, 255, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}};
constexpr int kFontPixels = 11; // 8 points
constexpr int kXLabelWidth = 40;
constexpr int kXLabelHeight = 16;
constexpr int kYLabelWidth = 35;
constexpr int kLabelGap = 5;
constexpr int kLabelMargin = 3;
constexpr float kGapFactor = 3.0f;

// Scales by the axis span but counts from dataMin, which therefore lands on 0 even where the axis
// begins lower. With dataMin 2, an axis of 0 to 10 and an extent of 200, the value 7 gives (7 - 2)
// * 200 / 10 = 100. The result is not limited to the extent, so callers test it against the plot.
int Map(float value, float dataMin, float axisMin, float axisMax, int extent)
{
    const double span = static_cast<double>(axisMax) - axisMin;
    // Written as a negation so that a NaN span is caught along with an empty or inverted one,
    // before the division.
    if (!(span > 0.0))
        return 0;
    return FloatToInt32((static_cast<double>(value) - dataMin) * extent / span);
}
} // namespace

CRect GraphPlotRect(int width, int height)
{
    // The starting layout, which PaintGraph tightens for its labels: a 300 by 200 window gives 5,
    // 5, 260, 180.
    return CRect{5, 5, width - 40, height - 20};
}

int GraphXPixel(const CRect& plot, float x, float dataMin, float axisMin, float axisMax)
{
    return plot.left + Map(x, dataMin, axisMin, axisMax, plot.Width());
}

int GraphYPixel(const CRect& plot, float y, float dataMin, float axisMin, float axisMax)
{
    // Pixel rows grow downwards, so larger values are subtracted from the bottom.
    return plot.bottom - Map(y, dataMin, axisMin, axisMax, plot.Height());
}

std::string FormatTickLabel(float value)
{
    // The largest single has 39 digits before the point; with sign, point and two decimals that is
    // 43 characters.
    char text[80];
    // to_chars ignores the locale, so the separator is always a point. It writes no terminator,
    // hence the length taken from its end pointer; an error gives an empty label.
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 2);
    return std::string(text, result.ec == std::errc() ? result.ptr : text);
}

void PaintGraph(DrawContext& dc, const CRect& client, const GraphSnapshot* data, const CGraphAxis& xAxis,
                const CGraphAxis& yAxis, const GraphViewState& view)
{
    dc.SetPen(kBlack, PenStyle::none);
    dc.SetBrush(kBlack);
    dc.DrawRectangle(client);
    dc.SetFont("MS Sans Serif", kFontPixels);
    dc.SetTextColour(kYellow);

    // The right margin takes the widest value label, the left one half the widest time label
    // (centred on its tick) and the top one half a label's height, so that none is cut at the
    // window's edge.
    const auto widest = [&dc](const std::vector<float>& ticks) {
        int width = 0;
        for (const float tick : ticks)
            width = std::max(width, dc.MeasureText(FormatTickLabel(tick), "MS Sans Serif", kFontPixels).x);
        return width;
    };
    const int labelWidth = std::max(kYLabelWidth, widest(yAxis.Ticks()) + kLabelMargin);
    CRect plot = GraphPlotRect(client.Width(), client.Height());
    // Half the widest label rounded up, plus one pixel: a width of 51 gives 26 + 1 = 27.
    if (view.xTickStyle != 0)
        plot.left = std::max(plot.left, (widest(xAxis.Ticks()) + 1) / 2 + 1);
    // The top value label is centred on the plot's top edge.
    if (view.yTickStyle != 0)
        plot.top = std::max(plot.top, dc.MeasureText("0", "MS Sans Serif", kFontPixels).y / 2);
    // In a window 300 wide, a label width of 53 moves the right edge from 260 to 300 - 53 - 5 =
    // 242.
    plot.right = std::min(plot.right, client.Width() - labelWidth - kLabelGap);
    // A very narrow window would turn the rectangle inside out; one pixel of width keeps left
    // below right.
    if (plot.right <= plot.left)
        plot.right = plot.left + 1;
    dc.SetPen(kYellow);
    dc.SetBrush(kBlack, BrushStyle::none);
    dc.DrawRectangle(plot);

    // Without data the axis minimum stands in, so that frame, grid and ticks can still be drawn.
    const float xDataMin = xAxis.LowEdge(data ? data->xMin : xAxis.Minimum());
    const float yDataMin = yAxis.LowEdge(data ? data->yMin : yAxis.Minimum());
    auto xPixel = [&](float x) { return GraphXPixel(plot, x, xDataMin, xAxis.Minimum(), xAxis.Maximum()); };
    auto yPixel = [&](float y) { return GraphYPixel(plot, y, yDataMin, yAxis.Minimum(), yAxis.Maximum()); };
    auto insideX = [&](int px) { return px >= plot.left && px <= plot.right; };
    auto insideY = [&](int py) { return py >= plot.top && py <= plot.bottom; };

    const std::vector<float>& xTicks = xAxis.Ticks();
    const std::vector<float>& yTicks = yAxis.Ticks();
    dc.SetPen(kYellow, PenStyle::dotted);
    if (view.horizontalGrid) {
        // The first and last ticks get no line. Writing i + 1 < size instead of i < size - 1
        // avoids the unsigned wrap when there are no ticks.
        for (size_t i = 1; i + 1 < yTicks.size(); ++i) {
            const int py = yPixel(yTicks[i]);
            if (insideY(py))
                dc.DrawLine({plot.left, py}, {plot.right, py});
        }
    }
    if (view.verticalGrid) {
        for (const float tick : xTicks) {
            const int px = xPixel(tick);
            if (insideX(px))
                dc.DrawLine({px, plot.top}, {px, plot.bottom});
        }
    }

    dc.SetPen(kYellow);
    const int len = GraphViewState::kTickLength;
    if (view.xTickStyle != 0) {
        // Style 1 points the ticks into the plot, any other nonzero style out of it.
        const int inward = view.xTickStyle == 1 ? len : -len;
        for (const float tick : xTicks) {
            const int px = xPixel(tick);
            if (!insideX(px))
                continue;
            dc.DrawLine({px, plot.top}, {px, plot.top + inward});
            dc.DrawLine({px, plot.bottom}, {px, plot.bottom - inward});
            const CRect label{px - kXLabelWidth / 2, plot.bottom + kLabelGap, px + kXLabelWidth / 2,
                              plot.bottom + kLabelGap + kXLabelHeight};
            dc.DrawText(FormatTickLabel(tick), label, TextAlign::center);
        }
    }
    if (view.yTickStyle != 0) {
        const int inward = view.yTickStyle == 1 ? len : -len;
        for (const float tick : yTicks) {
            const int py = yPixel(tick);
            if (!insideY(py))
                continue;
            dc.DrawLine({plot.left, py}, {plot.left + inward, py});
            dc.DrawLine({plot.right, py}, {plot.right - inward, py});
            const CRect label{plot.right + kLabelGap, py - kXLabelHeight / 2,
                              plot.right + kLabelGap + labelWidth, py + kXLabelHeight / 2};
            dc.DrawText(FormatTickLabel(tick), label, TextAlign::left);
        }
    }

    if (data == nullptr)
        return;
    for (size_t s = 0; s < data->series.size(); ++s) {
        const GraphSnapshot::Series& series = data->series[s];
        // The colours repeat after five series, so series 5 is drawn like series 0.
        dc.SetPen(kSeriesColours[s % std::size(kSeriesColours)]);
        for (const std::vector<CPoint>& run : GraphTraceRuns(series, plot, xPixel, yPixel, yAxis))
            dc.DrawPolyline(run);
    }
}

std::vector<std::vector<CPoint>> GraphTraceRuns(const GraphSnapshot::Series& series, const CRect& plot,
                                                const std::function<int(float)>& xPixel,
                                                const std::function<int(float)>& yPixel,
                                                const CGraphAxis& yAxis)
{
    // A step much longer than the usual sample period is time without samples (a pause): the
    // trace breaks there instead of drawing a line across it.
    const size_t count = std::min(series.x.size(), series.y.size());
    std::vector<float> steps;
    // Only forward steps count, so repeated or backward times cannot pull the usual period down.
    for (size_t i = 1; i < count; ++i)
        if (series.x[i] > series.x[i - 1])
            steps.push_back(series.x[i] - series.x[i - 1]);
    float gap = 0.0f;
    if (!steps.empty()) {
        // The middle step resists a few long pauses, which an average would not: steps of 1, 1, 1,
        // 1 and 60 give 1, so the gap is 3 and the step of 60 breaks the trace.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        gap = steps[steps.size() / 2] * kGapFactor;
    }
    std::vector<std::vector<CPoint>> runs;
    std::vector<CPoint> run;
    // A single point makes no line, so a run of one sample is dropped.
    const auto finish = [&] {
        if (run.size() >= 2)
            runs.push_back(run);
        run.clear();
    };
    for (size_t i = 0; i < count; ++i) {
        const float x = series.x[i];
        const float y = series.y[i];
        // Samples outside the axes' ranges, or drawn outside the frame, end the run.
        const bool shown = y >= yAxis.Minimum() && y <= yAxis.Maximum();
        const CPoint p{xPixel(x), yPixel(y)};
        if (!shown || p.x < plot.left || p.x > plot.right || p.y < plot.top || p.y > plot.bottom) {
            finish();
            continue;
        }
        // The pause is tested before the sample is added, so that this sample begins the new run.
        if (i > 0 && gap > 0.0f && x - series.x[i - 1] > gap)
            finish();
        run.push_back(p);
    }
    // The last run has no later sample to end it.
    finish();
    return runs;
}
