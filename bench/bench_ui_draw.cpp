// Full redraws of a large schema into a 1920 x 1080 off-screen buffer, as the schema view paints
// them (needs a display: run under Xvfb).
#include "bench_ui_wx_start.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/SchemaCanvas.h"
#include "tests/support/TestOperators.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

// Times CSchemaCanvas::RenderTo on a document whose first 2,000 operators stand within the target
// bitmap and whose remainder stands out of its reach. BuildSchema fills the document with
// operators from MakeOperator and chains them with wires. BM_FullRedraw then puts a canvas on a
// frame that is not shown and renders into a memory DC, once untimed and then once per iteration.
// wx has to be started before the frame and bitmap are made, and the document must outlive the
// canvas built on it.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

bool StartWx()
{
    return StartBenchWx("bench_ui_draw");
}

std::unique_ptr<CDisplayOperation> MakeOperator(int kind)
{
    switch (kind % 6) {
    case 0:
        return std::make_unique<CDisplayANDGate>();
    case 1:
        return std::make_unique<CDisplayORGate>();
    case 2:
        return std::make_unique<CDisplayAddition>();
    case 3:
        return std::make_unique<CDisplayMultiplication>();
    case 4:
        return std::make_unique<CDisplayNANDGate>();
    default:
        return std::make_unique<CDisplaySubtraction>();
    }
}

// inView operators on a 50-column grid over the buffer, each wired from the previous one's output
// to its first input; the rest stand far beyond the buffer.
void BuildSchema(CSchemaDoc& doc, int inView, int total)
{
    std::vector<CDisplayOperation*> ops;
    for (int i = 0; i < total; ++i) {
        auto op = MakeOperator(i);
        const bool visible = i < inView;
        // Each group counts its cells from zero. With inView 2,000, operator 1,999 gets column 49,
        // row 39 and stands at (1872, 1019), still in the buffer, while operator 2,000 gets column
        // 0, row 0 and stands at (4010, 5).
        const int col = (visible ? i : i - inView) % 50;
        const int row = (visible ? i : i - inView) / 50;
        const int x = (visible ? 0 : 4000) + 10 + col * 38;
        const int y = 5 + row * (visible ? 26 : 30);
        op->PlaceAt({x, y});
        // The document owns the operator from here on; the raw pointer is kept so that the second
        // loop can wire it.
        ops.push_back(static_cast<CDisplayOperation*>(doc.AddObject(std::move(op))));
    }
    for (int i = 1; i < total; ++i) {
        CDisplayOperation& from = *ops[i - 1];
        CDisplayOperation& to = *ops[i];
        // Input pins come first in Pins(), so the index equal to the input count is the first
        // output.
        const PinRecord& out = from.Pins()[from.GetInputCount()];
        auto wire = std::make_unique<CDisplaySignal>(out.Point());
        // The order of these four calls fixes the vertex numbers the segments use: 0 at the
        // output, 1 and 2 at the bends, 3 at the input.
        AttachWireToPin(*wire, from, from.GetInputCount());
        const int midX = (out.m_x + to.Pins()[0].m_x) / 2;
        AddFreeVertex(*wire, {midX, out.m_y});
        AddFreeVertex(*wire, {midX, to.Pins()[0].m_y});
        AttachWireToPin(*wire, to, 0);
        AddSegment(*wire, 0, 1);
        AddSegment(*wire, 1, 2);
        AddSegment(*wire, 2, 3);
        doc.AddObject(std::move(wire));
    }
}

void BM_FullRedraw(benchmark::State& state)
{
    if (!StartWx()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const bool hotSpots = state.range(0) != 0;
    const int total = static_cast<int>(state.range(1));
    const bool selected = state.range(2) != 0;
    CSchemaDoc doc;
    BuildSchema(doc, 2000, total);
    if (selected)
        for (const auto& object : doc.Objects())
            object->Select();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    {
        auto* canvas = new CSchemaCanvas(frame, doc, EditControllerSettings{});
        canvas->Controller().SetFlags(hotSpots ? kViewSignalHotSpots | kViewOperatorHotSpots : 0);
        wxBitmap target(kWidth, kHeight);
        // Declared after the bitmap, so it is destroyed first and lets go of the bitmap before
        // that is freed.
        wxMemoryDC dc(target);
        canvas->RenderTo(dc, {0, 0}, {kWidth, kHeight}); // fills the picture caches
        for (auto _ : state)
            canvas->RenderTo(dc, {0, 0}, {kWidth, kHeight});
    }
    frame->Destroy();
    // Destroy only queues the frame; the idle pass deletes it and its canvas while doc still
    // exists.
    wxTheApp->ProcessIdle();
    state.counters["objects"] = static_cast<double>(doc.GetObjectCount());
    state.SetLabel(std::string(hotSpots ? "hot spots on" : "hot spots off") +
                   (selected ? ", all selected" : ""));
}

} // namespace

BENCHMARK(BM_FullRedraw)
    ->ArgNames({"hotspots", "operators", "selected"})
    ->Args({0, 2000, 0})
    ->Args({0, 2000, 1})
    ->Args({1, 2000, 0})
    ->Args({1, 2000, 1})
    ->Args({0, 20000, 0})
    ->Args({1, 20000, 0})
    ->Unit(benchmark::kMillisecond);
