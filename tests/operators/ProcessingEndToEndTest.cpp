/*
 * Builds schemas from real operators, processes them into an executable image and steps that image
 * to check the computed values. Wires between placed operators determine the block order, and
 * after processing each operator gives access to its own block, through which inputs are changed
 * and outputs read. Other tests cover loops with and without a delay, memory size and required
 * version, and the exchange of constants with a second image. Operators are often added in an
 * order that differs from the one expected in the image.
 */
#include "operators/DisplayDelay.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "platform/ManualClockSource.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecSchema.h"
#include "support/ExecTestBlocks.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

namespace {

// Lists the type codes by block index, so one comparison checks the number of blocks, their kinds
// and their order.
std::vector<uint16_t> BlockTypes(const CExecSchema& image)
{
    std::vector<uint16_t> types;
    for (uint32_t i = 0; i < image.GetBlockCount(); ++i)
        types.push_back(image.GetBlock(i)->GetTypeCode());
    return types;
}

class ProcessingEndToEnd : public ::testing::Test
{
protected:
    // Scans run at once on a clock that only moves when they wait.
    CManualClockSource m_clock{1000};
    // Declared after the clock it refers to: members are built in order and destroyed in reverse,
    // so the clock outlives this scope.
    CScopedClockSource m_scope{m_clock};
    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
};

TEST_F(ProcessingEndToEnd, ArithmeticChainIsOrderedAndScansToItsValue)
{
    // Listed consumers first, so that only the ordering puts them after their sources.
    auto* mul = AddPlacedOperator<CDisplayMultiplication>(m_doc, CPoint{600, 100});
    auto* abs = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{400, 100});
    auto* add = AddPlacedOperator<CDisplayAddition>(m_doc, CPoint{200, 100});
    auto* s1 = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 20}, 3.0f);
    auto* s2 = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 120}, -5.0f);
    auto* s3 = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 220}, 2.5f);
    ConnectOperators(m_doc, *s1, 0, *add, 0);
    ConnectOperators(m_doc, *s2, 0, *add, 1);
    ConnectOperators(m_doc, *add, 0, *abs, 0);
    ConnectOperators(m_doc, *abs, 0, *mul, 0);
    ConnectOperators(m_doc, *s3, 0, *mul, 1);

    ASSERT_TRUE(m_doc.ProcessSchema(nullptr));
    EXPECT_EQ(m_sink.Ids(), std::vector<int>{29187}); // the product drives nothing
    CExecSchema* image = m_doc.GetExecSchema();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(BlockTypes(*image),
              (std::vector<uint16_t>{kTestSourceType, kTestSourceType, kTestSourceType, ExecType::kAddition,
                                     ExecType::kAbsoluteValue, ExecType::kMultiplication}));
    // Five wires and six one-output blocks.
    EXPECT_EQ(image->GetCellCount(), 11u);
    // One scan is enough because each block comes after its sources: 3 + (-5) = -2, the absolute
    // value is 2, and 2 * 2.5 = 5.
    image->Step();
    EXPECT_FLOAT_EQ(mul->GetExecBlock()->GetOutputValue(0), 5.0f);

    // The block belongs to the processed image, so the new value takes effect without processing
    // again. The sum turns from -2 into 3 + (-1) = 2, whose absolute value is again 2, so the
    // product stays 5.
    static_cast<CTestSourceBlock*>(s2->GetExecBlock())->SetValue(-1.0f);
    image->Step();
    EXPECT_FLOAT_EQ(mul->GetExecBlock()->GetOutputValue(0), 5.0f);
    EXPECT_FLOAT_EQ(abs->GetExecBlock()->GetOutputValue(0), 2.0f);
    image->Step(); // the multiplication saw the new value one block later in the same scan
    EXPECT_FLOAT_EQ(mul->GetExecBlock()->GetOutputValue(0), 5.0f);
}

TEST_F(ProcessingEndToEnd, LogicChainScansToItsValue)
{
    auto* rs = AddPlacedOperator<CDisplayRSFlipFlop>(m_doc, CPoint{600, 100});
    auto* notGate = AddPlacedOperator<CDisplayNOTGate>(m_doc, CPoint{400, 100});
    auto* andGate = AddPlacedOperator<CDisplayANDGate>(m_doc, CPoint{200, 100}, 3u);
    auto* one = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 20}, 1.0f, SIGNAL_DIGITAL);
    auto* zero = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 220}, 0.0f, SIGNAL_DIGITAL);
    // The signal that comes back can be extended: a further segment takes the same source to a
    // second pin. AND inputs 0 and 1 share one source, while input 2 shares the other with pin 0
    // of the flip-flop.
    CDisplaySignal* high = ConnectOperators(m_doc, *one, 0, *andGate, 0);
    AddSegment(*high, 1, AttachWireToPin(*high, *andGate, 1));
    CDisplaySignal* low = ConnectOperators(m_doc, *zero, 0, *andGate, 2);
    AddSegment(*low, 1, AttachWireToPin(*low, *rs, 0)); // reset held off
    ConnectOperators(m_doc, *andGate, 0, *notGate, 0);
    ConnectOperators(m_doc, *notGate, 0, *rs, 1); // set

    ASSERT_TRUE(m_doc.ProcessSchema(nullptr));
    EXPECT_EQ(m_sink.Ids(), std::vector<int>{29187});
    CExecSchema* image = m_doc.GetExecSchema();
    // The operators were added in reverse, flip-flop first, yet the image runs from the sources
    // through AND and NOT to the flip-flop.
    EXPECT_EQ(BlockTypes(*image), (std::vector<uint16_t>{kTestSourceType, kTestSourceType, ExecType::kANDGate,
                                                         ExecType::kNOTGate, ExecType::kRSFlipFlop}));
    EXPECT_EQ(andGate->GetExecBlock()->GetInputCount(), 3u);
    // Inputs 1, 1, 0 give an AND of 0, the NOT turns it into 1, and that sets the flip-flop, all
    // within one scan.
    image->Step();
    EXPECT_EQ(andGate->GetExecBlock()->GetOutputValue(0), 0.0f);
    EXPECT_EQ(rs->GetExecBlock()->GetOutputValue(0), 1.0f);

    // All AND inputs high: the set input drops and the flip-flop keeps its state.
    static_cast<CTestSourceBlock*>(zero->GetExecBlock())->SetValue(1.0f);
    image->Step();
    EXPECT_EQ(andGate->GetExecBlock()->GetOutputValue(0), 1.0f);
    EXPECT_EQ(notGate->GetExecBlock()->GetOutputValue(0), 0.0f);
}

// A feedback loop closed through a delay of n samples adds one every n scans, whatever order
// the blocks come in: the ordering cuts the loop at the delay and shortens it by one sample,
// once, since the delay is now stepped after the block that feeds it.
TEST_F(ProcessingEndToEnd, LoopThroughADelayKeepsTheDelayLength)
{
    for (const int samples : {1, 3}) {
        SCOPED_TRACE(samples);
        CSchemaDoc doc;
        // The sink is shared by both passes while the document is new in each, so clearing it ties
        // the check for no messages to the current pass.
        m_sink.ClearMessageWindow();
        auto* delay = AddPlacedOperator<CDisplayDelay>(doc, CPoint{400, 100}, SIGNAL_ANALOG);
        // The fraction must not count: 1.7 has to act as 1 sample and 3.7 as 3, or the checks on
        // the length below would fail.
        delay->SetDelayMultiple(static_cast<float>(samples) + 0.7f); // truncated
        auto* add = AddPlacedOperator<CDisplayAddition>(doc, CPoint{200, 100});
        auto* one = AddPlacedOperator<CTestSourceOperator>(doc, CPoint{20, 20}, 1.0f);
        ConnectOperators(doc, *one, 0, *add, 0);
        ConnectOperators(doc, *add, 0, *delay, 0);
        // Closes the loop. It also uses the delay's output, so nothing is left to warn about.
        ConnectOperators(doc, *delay, 0, *add, 1);

        ASSERT_TRUE(doc.ProcessSchema(nullptr));
        EXPECT_TRUE(m_sink.m_records.empty());
        CExecSchema* image = doc.GetExecSchema();
        EXPECT_EQ(BlockTypes(*image),
                  (std::vector<uint16_t>{kTestSourceType, ExecType::kAddition, ExecType::kDelay}));
        auto* block = static_cast<CExecDelay*>(delay->GetExecBlock());
        EXPECT_TRUE(block->IsShortened());
        // The addition reads the delay's output before the delay is stepped, so the value it sees
        // is already one scan old. The block supplies only the rest: 0 samples for a delay of 1,
        // and 2 for a delay of 3.
        EXPECT_EQ(block->GetDelaySamples(), samples - 1);

        std::vector<float> sums;
        // Gives 8 scans for a delay of 1 and 16 for a delay of 3, so the growth is seen over
        // several trips round the loop.
        for (int scan = 0; scan < 4 * samples + 4; ++scan) {
            image->Step();
            sums.push_back(add->GetExecBlock()->GetOutputValue(0));
        }
        // Starts at the first scan that has a partner a full delay earlier. With 3 samples,
        // sums[3] is compared with sums[0], sums[4] with sums[1], and so on; a loop one sample too
        // short or too long would break this pattern.
        for (size_t k = static_cast<size_t>(samples); k < sums.size(); ++k)
            EXPECT_FLOAT_EQ(sums[k], sums[k - static_cast<size_t>(samples)] + 1.0f) << k;
    }
}

TEST_F(ProcessingEndToEnd, AlgebraicLoopOfRealOperatorsFailsAndBuildsNothing)
{
    auto* a = AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{100, 100});
    auto* b = AddPlacedOperator<CDisplayExponential>(m_doc, CPoint{300, 100});
    ConnectOperators(m_doc, *a, 0, *b, 0);
    ConnectOperators(m_doc, *b, 0, *a, 0);
    EXPECT_FALSE(m_doc.ProcessSchema(nullptr));
    ASSERT_EQ(m_sink.Ids(), std::vector<int>{28930});
    // The schema holds two operators and two wires, and the loop runs through all four.
    EXPECT_EQ(m_sink.m_records[0].m_objects.size(), 4u);
    // A failed run leaves neither an image nor blocks on the operators, so code that steps the
    // schema has to check for null first.
    EXPECT_EQ(m_doc.GetExecSchema(), nullptr);
    EXPECT_EQ(a->GetExecBlock(), nullptr);
}

TEST_F(ProcessingEndToEnd, MemorySizeAndRequiredVersionOfRealOperators)
{
    AddPlacedOperator<CDisplayANDGate>(m_doc, CPoint{100, 100}, 3u);           // 3n + 2
    AddPlacedOperator<CDisplayAbsoluteValue>(m_doc, CPoint{300, 100});         // 2, version 170
    AddPlacedOperator<CDisplayDelay>(m_doc, CPoint{500, 100}, SIGNAL_DIGITAL); // 2m + 3
    // Each operator costs its own size plus 5. The AND gate with n = 3 needs 3 * 3 + 2 = 11, the
    // absolute value 2, and the delay with m = 1 needs 2 * 1 + 3 = 5, which makes 16 + 7 + 10 =
    // 33.
    EXPECT_EQ(m_doc.GetMemorySize(), (11 + 5) + (2 + 5) + (5 + 5));
    EXPECT_EQ(m_doc.GetRequiredVersion(), 170);
}

// The constant values of a schema against an image read back from a controller: the schema need
// not have been processed, and loading takes only the values that differ.
TEST_F(ProcessingEndToEnd, SetMenuValuesCompareAndLoadAgainstAnotherImage)
{
    auto* k1 = AddPlacedOperator<CTestConstantOperator>(m_doc, CPoint{20, 20}, 10.0f);
    auto* k2 = AddPlacedOperator<CTestConstantOperator>(m_doc, CPoint{20, 220}, 20.0f);
    auto* sum = AddPlacedOperator<CDisplayAddition>(m_doc, CPoint{200, 100});
    ConnectOperators(m_doc, *k1, 0, *sum, 0);
    ConnectOperators(m_doc, *k2, 0, *sum, 1);
    // The order matters: constants are matched with the other image's list by position, so k1 goes
    // with entry 0 and k2 with entry 1.
    m_doc.GetControllerOptions().m_setMenuOperators = {k1, k2};

    CExecSchema other(2, 2);
    float values[] = {10.0f, 20.0f};
    other.SetConstantListSize(2);
    for (uint32_t i = 0; i < 2; ++i) {
        // The image takes ownership in AddBlock; the raw pointer is kept only to enter the same
        // block in the constant list, which was sized beforehand.
        auto* block = new CTestConstantBlock();
        block->SetConstantValue(values[i]);
        ASSERT_TRUE(other.AddBlock(std::unique_ptr<CExecBlock>(block)));
        other.SetConstantEntry(block, i);
    }

    EXPECT_FALSE(m_doc.IsProcessed());
    // The comparison needs an image of this schema, so it builds and starts one itself when the
    // document hasn't been processed.
    EXPECT_TRUE(m_doc.Processing().CompareSimMemory(other));
    EXPECT_TRUE(m_doc.IsProcessed());
    EXPECT_TRUE(m_sink.m_records.empty()); // no checks ran
    ASSERT_NE(m_doc.GetExecSchema(), nullptr);
    EXPECT_TRUE(m_doc.GetExecSchema()->IsStarted());

    // Only entry 1 changes, so the comparison fails until loading has copied 35 into k2; k1 keeps
    // its 10.
    other.SetConstantValue(35.0f, 1);
    EXPECT_FALSE(m_doc.Processing().CompareSimMemory(other));
    EXPECT_TRUE(m_doc.Processing().LoadSimMemory(other));
    EXPECT_EQ(k1->m_value, 10.0f);
    EXPECT_EQ(k2->m_value, 35.0f);
    EXPECT_TRUE(m_doc.Processing().CompareSimMemory(other));

    // An image whose SET list lacks a constant is another schema: nothing of it is taken.
    CExecSchema shorter(2, 2);
    shorter.SetConstantListSize(1);
    auto* only = new CTestConstantBlock();
    only->SetConstantValue(99.0f);
    ASSERT_TRUE(shorter.AddBlock(std::unique_ptr<CExecBlock>(only)));
    shorter.SetConstantEntry(only, 0);
    EXPECT_FALSE(m_doc.Processing().CompareSimMemory(shorter));
    EXPECT_FALSE(m_doc.Processing().LoadSimMemory(shorter));
    EXPECT_EQ(k1->m_value, 10.0f);
    EXPECT_EQ(k2->m_value, 35.0f) << "not overwritten with 0";
    m_doc.GetExecSchema()->Step();
    // 10 + 35 = 45: the loaded value has reached the running image as well as the operator, and
    // the refused image changed neither.
    EXPECT_FLOAT_EQ(sum->GetExecBlock()->GetOutputValue(0), 45.0f);
}

} // namespace
