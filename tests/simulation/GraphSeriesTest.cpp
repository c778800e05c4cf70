#include "simulation/GraphSeries.h"
#include "simulation/GraphAxis.h"
#include "simulation/GraphPainter.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

namespace {
TEST(GraphDataSet, SlidingRingKeepsTheNewestSamples)
{
    CGraphDataSet data(true, false);
    ASSERT_EQ(data.AddSeries(100), 0);
    for (int i = 1; i <= 150; ++i)
        data.AddPoint(0, i * 0.1f, static_cast<float>(i));
    EXPECT_EQ(data.SampleCount(0), 100);
    float xMin, xMax, yMin, yMax;
    data.GetXRange(xMin, xMax);
    EXPECT_FLOAT_EQ(xMin, 5.1f); // the 51st sample time
    EXPECT_FLOAT_EQ(xMax, 15.0f);
    data.GetYRange(yMin, yMax);
    EXPECT_EQ(yMin, 1.0f); // the y range keeps growing, also when sliding
    EXPECT_EQ(yMax, 150.0f);
    const GraphSnapshot snapshot = data.Snapshot();
    ASSERT_EQ(snapshot.series[0].y.size(), 100u);
    EXPECT_EQ(snapshot.series[0].y.front(), 51.0f);
    EXPECT_EQ(snapshot.series[0].y.back(), 150.0f);

    data.AddPoint(1, 0.0f, 0.0f); // no such series
    data.AddPoint(-1, 0.0f, 0.0f);
    EXPECT_EQ(data.SeriesCount(), 1u);
}

TEST(GraphDataSet, FirstSampleAfterAClearSetsTheRanges)
{
    CGraphDataSet data(true, false);
    data.AddSeries(100);
    data.AddPoint(0, 0.1f, -7.0f);
    data.Clear();
    data.AddPoint(0, 0.1f, 5.0f);
    data.AddPoint(0, 0.2f, 5.0f);
    float yMin, yMax, xMin, xMax;
    data.GetYRange(yMin, yMax);
    EXPECT_EQ(yMin, 5.0f);
    EXPECT_EQ(yMax, 5.0f);
    data.GetXRange(xMin, xMax);
    EXPECT_FLOAT_EQ(xMin, 0.1f);
    EXPECT_FLOAT_EQ(xMax, 0.2f);
    CGraphAxis axis;
    axis.Update(yMin, yMax);
    EXPECT_EQ(axis.Minimum(), 4.0f);
    EXPECT_EQ(axis.Maximum(), 6.0f);
}

TEST(GraphDataSet, CopyingAndRecomputedRanges)
{
    const float xs[] = {1, 2, 3};
    const float ys[] = {4, -2, 9};
    CGraphDataSet copying(false, true);
    copying.RecomputeRanges();
    float a, b;
    copying.GetXRange(a, b);
    EXPECT_EQ(a, 0.0f); // an empty data set scales to 0..1
    EXPECT_EQ(b, 1.0f);
    copying.AddSeries(3, xs, ys);
    EXPECT_EQ(copying.SampleCount(0), 3);
    copying.GetYRange(a, b);
    EXPECT_EQ(a, -2.0f);
    EXPECT_EQ(b, 9.0f);

    CGraphDataSet plain(false, false);
    plain.AddSeries(3, xs, ys); // not copying: starts empty
    EXPECT_EQ(plain.SampleCount(0), 0);
    plain.AddPoint(0, 10.0f, 3.0f);
    plain.AddPoint(0, 5.0f, 1.0f);
    plain.GetXRange(a, b);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(b, 10.0f);
}

TEST(GraphDataSet, PaintingWhileTheSimulationWritesSeesWholeSamples)
{
    CGraphDataSet data(true, false);
    data.AddSeries(100);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            data.AddPoint(0, static_cast<float>(i), static_cast<float>(i));
        done = true;
    });
    bool consistent = true;
    while (!done) {
        const GraphSnapshot s = data.Snapshot();
        for (size_t i = 0; i < s.series[0].x.size(); ++i)
            consistent = consistent && s.series[0].x[i] == s.series[0].y[i] &&
                         (i == 0 || s.series[0].x[i] == s.series[0].x[i - 1] + 1.0f);
    }
    writer.join();
    EXPECT_TRUE(consistent);
}

TEST(GraphAxisTest, AutoscalesInPowersOfTen)
{
    struct Case
    {
        float lo, hi, axisMin, axisMax;
        size_t ticks;
        float firstTick, step;
    };
    // A flat trace's ticks start at the axis minimum; a varying one's at the data minimum.
    const Case cases[] = {
        {5, 5, 4, 6, 3, 4, 1},
        {-5, -5, -6, -4, 3, -6, 1},
        {0.3f, 7.2f, 0, 8, 9, 0.3f, 1},
        {0, 0, -1, 1, 3, -1, 1},
        {120, 480, 100, 500, 5, 120, 100},
        {0.02f, 0.02f, 0.01f, 0.03f, 3, 0.01f, 0.01f},
        // The span overflows a single; the axis is held at the largest single.
        {-3.4e38f, 3.4e38f, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 9,
         -3.4e38f, 1e38f},
    };
    for (const Case& c : cases) {
        CGraphAxis axis;
        axis.Update(c.lo, c.hi);
        EXPECT_FLOAT_EQ(axis.Minimum(), c.axisMin) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ(axis.Maximum(), c.axisMax) << c.lo << ".." << c.hi;
        ASSERT_EQ(axis.Ticks().size(), c.ticks) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ(axis.Ticks()[0], c.firstTick);
        EXPECT_NEAR(axis.Ticks()[1] - axis.Ticks()[0], c.step, std::fabs(c.step) * 1e-5);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [lo, hi] : {std::pair{nan, nan}, std::pair{0.0f, inf}, std::pair{-inf, -inf}}) {
        CGraphAxis axis;
        axis.Update(lo, hi);
        EXPECT_TRUE(std::isfinite(axis.Minimum()) && std::isfinite(axis.Maximum()));
        EXPECT_LE(axis.Ticks().size(), CGraphAxis::kMaxTicks);
    }
}

// A flat trace runs through the middle of the plot, between ticks below and above it; a varying
// one keeps its autoscaled axis, counted from its minimum.
TEST(GraphAxisTest, FlatTracesGetARangeAroundThem)
{
    struct Case
    {
        const char* name;
        float lo, hi;
        bool flat;
    };
    const float just = std::nextafter(37.06f, 100.0f);
    const Case cases[] = {
        {"flat at 37.06", 37.06f, 37.06f, true},
        {"flat at 0", 0.0f, 0.0f, true},
        {"flat at -250", -250.0f, -250.0f, true},
        {"one rounding step at 37.06", 37.06f, just, true},
        {"37 to 37.001", 37.0f, 37.001f, false},
        {"flat at 3e+06", 3e6f, 3e6f, true},
        {"flat at -3e+38", -3e38f, -3e38f, true},
        {"1e+06 to 5e+06", 1e6f, 5e6f, false},
    };
    const CRect plot{5, 5, 200, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphAxis axis;
        axis.Update(c.lo, c.hi);
        const float edge = axis.LowEdge(c.lo);
        const int low = GraphYPixel(plot, c.lo, edge, axis.Minimum(), axis.Maximum());
        const int high = GraphYPixel(plot, c.hi, edge, axis.Minimum(), axis.Maximum());
        EXPECT_LE(axis.Minimum(), c.lo);
        EXPECT_GE(axis.Maximum(), c.hi);
        if (c.flat) {
            EXPECT_LT(axis.Minimum(), c.lo);
            EXPECT_GT(axis.Maximum(), c.hi);
            EXPECT_NEAR(low, (plot.top + plot.bottom) / 2, 1) << "the trace runs through the middle";
            ASSERT_EQ(axis.Ticks().size(), 3u);
            EXPECT_EQ(axis.Ticks()[0], axis.Minimum());
            EXPECT_FLOAT_EQ(axis.Ticks()[1], c.lo);
            EXPECT_EQ(axis.Ticks()[2], axis.Maximum());
        } else {
            EXPECT_EQ(edge, c.lo);
            EXPECT_EQ(low, plot.bottom);
            EXPECT_LT(high, (plot.top + plot.bottom) / 2) << "the variation fills the plot";
            EXPECT_EQ(axis.Ticks().front(), c.lo);
        }
    }
}

TEST(GraphAxisTest, ScrollingAndFixedAxes)
{
    CGraphAxis axis;
    axis.Set(0.0f, 10.0f, 2.0f, true); // 100 and 20 sample periods of 0.1 s
    EXPECT_EQ(axis.Ticks(), (std::vector<float>{0, 2, 4, 6, 8, 10}));
    axis.Update(1.5f, 11.5f);
    EXPECT_EQ(axis.Minimum(), 0.0f); // the second tick not passed yet
    axis.Update(2.1f, 12.1f);
    EXPECT_EQ(axis.Ticks(), (std::vector<float>{2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(axis.Minimum(), 2.0f);
    EXPECT_EQ(axis.Maximum(), 12.0f);

    axis.Set(0.0f, 1.0f, 0.5f, false);
    axis.Update(50.0f, 60.0f);
    EXPECT_EQ(axis.Maximum(), 1.0f); // fixed
    EXPECT_TRUE(axis.IsFixed());

    // A zero, negative or tiny step never makes a huge tick list.
    EXPECT_EQ(CGraphAxis::TickCount(0, 10, 0), CGraphAxis::kMaxTicks);
    EXPECT_EQ(CGraphAxis::TickCount(0, 0, 0), 0u);
    EXPECT_EQ(CGraphAxis::TickCount(10, 0, 1), 0u);
    EXPECT_EQ(CGraphAxis::TickCount(0, 1e30, 1e-30), CGraphAxis::kMaxTicks);
}

TEST(GraphPainterTest, PlotsSeriesWithTicksAndLeavesOutSamplesOffTheAxis)
{
    GraphSnapshot data;
    data.series.push_back({{0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, 20.0f, 5.0f, 10.0f}});
    data.xMin = 0.0f;
    data.xMax = 3.0f;
    data.yMin = 0.0f;
    data.yMax = 20.0f;
    CGraphAxis x, y;
    x.Set(0.0f, 4.0f, 1.0f, false);
    y.Set(0.0f, 10.0f, 5.0f, false);
    GraphViewState view;
    view.horizontalGrid = view.verticalGrid = true;
    RecordingDrawContext dc;
    // Plot 13,5 .. 200,120: the left margin takes half the widest time label ("0.00", 24 pixels
    // in the recording context) so that the first one is whole.
    const CRect client{0, 0, 240, 140};
    PaintGraph(dc, client, &data, x, y, view);

    const auto polylines = dc.LinesStartingWith("DrawPolyline");
    ASSERT_EQ(polylines.size(), 1u);
    // x pixel = 13 + x * 187 / 4; y pixel = 120 - y * 115 / 10; y = 20 lies above the axis and
    // breaks the trace, which leaves the first sample alone (no line).
    EXPECT_EQ(polylines[0], "DrawPolyline (106,63) (153,5)");
    EXPECT_EQ(dc.LinesStartingWith("DrawRectangle")[1], "DrawRectangle [13,5,200,120]");
    EXPECT_EQ(dc.LinesStartingWith("DrawText \"2.00\"").size(), 1u);
    EXPECT_EQ(dc.LinesStartingWith("DrawText \"5.00\"").size(), 1u);
    const std::string text = dc.Text();
    EXPECT_NE(text.find("DrawText \"2.00\" [86,125,126,141] center"), std::string::npos) << text;
    // Horizontal grid at the inner y tick only; vertical grid at every x tick.
    EXPECT_NE(text.find("DrawLine (13,63)-(200,63)"), std::string::npos) << text;
    EXPECT_EQ(text.find("DrawLine (13,120)-(200,120)"), std::string::npos) << text;
    EXPECT_NE(text.find("DrawLine (13,5)-(13,120)"), std::string::npos) << text;
    // Inward tick marks on the top and bottom edges.
    EXPECT_NE(text.find("DrawLine (59,5)-(59,10)"), std::string::npos) << text;
    EXPECT_NE(text.find("DrawLine (59,120)-(59,115)"), std::string::npos) << text;

    // A label wider than the usual margin moves the plot's right edge in: nothing is cut.
    CGraphAxis wide;
    wide.Set(0.0f, 100000.0f, 50000.0f, false);
    RecordingDrawContext wideDc;
    PaintGraph(wideDc, client, &data, x, wide, view);
    const int labelWidth = wideDc.MeasureText("100000.00", "MS Sans Serif", 11).x;
    const std::string plotRect = wideDc.LinesStartingWith("DrawRectangle")[1];
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(plotRect.c_str(), "DrawRectangle [%d,%d,%d,%d]", &left, &top, &right, &bottom), 4);
    EXPECT_LE(right + 5 + labelWidth, client.right) << plotRect;

    RecordingDrawContext empty;
    PaintGraph(empty, client, nullptr, x, y, view);
    EXPECT_TRUE(empty.LinesStartingWith("DrawPolyline").empty());
    EXPECT_EQ(FormatTickLabel(-1234.5f), "-1234.50");
}
// A steady signal is drawn inside the frame, and the first time label of a scrolled axis is
// whole at the window's left edge.
TEST(GraphPainterTest, SteadySignalIsDrawnInsideTheFrameWithWholeLabels)
{
    GraphSnapshot data;
    GraphSnapshot::Series series;
    for (int i = 0; i < 100; ++i) {
        series.x.push_back(110.0f + i * 0.1f);
        series.y.push_back(37.06f);
    }
    data.series.push_back(series);
    data.xMin = 110.0f;
    data.xMax = 119.9f;
    data.yMin = data.yMax = 37.06f;
    CGraphAxis x, y;
    x.Set(110.0f, 120.0f, 2.0f, true);
    y.Update(data.yMin, data.yMax);
    RecordingDrawContext dc;
    const CRect client{0, 0, 400, 200};
    PaintGraph(dc, client, &data, x, y, GraphViewState{});

    const std::string frame = dc.LinesStartingWith("DrawRectangle")[1];
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(frame.c_str(), "DrawRectangle [%d,%d,%d,%d]", &left, &top, &right, &bottom), 4);
    const auto polylines = dc.LinesStartingWith("DrawPolyline");
    ASSERT_EQ(polylines.size(), 1u);
    int px = 0, py = 0;
    ASSERT_EQ(std::sscanf(polylines[0].c_str(), "DrawPolyline (%d,%d)", &px, &py), 2);
    EXPECT_GT(py, top + 10);
    EXPECT_LT(py, bottom - 10);

    const auto first = dc.LinesStartingWith("DrawText \"110.00\"");
    ASSERT_EQ(first.size(), 1u);
    int labelLeft = 0;
    ASSERT_EQ(std::sscanf(first[0].c_str(), "DrawText \"110.00\" [%d", &labelLeft), 1);
    const int width = dc.MeasureText("110.00", "MS Sans Serif", 11).x;
    EXPECT_EQ(labelLeft + 20, left) << "centred on the first tick";
    EXPECT_GE(left - width / 2, 0) << first[0];
    for (const char* label : {"27.06", "37.06", "47.06"})
        EXPECT_EQ(dc.LinesStartingWith(std::string("DrawText \"") + label + "\"").size(), 1u) << label;
}

// A pause leaves a gap as long as the pause; samples drawn outside the frame are left out.
TEST(GraphPainterTest, PausesBreakTheTraceAndNothingLeavesTheFrame)
{
    GraphSnapshot::Series series;
    for (int i = 0; i <= 10; ++i) { // 0.0 .. 1.0 s every 0.1 s
        series.x.push_back(i * 0.1f);
        series.y.push_back(5.0f);
    }
    for (int i = 0; i <= 10; ++i) { // paused for 3 s, then on again
        series.x.push_back(4.0f + i * 0.1f);
        series.y.push_back(5.0f);
    }
    series.x.push_back(9.0f); // beyond the frame's right edge
    series.y.push_back(5.0f);
    CGraphAxis y;
    y.Set(0.0f, 10.0f, 5.0f, false);
    const CRect plot{0, 0, 600, 100};
    const auto xPixel = [](float x) { return static_cast<int>(x * 100.0f + 0.5f); }; // 100 px per second
    const auto yPixel = [](float v) { return 100 - static_cast<int>(v * 10.0f); };
    const auto runs = GraphTraceRuns(series, plot, xPixel, yPixel, y);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].back().x, 100);
    EXPECT_EQ(runs[1].front().x, 400); // a 3 s gap: 300 pixels without a line
    EXPECT_EQ(runs[1].back().x, 500);
    for (const auto& run : runs)
        for (const CPoint p : run)
            EXPECT_TRUE(p.x >= plot.left && p.x <= plot.right && p.y >= plot.top && p.y <= plot.bottom);
}
} // namespace
