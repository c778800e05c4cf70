/*
 * Checks how a schema orders its blocks, runs scans, reaches its menu entries and handles
 * ownership. The ordering tests link blocks by hand, give them to MakeSchema in a chosen list
 * order and compare the numbers Order reports after OrderBlocks; ReferenceOrder derives the same
 * result slowly for random graphs. The run tests install a manual clock before the first step, so
 * waits and wrapping are checked without real delays. Blocks handed to MakeSchema belong to the
 * schema, and the tests keep using their raw pointers while it holds them.
 */
#include "simulation/ExecSchema.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {
// A block of any shape that does nothing, for ordering.
class CGraphBlock final : public CExecBlock
{
public:
    // The type code is not that of a delay, so the ordering treats this as an ordinary block at
    // which a loop cannot be cut.
    CGraphBlock(uint32_t inputs, uint32_t outputs) : CExecBlock(0x7F02, inputs, outputs) {}
    void Step(uint32_t) override {}
};

// Counts its destruction, for the ownership rules.
class CCountedBlock final : public CExecBlock
{
public:
    // With no inputs and one output, each such block uses one cell, which is what the capacity
    // test counts on.
    explicit CCountedBlock(int& destroyed) : CExecBlock(0x7F03, 0, 1), m_destroyed(destroyed) {}
    ~CCountedBlock() override { ++m_destroyed; }
    void Step(uint32_t) override {}

private:
    // Refers to a counter in the test, which has to outlive the block because the destructor still
    // writes to it.
    int& m_destroyed;
};

// A compiled schema built by hand: blocks are added in the given list order.
struct Built
{
    std::unique_ptr<CExecSchema> schema;
    // Plain addresses used for look-up; the blocks belong to the schema above.
    std::map<const CExecBlock*, int> id;
    // Turns the schema's current block order into the test's own numbers. Looking up a block that
    // MakeSchema did not record throws, so a stray block cannot slip through.
    std::vector<int> Order() const
    {
        std::vector<int> order;
        for (uint32_t i = 0; i < schema->GetBlockCount(); ++i)
            order.push_back(id.at(schema->GetBlock(i)));
        return order;
    }
};

// The number ids[i] stands for listOrder[i], so both lists need the same length. The capacities
// are the exact sum of the outputs and the number of blocks, which leaves no room to add more
// later.
Built MakeSchema(const std::vector<CExecBlock*>& listOrder, const std::vector<int>& ids)
{
    Built built;
    uint32_t cells = 0;
    for (const CExecBlock* b : listOrder)
        cells += b->GetOutputCount();
    built.schema = std::make_unique<CExecSchema>(cells, static_cast<uint32_t>(listOrder.size()));
    for (size_t i = 0; i < listOrder.size(); ++i) {
        EXPECT_TRUE(built.schema->AddBlock(std::unique_ptr<CExecBlock>(listOrder[i])));
        built.id[listOrder[i]] = ids[i];
    }
    return built;
}

void Link(CExecBlock& to, uint32_t input, CExecBlock& from, uint32_t output = 0)
{
    to.ConnectInput(from.GetOutputCell(output), input);
}

// The ordering exactly as the passes describe it, pass by pass, as an independent derivation
// for the fast ordering to be compared with.
std::vector<CExecBlock*> ReferenceOrder(const std::vector<CExecBlock*>& list)
{
    const size_t n = list.size();
    // Here placed marks the blocks already in the order, while onLoop is filled once, at the first
    // stall.
    std::vector<char> placed(n, 0), onLoop(n, 0);
    std::vector<CExecBlock*> order;
    auto place = [&](size_t i) {
        placed[i] = 1;
        order.push_back(list[i]);
    };
    // Looks at placed blocks alone, so a cell that no block owns gives false at every stage. A
    // block linked to such a cell waits until the remainder is appended.
    auto placedOwner = [&](const ExecValueCell* cell) {
        for (size_t j = 0; j < n; ++j) {
            if (placed[j] && list[j]->OwnsCell(cell))
                return true;
        }
        return false;
    };
    auto ownerOf = [&](const ExecValueCell* cell) -> CExecBlock* {
        for (CExecBlock* b : list) {
            if (b->OwnsCell(cell))
                return b;
        }
        return nullptr;
    };
    // Searches breadth-first along the outputs and succeeds when start leaves the queue a second
    // time. A block is marked after its consumers are queued, so a self-loop is found too: start
    // queues itself and is met again as visited.
    auto isOnLoop = [&](size_t start) {
        std::vector<char> visited(n, 0);
        std::deque<size_t> queue{start};
        while (!queue.empty()) {
            const size_t b = queue.front();
            queue.pop_front();
            if (visited[b]) {
                if (b == start)
                    return true;
                continue;
            }
            for (uint32_t o = 0; o < list[b]->GetOutputCount(); ++o) {
                for (size_t c = 0; c < n; ++c) {
                    if (list[c]->UsesCell(list[b]->GetOutputCell(o)))
                        queue.push_back(c);
                }
            }
            visited[b] = 1;
        }
        return false;
    };

    // Takes back earlier cuts, so that the cuts in force afterwards are those made by this
    // ordering.
    for (CExecBlock* b : list)
        b->ClearLoopCut();
    // Blocks without inputs go first, even ahead of a block listed earlier whose inputs are all
    // unconnected.
    for (size_t i = 0; i < n; ++i) {
        if (list[i]->GetInputCount() == 0)
            place(i);
    }
    bool loopsKnown = false;
    for (;;) {
        bool placedSome;
        do {
            placedSome = false;
            // A placement counts at once within the pass. A chain listed forwards is therefore
            // done in one pass, while one listed backwards advances by one block per pass.
            for (size_t i = 0; i < n; ++i) {
                if (placed[i])
                    continue;
                bool ready = true;
                for (uint32_t k = 0; k < list[i]->GetInputCount(); ++k) {
                    const ExecValueCell* c = list[i]->GetInputLink(k);
                    // An unconnected input holds nothing up.
                    if (c != nullptr && !placedOwner(c))
                        ready = false;
                }
                if (ready) {
                    place(i);
                    placedSome = true;
                }
            }
        } while (placedSome && order.size() < n);
        if (order.size() == n)
            break;
        if (!loopsKnown) {
            for (size_t i = 0; i < n; ++i) {
                // Delays are left out because they are where a loop is cut, not the blocks let in
                // early. The result depends on the links alone, so later placements do not change
                // it.
                if (!placed[i] && list[i]->GetInputCount() > 0 && list[i]->GetTypeCode() != ExecType::kDelay)
                    onLoop[i] = isOnLoop(i);
            }
            loopsKnown = true;
        }
        bool broke = false;
        // Lets in a stalled loop block when everything it still waits for comes from delays.
        // Placements count at once here as well, so several loops can be broken before the
        // ordinary passes resume.
        for (size_t i = 0; i < n; ++i) {
            if (!onLoop[i] || placed[i])
                continue;
            std::vector<CExecBlock*> delays;
            bool ok = true;
            for (uint32_t k = 0; k < list[i]->GetInputCount() && ok; ++k) {
                const ExecValueCell* c = list[i]->GetInputLink(k);
                if (c == nullptr || placedOwner(c))
                    continue;
                CExecBlock* owner = ownerOf(c);
                // A delay's output can be read early because it holds an older value. A cell with
                // another owner, or with none, rules the block out.
                if (owner == nullptr || owner->GetTypeCode() != ExecType::kDelay)
                    ok = false;
                else
                    delays.push_back(owner);
            }
            // With no delay to cut, the block's last missing inputs were placed earlier in this
            // same pass, and the next ordinary pass takes it.
            if (ok && !delays.empty()) {
                place(i);
                // The block now runs ahead of these delays and sees their output from the scan
                // before. Each delay gives up one sample to make up for that extra scan.
                for (CExecBlock* d : delays)
                    d->CutLoop();
                broke = true;
            }
        }
        if (!broke)
            break;
    }
    // What remains hangs on a loop that could not be broken or on a cell without an owner. It
    // still gets a place, in list order.
    for (size_t i = 0; i < n; ++i) {
        if (!placed[i])
            order.push_back(list[i]);
    }
    return order;
}

// A random block graph from a seed: sources, delays and blocks of 1-3 inputs and 1-2 outputs,
// linked anywhere (loops and self-loops included), with some inputs unconnected and some fed
// from a cell that no block owns.
std::vector<CExecBlock*> RandomGraph(uint32_t seed, ExecValueCell& foreign)
{
    // The same seed gives the same graph, so two calls yield matching copies. There are 2 to 25
    // blocks, and the caller has to free them or pass them to a schema.
    std::mt19937 rng(seed);
    const int n = 2 + static_cast<int>(rng() % 24);
    std::vector<CExecBlock*> blocks;
    for (int i = 0; i < n; ++i) {
        // On average two blocks in ten are sources, two are delays of 0 to 2 samples and six are
        // ordinary blocks.
        const uint32_t kind = rng() % 10;
        if (kind < 2)
            blocks.push_back(new CGraphBlock(0, 1));
        else if (kind < 4)
            blocks.push_back(new CExecDelay(static_cast<uint16_t>(rng() % 3)));
        else
            blocks.push_back(new CGraphBlock(1 + rng() % 3, 1 + rng() % 2));
    }
    for (CExecBlock* b : blocks) {
        for (uint32_t k = 0; k < b->GetInputCount(); ++k) {
            // About one input in twenty stays unconnected and one in twenty gets the foreign cell,
            // which keeps its block from becoming ready.
            const uint32_t what = rng() % 20;
            if (what == 0)
                continue;
            if (what == 1) {
                b->ConnectInput(&foreign, k);
                continue;
            }
            // The source may be any block, the consumer itself included, which is how loops and
            // self-loops arise.
            CExecBlock* from = blocks[rng() % blocks.size()];
            if (from->GetOutputCount() > 0)
                Link(*b, k, *from, rng() % from->GetOutputCount());
        }
    }
    return blocks;
}
} // namespace

TEST(ExecSchemaOrder, ChainListedBackwardsRunsForwards)
{
    auto* a = new CTestSourceBlock;
    auto* b = new CExecNOTGate;
    auto* c = new CExecAbsoluteValue;
    Link(*b, 0, *a);
    Link(*c, 0, *b);
    Built built = MakeSchema({c, b, a}, {3, 2, 1});
    // The source a goes first. The first pass meets c while b is still missing and then places b;
    // the second pass places c.
    built.schema->OrderBlocks();
    EXPECT_EQ(built.Order(), (std::vector<int>{1, 2, 3}));
}

TEST(ExecSchemaOrder, LoopWithoutDelayIsAppendedInListOrder)
{
    auto* x = new CExecAddition(2);
    auto* src = new CTestSourceBlock;
    auto* y = new CExecAddition(2);
    auto* after = new CExecNOTGate;
    Link(*x, 0, *y);
    Link(*y, 0, *x);
    Link(*x, 1, *src);
    Link(*after, 0, *src);
    Built built = MakeSchema({x, src, y, after}, {1, 2, 3, 4});
    // The source (2) goes first and lets block 4 in. x and y wait for each other with no delay
    // between them, so they are appended as 1 and 3.
    built.schema->OrderBlocks();
    EXPECT_EQ(built.Order(), (std::vector<int>{2, 4, 1, 3}));
}

TEST(ExecSchemaOrder, LoopIsBrokenAtTheDelayWhichLosesOneSampleOnce)
{
    // a = src + d, d = delay(a) of 2 samples, listed d, a, src.
    auto* d = new CExecDelay(2);
    auto* a = new CExecAddition(2);
    auto* src = new CTestSourceBlock;
    Link(*a, 0, *src);
    Link(*a, 1, *d);
    Link(*d, 0, *a);
    Built built = MakeSchema({d, a, src}, {1, 2, 3});
    // After src, d waits for a and a waits for d. Since a is on the loop and waits for nothing but
    // a delay, it is let in, and d gives up one of its 2 samples before it follows.
    built.schema->OrderBlocks();
    EXPECT_EQ(built.Order(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(d->GetDelaySamples(), 1);
    EXPECT_TRUE(d->IsShortened());
    built.schema->OrderBlocks(); // once per compiled schema: the delay keeps its sample
    EXPECT_EQ(d->GetDelaySamples(), 1);

    // In the order chosen the loop still delays by two scans: a counts up by src every scan,
    // seeing its own value of two scans before.
    src->SetValue(1.0f);
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    built.schema->Image().loopTimeMs = 10;
    std::vector<float> outputs;
    // The reset leaves a at 1 before the first scan. The six scans then give 1 + 0, 1 + 1, 1 + 1,
    // 1 + 2, 1 + 2 and 1 + 3.
    for (int i = 0; i < 6; ++i) {
        built.schema->Step();
        outputs.push_back(a->GetOutputValue(0));
    }
    // Reset steps a once (1 + 0); then each scan adds the value two scans back.
    EXPECT_EQ(outputs, (std::vector<float>{1, 2, 2, 3, 3, 4}));
}

TEST(ExecSchemaOrder, DelayOnNoLoopDoesNotLetItsConsumerIn)
{
    // d is fed by a two-block loop without a delay; b's only input is d, and b is on no loop.
    auto* x = new CExecAddition(1);
    auto* y = new CExecAddition(1);
    auto* d = new CExecDelay(1);
    auto* b = new CExecNOTGate;
    Link(*x, 0, *y);
    Link(*y, 0, *x);
    Link(*d, 0, *x);
    Link(*b, 0, *d);
    Built built = MakeSchema({b, d, x, y}, {1, 2, 3, 4});
    built.schema->OrderBlocks();
    EXPECT_EQ(built.Order(), (std::vector<int>{1, 2, 3, 4}));
    // The order alone would not show a wrong cut: if b were let in for waiting on a delay, it
    // would still come first and the rest would follow in list order. The delay would then have 0
    // samples, though, and not 1.
    EXPECT_EQ(d->GetDelaySamples(), 1);
}

TEST(ExecSchemaOrder, MatchesThePassByPassOrderOnRandomGraphs)
{
    // Declared outside the loop so that it outlives the blocks linked to it. No block owns it.
    ExecValueCell foreign{0.0f};
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        std::vector<CExecBlock*> fast = RandomGraph(seed, foreign);
        // A second copy is needed because ordering also changes the delays; on shared blocks the
        // cuts of one method would affect the other.
        std::vector<CExecBlock*> slow = RandomGraph(seed, foreign);
        std::vector<int> ids(fast.size());
        std::map<const CExecBlock*, int> slowId;
        for (size_t i = 0; i < fast.size(); ++i) {
            ids[i] = static_cast<int>(i);
            slowId[slow[i]] = static_cast<int>(i);
        }
        Built built = MakeSchema(fast, ids);
        built.schema->OrderBlocks();
        std::vector<int> expected;
        for (const CExecBlock* b : ReferenceOrder(slow))
            expected.push_back(slowId.at(b));
        ASSERT_EQ(built.Order(), expected) << "seed " << seed;
        // Equal orders are not enough: a delay cut by one method and not by the other would give
        // the loop a different timing.
        for (size_t i = 0; i < fast.size(); ++i) {
            if (fast[i]->GetTypeCode() == ExecType::kDelay) {
                ASSERT_EQ(static_cast<CExecDelay*>(fast[i])->GetDelaySamples(),
                          static_cast<CExecDelay*>(slow[i])->GetDelaySamples())
                    << "seed " << seed;
            }
        }
        // This copy was not handed to a schema, so it is freed here, while the fast one is freed
        // with built.
        for (CExecBlock* b : slow)
            delete b;
    }
}

TEST(ExecSchemaRun, ScansKeepTheirSchedule)
{
    CManualClockSource clock(1000);
    CScopedClockSource scoped(clock);
    auto* src = new CTestSourceBlock;
    Built built = MakeSchema({src}, {1});
    CExecSchema& schema = *built.schema;
    schema.Image().loopTimeMs = 100;

    // Starting takes 1000 as the time base and resets the source, which steps it once at that same
    // time.
    schema.Start();
    EXPECT_EQ(schema.GetTimeBaseMs(), 1000u);
    EXPECT_EQ(src->m_resets, 1u);

    clock.SetMs(1030); // 30 ms after the base: waits the other 70
    schema.Step();
    EXPECT_EQ(clock.SleptMs(), 70u);
    // The clock now stands at 1350. The scans due at 1200 and 1300 are late and run without
    // waiting, and the one due at 1400 waits 50 ms. Due times are counted on from the base, so a
    // late scan does not shift the ones after it.
    clock.SetMs(1100 + 250); // late: no wait, and the schedule is kept
    schema.Step();
    schema.Step();
    schema.Step();
    EXPECT_EQ(clock.SleptMs(), 70u + 50u);
    // Reset steps once at the base; then the scheduled times.
    EXPECT_EQ(src->m_stepTimes, (std::vector<uint32_t>{1000, 1100, 1200, 1300, 1400}));
}

TEST(ExecSchemaRun, ScanTimesWrapWithTheClock)
{
    // Scan times wrap after 28,800,000 ms, which is 8 hours. From 28,799,950 the next scan would
    // fall at 28,800,050 and becomes 50, whereas exactly 28,800,000 is kept as it is.
    struct Case
    {
        uint32_t base, expected;
    } cases[] = {{28'750'000, 28'750'100}, {28'799'950, 50}, {28'799'900, 28'800'000}};
    for (const auto& c : cases) {
        CManualClockSource clock(c.base);
        CScopedClockSource scoped(clock);
        auto* src = new CTestSourceBlock;
        Built built = MakeSchema({src}, {1});
        built.schema->Image().loopTimeMs = 100;
        built.schema->Step(); // starts at the base, then runs the first scan
        // Looks at the last entry, because the reset has already recorded a step at the base.
        EXPECT_EQ(src->m_stepTimes.back(), c.expected) << c.base;
    }
}

TEST(ExecSchemaRun, StartAndResume)
{
    CManualClockSource clock(5000);
    CScopedClockSource scoped(clock);
    auto* src = new CTestSourceBlock;
    auto* am = new CTestAMBlock;
    Built built = MakeSchema({src, am}, {1, 2});
    CExecSchema& schema = *built.schema;
    schema.Image().loopTimeMs = 100;
    // Stands for a flag left from before; starting has to clear it.
    schema.Image().amChanged = 1;

    schema.Step(); // the first scan starts the schema
    EXPECT_TRUE(schema.IsStarted());
    EXPECT_EQ(schema.Image().amChanged.load(), 0);
    EXPECT_EQ(am->m_image, &schema.Image());
    EXPECT_EQ(src->m_stampMs, 5000u);

    // A pause of 2,000 ms after the scan at 5,100.
    clock.SetMs(7100);
    // The last scan was due at 5100 and the clock shows 7100, so the pause is 2000 ms. Resuming
    // moves the base to 7100 and the source's stamp from 5000 to 7000, which keeps the pause out
    // of times measured from the stamp. Unlike a start, it does not reset the blocks.
    schema.Resume();
    EXPECT_EQ(schema.GetTimeBaseMs(), 7100u);
    EXPECT_EQ(src->m_stampMs, 7000u);
    schema.Step();
    EXPECT_EQ(src->m_stepTimes.back(), 7200u);
    EXPECT_EQ(src->m_resets, 1u);
}

TEST(ExecSchemaRun, CellsReadWhileTheScanWrites)
{
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    auto* src = new CTestSourceBlock;
    auto* neg = new CExecSubtraction(2);
    // Input 0 stays unconnected and counts as 0, so the output is 0 - i and runs from 0 down to
    // -999.
    Link(*neg, 1, *src);
    Built built = MakeSchema({src, neg}, {1, 2});
    built.schema->Image().loopTimeMs = 1;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::jthread reader([&] {
        while (!done.load()) {
            // Reads while the other thread is scanning, so it may see any value the scans produce.
            // A value outside the range would point to a half-written cell.
            const float v = neg->GetOutputValue(0);
            if (v > 0.0f || v < -1000.0f)
                ++bad;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        src->SetValue(static_cast<float>(i));
        built.schema->Step();
    }
    done = true;
    // The flag has to be set before this, or the join would not return. Once joined, the count in
    // bad is final.
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(neg->GetOutputValue(0), -999.0f);
}

TEST(ExecSchemaBuild, CapacitiesOwnershipAndStationDefaults)
{
    int destroyed = 0;
    {
        // There is room for 2 cells and 2 blocks. Stations 0 and 1 exist; setting 2 or -1 is
        // ignored and must leave these two as they were.
        CExecSchema schema(2, 2);
        EXPECT_EQ(schema.GetStationType(0), kStationTypeNone);
        EXPECT_EQ(schema.GetStationType(1), kStationTypeNone);
        EXPECT_EQ(schema.GetStationId(0), kStationIdNone);
        EXPECT_EQ(schema.GetStationId(1), kStationIdNone);
        EXPECT_FALSE(schema.IsRS485Present());
        schema.SetStationType(2, kStationTypeMaster);
        schema.SetStationType(-1, kStationTypeMaster);
        schema.SetStationId(1, 5);
        EXPECT_EQ(schema.GetStationType(0), kStationTypeNone);
        EXPECT_EQ(schema.GetStationType(1), kStationTypeNone);
        EXPECT_EQ(schema.GetStationId(1), 5);

        // Takes the first of the 2 cells, and the first block's output takes the second. A further
        // block is then refused for its cell, although a block place is still free.
        EXPECT_TRUE(schema.AddCell(nullptr));
        auto first = std::make_unique<CCountedBlock>(destroyed);
        // Kept before the move empties first, so that it can be compared with what AddBlock
        // returns.
        CCountedBlock* added = first.get();
        EXPECT_EQ(schema.AddBlock(std::move(first)), added);
        // Its output cell would exceed the cell capacity: refused, and freed at once.
        EXPECT_EQ(schema.AddBlock(std::make_unique<CCountedBlock>(destroyed)), nullptr);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(schema.AddBlock(nullptr), nullptr);
        EXPECT_EQ(schema.GetCellCount(), 2u);
        EXPECT_EQ(schema.GetBlockCount(), 1u);
    }
    EXPECT_EQ(destroyed, 2); // the owned block and the refused one

    // Declared outside the schema's scope, because a borrowed block has to outlive the schema and
    // is not destroyed with it.
    CCountedBlock borrowed(destroyed);
    {
        CExecSchema schema(1, 1);
        EXPECT_TRUE(schema.AddBorrowedBlock(borrowed));
        CCountedBlock extra(destroyed);
        EXPECT_FALSE(schema.AddBorrowedBlock(extra)); // beyond the block capacity
    }
    EXPECT_EQ(destroyed, 3); // only extra; borrowed lives on
}

TEST(ExecSchemaMenus, SetListAccessorsReachTheirEntries)
{
    auto* k1 = new CTestConstantBlock;
    auto* k2 = new CTestConstantBlock;
    auto* gate = new CExecNOTGate;
    k1->m_name = "FLOW";
    k1->m_accessLevel = 2;
    k1->m_increment = 0.25f;
    k1->m_digits = 3;
    k1->m_messageId = 7;
    k2->m_digital = true;
    k2->m_maximum = 1.0f;
    k2->m_messageId = 7;
    Built built = MakeSchema({k1, k2, gate}, {1, 2, 3});
    CExecSchema& s = *built.schema;
    // Entries 0 and 1 hold the constants in the reverse of their block order, while 2 and 3 end up
    // empty.
    s.SetConstantListSize(4);
    s.SetConstantEntry(k2, 0);
    s.SetConstantEntry(k1, 1);
    s.SetConstantEntry(gate, 2); // not a SET entry type: left unfilled
    s.SetConstantEntry(k1, 9);   // beyond the list
    // Counts over the entries, so it runs after they have been set.
    s.CountOperatorAccessConstants();
    EXPECT_EQ(s.GetConstantCount(), 4u);
    EXPECT_EQ(s.GetOperatorConstantCount(), 1u);
    EXPECT_EQ(s.GetConstantEntry(2), nullptr);

    EXPECT_TRUE(s.IsConstantDigital(0));
    EXPECT_EQ(*s.GetConstantLowLabel(0), "OFF");
    EXPECT_EQ(*s.GetConstantHighLabel(0), "ON");
    EXPECT_EQ(*s.GetConstantName(1), "FLOW");
    EXPECT_EQ(s.GetConstantAccessLevel(1), 2);
    EXPECT_EQ(s.GetConstantIncrement(1), 0.25f);
    EXPECT_EQ(s.GetConstantDigits(1), 3);
    s.SetConstantValue(150.0f, 1); // clamped to the maximum
    EXPECT_EQ(s.GetConstantValue(1), 100.0f);
    // The clamped value is stored as the initial value as well, not just put on the output.
    EXPECT_EQ(k1->GetInitialValue(0), 100.0f);

    // An unfilled entry and a bad index give the neutral values.
    for (uint32_t bad : {2u, 3u, 4u, 1000u}) {
        EXPECT_FALSE(s.IsConstantDigital(bad));
        EXPECT_EQ(s.GetConstantLowLabel(bad), nullptr);
        EXPECT_EQ(s.GetConstantHighLabel(bad), nullptr);
        EXPECT_EQ(s.GetConstantAccessLevel(bad), 0);
        EXPECT_EQ(s.GetConstantIncrement(bad), 0.0f);
        EXPECT_EQ(s.GetConstantValue(bad), 0.0f);
        EXPECT_EQ(s.GetConstantName(bad), nullptr);
        EXPECT_EQ(s.GetConstantDigits(bad), 0);
        s.SetConstantValue(5.0f, bad);
    }

    // A remote change goes to the first constant with the message id, in list order.
    s.ApplyRemoteConstantChange(7, 1);
    EXPECT_EQ(k2->GetOutputValue(0), 1.0f);
    EXPECT_EQ(k1->GetOutputValue(0), 100.0f);
    s.ApplyRemoteConstantChange(8, 0); // no such id
    EXPECT_EQ(k2->GetOutputValue(0), 1.0f);
}

TEST(ExecSchemaMenus, AMListAccessorsReachTheirEntries)
{
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    auto* src = new CTestSourceBlock;
    auto* am = new CTestAMBlock;
    auto* k = new CTestConstantBlock;
    Link(*am, 0, *src);
    src->SetValue(40.0f);
    am->m_name = "VALVE";
    am->m_lockedInManual = true;
    am->m_useAlphanumerics = true;
    am->m_messageId = 3;
    Built built = MakeSchema({src, am, k}, {1, 2, 3});
    CExecSchema& s = *built.schema;
    // Of the three entries just 0 becomes usable: 1 refuses the constant and 2 is left empty.
    s.SetAMListSize(3);
    s.SetAMEntry(am, 0);
    s.SetAMEntry(k, 1); // a constant is no A/M entry
    s.Image().loopTimeMs = 10;
    // The value 40 appears after a scan, since in auto the A/M block passes on its input when it
    // is stepped.
    s.Step();

    EXPECT_EQ(s.GetAMMode(0), kAMModeAuto);
    EXPECT_EQ(s.GetAMValue(0), 40.0f);
    s.SetAMValue(70.0f, 0); // ignored in auto
    EXPECT_EQ(s.GetAMValue(0), 40.0f);
    // In manual the value is set by hand, so the 70 that was ignored in auto is now accepted.
    s.SetAMMode(kAMModeManual, 0);
    EXPECT_EQ(s.GetAMMode(0), kAMModeManual);
    s.SetAMValue(70.0f, 0);
    EXPECT_EQ(s.GetAMValue(0), 70.0f);
    EXPECT_EQ(*s.GetAMName(0), "VALVE");
    EXPECT_TRUE(s.GetAMLockedInManual(0));
    EXPECT_TRUE(s.GetAMUseAlphanumerics(0));
    EXPECT_EQ(s.GetAMIncrement(0), 0.5f);
    EXPECT_EQ(s.GetAMDigits(0), 3);

    // A remote request for auto posts the notice and flags the image.
    s.ApplyRemoteAMChange(3, 0x0000);
    EXPECT_EQ(s.GetAMModeNotice(0), kAMModeAuto);
    EXPECT_EQ(s.Image().amChanged.load(), 1);
    s.ClearAMModeNotice(0);
    EXPECT_EQ(s.GetAMModeNotice(0), 0);

    // An entry that is not there reports itself as locked in manual, while the other queries
    // answer 0, null or false. The setters ignore it.
    for (uint32_t bad : {1u, 2u, 3u, 100u}) {
        EXPECT_EQ(s.GetAMMode(bad), 0);
        EXPECT_EQ(s.GetAMModeNotice(bad), 0);
        EXPECT_EQ(s.GetAMValue(bad), 0.0f);
        EXPECT_EQ(s.GetAMIncrement(bad), 0.0f);
        EXPECT_EQ(s.GetAMName(bad), nullptr);
        EXPECT_FALSE(s.GetAMUseAlphanumerics(bad));
        EXPECT_TRUE(s.GetAMLockedInManual(bad));
        EXPECT_EQ(s.GetAMDigits(bad), 0);
        s.SetAMMode(kAMModeManual, bad);
        s.SetAMValue(1.0f, bad);
        s.ClearAMModeNotice(bad);
    }
}

TEST(ExecSchemaBuild, ClearEmptiesEverything)
{
    auto* k = new CTestConstantBlock;
    Built built = MakeSchema({k}, {1});
    CExecSchema& s = *built.schema;
    s.SetConstantListSize(1);
    s.SetConstantEntry(k, 0);
    s.SetEngineeringPassword("1234");
    s.SetCommPasswordRecord(std::string("\x81pw"));
    // Also destroys the constant, which the schema owns, so k must not be used from here on. The
    // menu list has to be emptied with it, or reading constant 0 would follow a pointer to a freed
    // block.
    s.Clear();
    EXPECT_EQ(s.GetBlockCount(), 0u);
    EXPECT_EQ(s.GetCellCount(), 0u);
    EXPECT_EQ(s.GetConstantCount(), 0u);
    EXPECT_FALSE(s.GetEngineeringPassword());
    EXPECT_FALSE(s.GetCommPasswordRecord());
    EXPECT_EQ(s.GetConstantValue(0), 0.0f);
    s.Clear(); // a second clear does nothing
}

namespace {
// Records which controller image it was last attached to.
class CImageWatchBlock final : public CExecBlock
{
public:
    CImageWatchBlock() : CExecBlock(kTestSourceType, 0, 1) {}
    void Step(uint32_t) override {}
    void Write(CArchive&, uint16_t, uint16_t) const override {}
    void Read(CArchive&, uint16_t, uint16_t) override {}
    // Null is a valid argument and tells the block that its image is going away.
    void AttachImage(ControllerImage* image) override { m_image = image; }
    ControllerImage* m_image = nullptr;
};
} // namespace

TEST(ExecSchemaLifetime, BlocksItDoesNotOwnForgetItsImageWhenItGoes)
{
    CImageWatchBlock block;
    {
        CExecSchema schema(1, 1);
        ASSERT_TRUE(schema.AddBorrowedBlock(block));
        // Points the block at an image that lives inside the schema. The schema has to set this
        // back to null when it is destroyed, or the longer-lived block would keep the address of
        // an image that no longer exists.
        block.AttachImage(&schema.Image());
    }
    EXPECT_EQ(block.m_image, nullptr);
}
