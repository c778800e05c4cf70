/*
 * Checks that a schema's scan and a plain loop over its blocks give bit-identical outputs, and
 * that a scan follows changes to the block list. For each seed two equal random schemas are built:
 * one is advanced by the schema's Step, the other by calling Step on each block in list order with
 * the same time. Both get the same source values before each scan, and their outputs are compared
 * after Start and after each scan. A second, hand-built schema is scanned, extended, scanned
 * again, then rebuilt with new blocks.
 */
#include "platform/ManualClockSource.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecSchema.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {
// Values that probe every numeric rule of the blocks: signed zeros, NaN, infinities, the
// saturation limit, a subnormal and ordinary numbers.
const float kProbeValues[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              0.5f,
                              3.25f,
                              -7.5f,
                              1e30f,
                              -3.4e38f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};

// Every block type the scan steps in pairs, with 1-4 inputs for the several-input ones.
CExecBlock* MakeBlock(uint32_t kind, uint32_t inputs)
{
    // RandomSchema draws kinds 0 to 19, so 17, 18 and 19 all land in the default case and about 3
    // blocks in 20 are sources. Kinds built without the inputs argument ignore it; the delay turns
    // 1-4 into a constructor argument of 2-5.
    switch (kind) {
    case 0:
        return new CExecANDGate(inputs);
    case 1:
        return new CExecORGate(inputs);
    case 2:
        return new CExecNANDGate(inputs);
    case 3:
        return new CExecNORGate(inputs);
    case 4:
        return new CExecNOTGate;
    case 5:
        return new CExecXORGate;
    case 6:
        return new CExecXNORGate;
    case 7:
        return new CExecRSFlipFlop;
    case 8:
        return new CExecAddition(inputs);
    case 9:
        return new CExecSubtraction(inputs);
    case 10:
        return new CExecMultiplication(inputs);
    case 11:
        return new CExecDivision;
    case 12:
        return new CExecPower;
    case 13:
        return new CExecExponential;
    case 14:
        return new CExecNaturalLog;
    case 15:
        return new CExecAbsoluteValue;
    case 16:
        return new CExecDelay(static_cast<uint16_t>(1 + inputs));
    default:
        return new CTestSourceBlock; // stepped through its virtual Step
    }
}

// The same random schema each time for a seed: sources and paired-type blocks in runs of
// various lengths, linked anywhere (loops included), some inputs unconnected.
struct RandomSchema
{
    std::unique_ptr<CExecSchema> schema;
    // Non-owning: the schema owns these blocks, so the pointers are valid only while it keeps
    // them.
    std::vector<CTestSourceBlock*> sources;

    explicit RandomSchema(uint32_t seed)
    {
        // The standard fixes the mt19937 sequence, and plain remainders are used on it, so a seed
        // always gives the same draws. Adding, removing or reordering a draw changes every schema
        // built after that point.
        std::mt19937 rng(seed);
        const uint32_t n = 1 + rng() % 60;
        std::vector<CExecBlock*> blocks;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t kind = rng() % 20;
            CExecBlock* b = MakeBlock(kind, 1 + rng() % 4);
            b->SetInitialValue(kProbeValues[rng() % std::size(kProbeValues)], 0);
            blocks.push_back(b);
            if (b->GetTypeCode() == kTestSourceType)
                sources.push_back(static_cast<CTestSourceBlock*>(b));
        }
        // Linking needs a second pass because an input may take its value from a later block or
        // from the block itself. One input in eight, on average, stays unconnected.
        for (CExecBlock* b : blocks) {
            for (uint32_t k = 0; k < b->GetInputCount(); ++k) {
                if (rng() % 8 != 0)
                    b->ConnectInput(blocks[rng() % n]->GetOutputCell(0), k);
            }
        }
        schema = std::make_unique<CExecSchema>(n, n);
        for (CExecBlock* b : blocks)
            EXPECT_TRUE(schema->AddBlock(std::unique_ptr<CExecBlock>(b)));
        schema->OrderBlocks();
        schema->Image().loopTimeMs = 10;
    }

    void FeedSources(uint32_t scan)
    {
        // The step of 7 shares no factor with the 13 probe values, so a source gets a different
        // value in each of the 12 scans. For scan 1 and source 2 the index is (7 + 6) % 13 = 0.
        for (size_t i = 0; i < sources.size(); ++i)
            sources[i]->SetValue(kProbeValues[(scan * 7 + i * 3) % std::size(kProbeValues)]);
    }

    std::vector<uint32_t> OutputBits() const
    {
        // Bits are compared because float equality would fail on equal NaNs and would accept 0.0
        // for -0.0.
        std::vector<uint32_t> bits;
        for (uint32_t i = 0; i < schema->GetBlockCount(); ++i)
            bits.push_back(std::bit_cast<uint32_t>(schema->GetBlock(i)->GetOutputValue(0)));
        return bits;
    }
};

TEST(ExecSchemaScan, SteppingInPairsGivesExactlyTheValuesOfSteppingEachBlockInOrder)
{
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        RandomSchema scanned(seed);
        RandomSchema reference(seed);
        scanned.schema->Start();
        reference.schema->Start();
        ASSERT_EQ(scanned.OutputBits(), reference.OutputBits()) << "seed " << seed;
        for (uint32_t scan = 0; scan < 12; ++scan) {
            scanned.FeedSources(scan);
            reference.FeedSources(scan);
            scanned.schema->Step();
            // Read after the scan, so the reference blocks are stepped with the time base the
            // scanned schema holds for it.
            const uint32_t now = scanned.schema->GetTimeBaseMs();
            for (uint32_t i = 0; i < reference.schema->GetBlockCount(); ++i)
                reference.schema->GetBlock(i)->Step(now);
            ASSERT_EQ(scanned.OutputBits(), reference.OutputBits()) << "seed " << seed << " scan " << scan;
        }
    }
}

TEST(ExecSchemaScan, ChangedBlockListIsWhatTheNextScanSteps)
{
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    CExecSchema schema(8, 8);
    auto* source = new CTestSourceBlock;
    auto* negate = new CExecSubtraction(2);
    // Input 0 stays unconnected and counts as 0, so a source value of 2 gives 0 - 2 = -2.
    negate->ConnectInput(source->GetOutputCell(0), 1);
    ASSERT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(source)));
    ASSERT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(negate)));
    schema.OrderBlocks();
    source->SetValue(2.0f);
    schema.Step();
    EXPECT_EQ(negate->GetOutputValue(0), -2.0f);

    // A block added after the scans began joins the next scan.
    auto* twice = new CExecAddition(2);
    // Both inputs read the same cell: -2 + -2 = -4. OrderBlocks is not called again, so Step
    // itself has to notice the longer list.
    twice->ConnectInput(negate->GetOutputCell(0), 0);
    twice->ConnectInput(negate->GetOutputCell(0), 1);
    ASSERT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(twice)));
    schema.Step();
    EXPECT_EQ(twice->GetOutputValue(0), -4.0f);

    // After a rebuild the old blocks are gone; only the new ones are stepped.
    schema.Rebuild(4, 4);
    // From here source, negate and twice must not be used, as the rebuild destroyed their blocks.
    auto* fresh = new CTestSourceBlock;
    fresh->SetValue(5.0f);
    auto* notGate = new CExecNOTGate;
    notGate->ConnectInput(fresh->GetOutputCell(0), 0);
    ASSERT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(fresh)));
    ASSERT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(notGate)));
    schema.OrderBlocks();
    schema.Step();
    EXPECT_EQ(fresh->m_stepTimes.size(), 2u); // its reset and one scan
    EXPECT_EQ(notGate->GetOutputValue(0), 0.0f);
}
} // namespace
