/*
 * Exercises the probe operators from creation to their graph window: defaults, stored bytes,
 * property edits, value text, copying, drawing and reprocessing. A probe makes its execution block
 * with CreateSimObject and then reads the value to show through that block's first input, so the
 * tests hold on to the block and connect a cell to it before expecting a value. Drawing goes to a
 * recording context whose text lines are compared, and a manual clock replaces real time for the
 * blink. The schema folder and the graph host are shared settings, set before use and reset
 * afterwards.
 */
#include "operators/DisplayProbe.h"
#include "operators/DisplayProbeGraph.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "platform/ManualClockSource.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecProbe.h"
#include "support/ByteBuilder.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingReporter.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ProbeOperatorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllOperators();
        CDisplayProbe::SetSchemaFolder("/data/schemas");
    }
    // The folder belongs to the class and not to one probe, so it would otherwise carry over into
    // later tests.
    void TearDown() override { CDisplayProbe::SetSchemaFolder(""); }
};

// Returns the bytes the operator writes at schema version 212. The version is set before Serialize
// because the stored fields depend on it: version 197 has fewer.
std::vector<uint8_t> Store(CDisplayOperation& op)
{
    CArchive out;
    out.SetObjectSchema(212);
    op.Serialize(out);
    return out.Buffer();
}

TEST_F(ProbeOperatorsTest, KindsNumbersAndDefaults)
{
    struct Case
    {
        int type;
        const char* typeName;
        uint16_t signal;
    };
    for (const Case& c :
         {Case{8194, "Digital Probe", SIGNAL_DIGITAL}, Case{8195, "Analog Probe", SIGNAL_ANALOG}}) {
        SCOPED_TRACE(c.type);
        DisplayObjectCreateArgs args;
        args.number = 7;
        args.inputs = 3;
        std::unique_ptr<CDisplayObject> object = CreateDisplayObject(c.type, args);
        ASSERT_NE(object, nullptr);
        CDisplayProbe* probe = dynamic_cast<CDisplayProbe*>(object.get());
        ASSERT_NE(probe, nullptr);
        probe->PlaceAt({50, 50});
        EXPECT_EQ(probe->GetTypeId(), c.type);
        EXPECT_EQ(probe->GetTypeName(), c.typeName);
        EXPECT_EQ(probe->GetNumber(), 7u);
        EXPECT_EQ(probe->GetName(), "Probe 7");
        // Built from the folder and the number: "/data/schemas" and 7 give Probe7.txt, without the
        // space that the name "Probe 7" has.
        EXPECT_EQ(probe->GetStreamFileName(), "/data/schemas/Probe7.txt");
        EXPECT_FALSE(probe->IsStreaming());
        EXPECT_EQ(probe->GetDigits(), 2);
        EXPECT_EQ(probe->GetInputCount(), 3);
        EXPECT_EQ(probe->GetOutputCount(), 0);
        EXPECT_TRUE(probe->AreInputsEditable());
        EXPECT_EQ(probe->GetMemorySize(), 0);
        EXPECT_EQ(probe->GetRequiredVersion(), 0);
        EXPECT_EQ(probe->GetHelpContextId(), 185);
        EXPECT_EQ(probe->GetListingLineCount(), 5);
        for (const PinRecord& pin : probe->Pins()) {
            EXPECT_EQ(pin.m_side, SIDE_BOTTOM);
            EXPECT_EQ(pin.m_signalType, c.signal);
        }
    }
    // The reader's input count: 1 to 5; an insert leaves it to the class (1).
    DisplayObjectCreateArgs args;
    args.inputs = 6;
    EXPECT_THROW(CreateDisplayObject(8195, args), CArchiveException);
    args.inputs = 0;
    EXPECT_EQ(CreateDisplayObject(8195, args)->GetInputCount(), 1);
}

TEST_F(ProbeOperatorsTest, StoredFieldsGoldenRoundTripAndOldVersions)
{
    CDisplayAnalogProbe probe(3, 2);
    probe.SetStreaming(true);
    probe.SetStreamFileName("C:\\Plant\\boiler.txt");
    probe.SetDigits(4);
    // The layout is the name, a 32-bit zero, the streaming flag in 32 bits, the file name, then
    // the digits in 16 bits. The number 3 appears only within the name, and the input count is not
    // among these fields.
    const ByteBuilder expected =
        ByteBuilder().counted32("Probe 3").u32(0).u32(1).str("C:\\Plant\\boiler.txt").u16(4);
    EXPECT_EQ(Store(probe), expected.bytes());

    CDisplayAnalogProbe back(9, 2);
    CArchive in(expected.bytes());
    in.SetObjectSchema(212);
    back.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(back.IsStreaming());
    EXPECT_EQ(back.GetStreamFileName(), "C:\\Plant\\boiler.txt");
    EXPECT_EQ(back.GetDigits(), 4);
    EXPECT_EQ(back.GetNumber(), 9u); // the number is the document's, not the file's

    // Before version 198 only the base fields are stored.
    CDisplayDigitalProbe old(4, 1);
    // These bytes end after the 32-bit zero. Streaming, digits and file name therefore keep their
    // defaults, the file name coming from number 4.
    const ByteBuilder v197 = ByteBuilder().counted32("Probe 4").u32(0);
    CArchive oldIn(v197.bytes());
    oldIn.SetObjectSchema(197);
    old.Serialize(oldIn);
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_FALSE(old.IsStreaming());
    EXPECT_EQ(old.GetDigits(), 2);
    EXPECT_EQ(old.GetStreamFileName(), "/data/schemas/Probe4.txt");
}

TEST_F(ProbeOperatorsTest, PropertyRules)
{
    RecordingReporter reporter;
    CDisplayAnalogProbe probe(1, 2);
    probe.PlaceAt({0, 0});
    // Edits count and name in one go and returns the result as a number: 2 when the count is
    // refused, 1 when it is accepted. The list is built afresh on each call.
    auto setInputs = [&](double n) {
        PropertyList list = probe.BuildProperties();
        auto* p = FindProperty(list, "Number of inputs")->ToObjPropEditNum();
        p->SetValue(n);
        p->SetApplied(true);
        auto* name = FindProperty(list, "Object name")->ToObjPropEditStr();
        name->SetText("Feed");
        name->SetApplied(true);
        return static_cast<int>(probe.ApplyProperties(list));
    };
    EXPECT_EQ(setInputs(6), 2);
    EXPECT_EQ(reporter.ids, std::vector<int>{28696});
    EXPECT_EQ(probe.GetInputCount(), 2);
    EXPECT_EQ(probe.GetName(), "Feed"); // the name stays applied though the count was refused
    EXPECT_EQ(setInputs(0), 2);
    EXPECT_EQ(setInputs(5), 1);
    EXPECT_EQ(probe.GetInputCount(), 5);

    // A wired probe refuses a new count.
    CDisplaySignal wire({0, 0});
    // A link on one pin is enough to make the probe count as wired. The 3 tried next is within
    // range, so only the wire can cause the refusal, which has its own message id.
    probe.Pins()[0].m_link = &wire;
    // Also drops the id left by the refused 0, so the comparison sees the new message alone.
    reporter.ids.clear();
    EXPECT_EQ(setInputs(3), 2);
    EXPECT_EQ(reporter.ids, std::vector<int>{28698});
    EXPECT_EQ(probe.GetInputCount(), 5);

    PropertyList list = probe.BuildProperties();
    auto* stream = FindProperty(list, "Stream to disk")->ToObjPropBool();
    stream->SetValue(1);
    stream->SetApplied(true);
    auto* file = FindProperty(list, "Output Filename")->ToObjPropEditStr();
    file->SetText("feed.txt");
    file->SetApplied(true);
    EXPECT_EQ(probe.ApplyProperties(list), PropertyApplyResult::changed);
    EXPECT_EQ(probe.GetPropertyListing(),
              (std::vector<std::string>{"Object name: Feed", "Number of inputs: 5",
                                        "Number of sig. digits to display: 2", "Stream to disk: Yes",
                                        "Filename: feed.txt"}));
}

TEST_F(ProbeOperatorsTest, ShownValues)
{
    struct Case
    {
        bool digital;
        float value;
        uint16_t digits;
        const char* text;
    };
    // Digital values go by magnitude: 0.7 is LOW though not zero, and -1 is HIGH. Analog digits
    // are significant digits, so 3.14159 gives 3.1 with two and 3.142 with four, and 99.96 with
    // three rounds up to 100. Small values keep plain notation at 0.00012 and turn to an exponent
    // at 1.5e-06.
    const Case cases[] = {
        {true, 0.7f, 2, "LOW"},
        {true, 1.0f, 2, "HIGH"},
        {true, -1.0f, 2, "HIGH"},
        {false, 3.14159f, 2, "3.1"},
        {false, 3.14159f, 4, "3.142"},
        // Whole numbers wider than the digits show rounded, without an exponent, up to 10^7.
        {false, 100.0f, 2, "100"},
        {false, 1234.6f, 2, "1235"},
        {false, -250.0f, 2, "-250"},
        {false, 99.96f, 3, "100"},
        {false, 3e8f, 2, "3e+08"},
        {false, 0.00012f, 2, "0.00012"},
        {false, 1.5e-6f, 2, "1.5e-06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDisplayProbe::FormatValueText(c.digital, c.value, c.digits), c.text) << c.value;

    // Without an execution block, or with its first input unconnected, nothing is shown.
    CDisplayAnalogProbe probe(1, 2);
    EXPECT_EQ(probe.FormatShownValue(), "");
    std::unique_ptr<CExecBlock> block = probe.CreateSimObject();
    EXPECT_EQ(probe.FormatShownValue(), "");
    ExecValueCell cell{2.71828f};
    // The probe already knows the block it created, so connecting a cell to the block is enough;
    // 2.71828 at the default two digits shows as 2.7.
    block->ConnectInput(&cell, 0);
    EXPECT_EQ(probe.FormatShownValue(), "2.7");
}

// Stream names stored by Windows land in the schema folder under their own file name.
TEST_F(ProbeOperatorsTest, CreateSimObjectMapsTheStreamFileIntoTheSchemaFolder)
{
    CDisplayDigitalProbe probe(2, 3);
    probe.SetStreaming(true);
    probe.SetDigits(3);
    // The part after the last backslash is kept; drive and directories are replaced by the schema
    // folder.
    probe.SetStreamFileName("C:\\Program Files\\Quillstone\\Probe2.txt");
    std::unique_ptr<CExecBlock> block = probe.CreateSimObject();
    auto* exec = dynamic_cast<CExecProbe*>(block.get());
    ASSERT_NE(exec, nullptr);
    EXPECT_EQ(exec->GetInputCount(), 3u);
    EXPECT_TRUE(exec->IsStreaming());
    EXPECT_EQ(exec->GetDigits(), 3);
    EXPECT_EQ(exec->GetStreamPath(), "/data/schemas/Probe2.txt");
}

// A copied probe gets its own number and stream file, never its original's.
TEST_F(ProbeOperatorsTest, CopiesGetTheirOwnNumberAndStreamFile)
{
    CSchemaDoc doc;
    DisplayObjectCreateArgs args;
    args.document = &doc;
    args.inputs = 1;
    args.number = doc.NextProbeNumber();
    auto created = CreateDisplayObject(8195, args);
    CDisplayProbe* original = dynamic_cast<CDisplayProbe*>(created.get());
    original->PlaceAt({100, 100});
    original->SetStreaming(true);
    original->SetStreamFileName("C:\\Data\\Probe1.txt");
    doc.AddObject(std::move(created));
    doc.SelectAll();
    const std::vector<uint8_t> clip = doc.CopySelectionToBytes();
    ASSERT_NO_THROW(doc.PasteFromBytes(clip));
    // The same bytes are pasted twice and the second copy still gets a new number, so the number
    // comes from the document and not from the bytes.
    ASSERT_NO_THROW(doc.PasteFromBytes(clip));
    ASSERT_EQ(doc.GetObjectCount(), 3u);
    std::vector<uint32_t> numbers;
    std::vector<std::string> files;
    for (size_t i = 0; i < 3; ++i) {
        CDisplayProbe* p = dynamic_cast<CDisplayProbe*>(doc.GetObjectAt(i));
        numbers.push_back(p->GetNumber());
        files.push_back(p->GetStreamFileName());
        EXPECT_TRUE(p->IsStreaming());
    }
    // The latest paste comes first: index 0 is number 3 and the original is at index 2. Streaming
    // carries over to the copies, but their file names are rebuilt from their new numbers, while
    // the original keeps its stored path.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(files, (std::vector<std::string>{"/data/schemas/Probe3.txt", "/data/schemas/Probe2.txt",
                                               "C:\\Data\\Probe1.txt"}));

    // CopyFrom keeps the copy's own number and file too.
    CDisplayAnalogProbe copy(8, 1);
    copy.CopyFrom(*original);
    EXPECT_EQ(copy.GetNumber(), 8u);
    EXPECT_EQ(copy.GetStreamFileName(), "/data/schemas/Probe8.txt");
    EXPECT_TRUE(copy.IsStreaming());

    // Loading the full form keeps the stored names as they are.
    const std::vector<uint8_t> saved = doc.SaveToBytes();
    CSchemaDoc reopened;
    reopened.LoadFromBytes(saved);
    EXPECT_EQ(dynamic_cast<CDisplayProbe*>(reopened.GetObjectAt(2))->GetStreamFileName(),
              "C:\\Data\\Probe1.txt");
}

TEST_F(ProbeOperatorsTest, DrawsTheFirstTenCharactersOfTheNameAndTheValue)
{
    CDisplayDigitalProbe probe(1, 1);
    probe.PlaceAt({0, 0});
    probe.SetName("ABCDEFGHIJKLMNOP");
    RecordingDrawContext dc;
    probe.DrawExtras(dc, {0, 0});
    auto texts = dc.LinesStartingWith("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    // A match at position 0 is a starts-with test. The closing quote is part of the pattern, so an
    // eleventh character would fail it.
    EXPECT_EQ(texts[0].rfind("DrawText \"ABCDEFGHIJ\"", 0), 0u) << texts[0];

    // With a connected first input the value shows in the lower half.
    std::unique_ptr<CExecBlock> block = probe.CreateSimObject();
    ExecValueCell cell{0.7f};
    block->ConnectInput(&cell, 0);
    dc.Clear();
    probe.DrawExtras(dc, {0, 0});
    texts = dc.LinesStartingWith("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind("DrawText \"LOW\"", 0), 0u) << texts[1];
    // Clears the probe's link while the test still owns the block.
    probe.DetachSimObject();
    EXPECT_EQ(probe.GetExecBlock(), nullptr);
}

// While streaming in a simulation the name gives way to a red "STREAMING" for 1 s in every 3 s.
TEST_F(ProbeOperatorsTest, StreamingBlinksInPlaceOfTheName)
{
    CManualClockSource clock;
    CScopedClockSource use(clock);
    CDisplayAnalogProbe probe(1, 1);
    probe.PlaceAt({0, 0});
    std::unique_ptr<CExecBlock> block = probe.CreateSimObject();
    ExecValueCell cell{1.0f};
    block->ConnectInput(&cell, 0);
    probe.SetStreaming(true);
    // Moves the clock, redraws and returns the first text drawn, which is the upper one. The
    // line's prefix up to the opening quote takes ten characters, so the text starts at index 10
    // and runs to the next quote; at(0) throws if nothing was drawn.
    auto upperText = [&](uint64_t ms) {
        clock.SetMs(ms);
        RecordingDrawContext dc;
        probe.DrawExtras(dc, {0, 0});
        const std::string line = dc.LinesStartingWith("DrawText").at(0);
        return line.substr(10, line.find('"', 10) - 10);
    };
    probe.SetSimulating(false);
    EXPECT_EQ(upperText(0), "Probe 1"); // not simulating: the name
    probe.SetSimulating(true); // the blink starts hidden, now
    // The clock stands at 0 when the simulation starts, so times count from there: hidden for 2000
    // ms, shown for 1000 ms, then again. 2999 and 3000 bracket the end of the first showing, 4999
    // and 5000 the start of the second.
    const std::vector<std::pair<uint64_t, const char*>> timeline = {
        {1000, "Probe 1"}, {2000, "STREAMING"}, {2999, "STREAMING"},
        {3000, "Probe 1"}, {4999, "Probe 1"},   {5000, "STREAMING"},
    };
    for (const auto& [ms, text] : timeline)
        EXPECT_EQ(upperText(ms), text) << ms;
    probe.SetStreaming(false);
    // 5100 falls within a showing (5100 - 3000 = 2100), so the name returns only because streaming
    // was switched off.
    EXPECT_EQ(upperText(5100), "Probe 1");
}

// Each simulation starts its blink hidden, whatever another probe, another clock or an earlier
// run left behind.
TEST_F(ProbeOperatorsTest, EachSimulationStartsTheBlinkHidden)
{
    auto upperText = [](CDisplayProbe& probe) {
        RecordingDrawContext dc;
        probe.DrawExtras(dc, {0, 0});
        const std::string line = dc.LinesStartingWith("DrawText").at(0);
        return line.substr(10, line.find('"', 10) - 10);
    };
    // A streaming probe whose block watches a connected cell.
    struct Streaming
    {
        // The cell's address is handed to the block, so the cell has to outlive this object's use.
        Streaming(uint32_t number, ExecValueCell& cell) : probe(number, 1)
        {
            probe.PlaceAt({0, 0});
            block = probe.CreateSimObject();
            block->ConnectInput(&cell, 0);
            probe.SetStreaming(true);
        }
        CDisplayAnalogProbe probe;
        std::unique_ptr<CExecBlock> block;
    };
    ExecValueCell cell{1.0f};
    {
        // Starts far from zero so that only time since the start gives the right answer: 2500 ms
        // in is within the showing, whereas 7002500 taken modulo 3000 is 500, which is hidden.
        CManualClockSource late(7'000'000);
        CScopedClockSource use(late);
        Streaming first(1, cell);
        first.probe.SetSimulating(true);
        late.AdvanceMs(2500);
        EXPECT_EQ(upperText(first.probe), "STREAMING");
        first.probe.SetSimulating(false);
    }
    // This clock is far behind the first one, so a start time kept from the first run would lie in
    // the future. Counted from 100, the steps reach 1000 ms, hidden, and 2000 ms, shown.
    CManualClockSource early(100);
    CScopedClockSource use(early);
    Streaming second(2, cell);
    second.probe.SetSimulating(true);
    early.AdvanceMs(1000);
    EXPECT_EQ(upperText(second.probe), "Probe 2");
    early.AdvanceMs(1000);
    EXPECT_EQ(upperText(second.probe), "STREAMING");
}

} // namespace

namespace {
// Records what the probe hands its graph window.
class CRecordingGraphWindow : public IProbeGraphWindow
{
public:
    // Keeps a reference to the host's list, so the record outlasts the window and the host must
    // outlive it.
    explicit CRecordingGraphWindow(std::vector<CGraphDataSet*>& attached) : m_attached(attached) {}
    void AttachDataSet(CGraphDataSet* data) override { m_attached.push_back(data); }
    void SetTitle(const std::string&) override {}
    void SetXAxis(float, float, float, bool) override {}
    void UpdateYAxis() override {}
    void RefreshGraph() override {}
    void Raise() override {}
    std::vector<CGraphDataSet*>& m_attached;
};

class CRecordingGraphHost : public IProbeGraphHost
{
public:
    std::unique_ptr<IProbeGraphWindow> Open(CDisplayProbe&, const std::string&) override
    {
        return std::make_unique<CRecordingGraphWindow>(m_attached);
    }
    std::vector<CGraphDataSet*> m_attached;
};
} // namespace

// Processing frees the previous compiled schema: an open graph window must let go of its data
// first, or it would draw freed memory.
TEST_F(ProbeOperatorsTest, ReprocessingDetachesTheGraphWindowFromTheOldBlock)
{
    // Declared before the document so that it is destroyed after it, as an open window's reference
    // leads into this host's list.
    CRecordingGraphHost host;
    SetProbeGraphHost(&host);
    CSchemaDoc doc;
    auto* source = AddPlacedOperator<CTestSourceOperator>(doc, {20, 20}, 1.0f);
    auto* probe = AddPlacedOperator<CDisplayAnalogProbe>(doc, {200, 20}, 1u, 1u);
    ConnectOperators(doc, *source, 0, *probe, 0);
    ASSERT_TRUE(doc.ProcessSchema(nullptr));
    probe->ShowGraphWindow();
    ASSERT_TRUE(probe->HasGraphWindow());
    // Drops what opening the window recorded, so front() is the first call made by the second
    // processing.
    host.m_attached.clear();

    ASSERT_TRUE(doc.ProcessSchema(nullptr));
    ASSERT_FALSE(host.m_attached.empty());
    // Null has to come first: whatever is attached afterwards, the old data was let go before it.
    EXPECT_EQ(host.m_attached.front(), nullptr);
    // The host is a local object, so the shared setting must not go on pointing to it after the
    // test.
    SetProbeGraphHost(nullptr);
}
