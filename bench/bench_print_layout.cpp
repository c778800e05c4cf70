/*
 * Times laying out a print job of 10,000 operators, and printing one page of its listing into a
 * context that counts drawing calls instead of drawing. Both benchmarks share one job, built on
 * first use outside the timed loops. A layout is computed from the job's document, and the page
 * printer then gets that document, the layout and a page number, so the layout must match the
 * document as it stands.
 */
#include "BenchStatistics.h"
#include "operators/DisplayDelay.h"
#include "operators/RegisterOperators.h"
#include "platform/DrawContext.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaPrintLayout.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// Counts what would be drawn; the cost measured is the job's own (walk, listing texts).
class CountingDrawContext : public DrawContext
{
public:
    void SetPen(Rgb, PenStyle, int) override {}
    void SetBrush(Rgb, BrushStyle) override {}
    void SetFont(const std::string&, int, bool) override {}
    void SetTextColour(Rgb) override {}
    void DrawLine(CPoint, CPoint) override { ++m_calls; }
    void DrawPolyline(const std::vector<CPoint>&) override { ++m_calls; }
    void DrawPolygon(const std::vector<CPoint>&) override { ++m_calls; }
    void DrawRectangle(const CRect&) override { ++m_calls; }
    void DrawRoundedRectangle(const CRect&, int) override { ++m_calls; }
    void DrawEllipse(const CRect&) override { ++m_calls; }
    void DrawEllipticArc(const CRect&, double, double) override { ++m_calls; }
    // Adds one for a text with characters and nothing for an empty one.
    void DrawText(const std::string& text, const CRect&, TextAlign) override { m_calls += text.size() > 0; }
    // Far larger than the 2550 by 3300 page, so that clipping to it drops nothing on the page.
    CRect ClipBox() const override { return {0, 0, 100000, 100000}; }
    CPoint MeasureText(const std::string& text, const std::string&, int height) override
    {
        return {static_cast<int>(text.size()) * height / 2, height};
    }
    long m_calls = 0;
};

// 10,000 delays in a 100 x 100 grid, printed with their properties on letter paper at 300 dpi.
struct PrintJob
{
    PrintJob()
    {
        RegisterAllOperators();
        for (int n = 0; n < 10'000; ++n) {
            auto delay = std::make_unique<CDisplayDelay>(SIGNAL_ANALOG);
            // Columns are 120 apart and rows 80. Number 250 is column 50 of row 2, at x 6100 and y
            // 260.
            delay->PlaceAt({100 + (n % 100) * 120, 100 + (n / 100) * 80});
            doc.AddObject(std::move(delay));
        }
    }
    CSchemaPrintLayout Layout() const
    {
        // The extent and the line counts are taken from the document on every call, so their cost
        // is part of the layout time.
        return CSchemaPrintLayout(kDevice, 72, SchemaPrintExtent(doc), SchemaListingLineCounts(doc), true);
    }
    // 2550 / 300 is 8.5 inches and 3300 / 300 is 11.
    static constexpr PrintDeviceMetrics kDevice{
        .pageWidth = 2550, .pageHeight = 3300, .pixelsPerInchX = 300, .listingFontHeight = 42};
    CSchemaDoc doc;
};

PrintJob& Job()
{
    // Constructed at the first call and kept until the program exits, so the operators are
    // registered and the document filled once.
    static PrintJob job;
    return job;
}

void BM_PrintLayout10000(benchmark::State& state)
{
    PrintJob& job = Job();
    for (auto _ : state) {
        CSchemaPrintLayout layout = job.Layout();
        // Keeps the compiler from dropping a layout whose result is otherwise unused.
        benchmark::DoNotOptimize(layout.PageCount());
    }
    state.counters["pages"] = job.Layout().PageCount();
}

// Page 0 of the argument: the first listing page; 1: the last.
void BM_PrintListingPage(benchmark::State& state)
{
    PrintJob& job = Job();
    const CSchemaPrintLayout layout = job.Layout();
    // Pages count from 1, tiles before listing pages: with 12 tiles the listing starts at page 13.
    const int page = state.range(0) == 0 ? layout.TileCount() + 1 : layout.PageCount();
    long calls = 0;
    for (auto _ : state) {
        // A fresh context for each pass makes the count that of a single page.
        CountingDrawContext dc;
        PrintSchemaPage(dc, job.doc, layout, page);
        calls = dc.m_calls;
    }
    // A page without any drawing call would give a meaninglessly short time, so the run is
    // stopped.
    if (calls == 0)
        throw std::runtime_error("the listing page printed nothing");
    state.counters["page"] = page;
    state.counters["texts"] = static_cast<double>(calls);
}

} // namespace

BENCHMARK(BM_PrintLayout10000)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_PrintListingPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
