#include "simulation/RunningSimulations.h"

#include "platform/ManualClockSource.h"
#include "simulation/SimulatedBroadcastTable.h"
#include "simulation/SimulationRun.h"

#include "simulation/ExecNetworkLink.h"
#include "simulation/ExecSchema.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<std::unique_ptr<CExecSchema>> MakeSchemas(size_t count)
{
    std::vector<std::unique_ptr<CExecSchema>> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(std::make_unique<CExecSchema>(0, 0));
    return out;
}

TEST(RunningSimulations, UniqueEntriesOneSimulationPerDocumentAndOrderKept)
{
    auto schemas = MakeSchemas(3);
    int docA = 0, docB = 0, docC = 0;
    CRunningSimulations running;
    EXPECT_TRUE(running.Add(&docA, schemas[0].get()));
    EXPECT_FALSE(running.Add(&docA, schemas[0].get())); // listed once
    EXPECT_FALSE(running.Add(&docA, schemas[1].get())); // a second view of the same document
    EXPECT_FALSE(running.Add(&docB, schemas[0].get())); // the same compiled schema elsewhere
    EXPECT_FALSE(running.Add(&docB, nullptr));
    EXPECT_TRUE(running.Add(&docB, schemas[1].get()));
    EXPECT_TRUE(running.Add(&docC, schemas[2].get()));
    EXPECT_TRUE(running.IsDocumentSimulating(&docA));

    running.Remove(schemas[0].get());
    running.Remove(schemas[0].get()); // absent: nothing
    EXPECT_EQ(running.Snapshot(), (std::vector<CExecSchema*>{schemas[1].get(), schemas[2].get()}));
    EXPECT_FALSE(running.IsDocumentSimulating(&docA));
    // Once stopped, the document may simulate again, in any view.
    EXPECT_TRUE(running.Add(&docA, schemas[0].get()));
    EXPECT_EQ(running.Snapshot().back(), schemas[0].get());
}

TEST(RunningSimulations, CapacityGrowsByFive)
{
    auto schemas = MakeSchemas(11);
    std::vector<int> docs(11);
    CRunningSimulations running;
    const size_t expected[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
    for (size_t i = 0; i < schemas.size(); ++i) {
        running.Add(&docs[i], schemas[i].get());
        EXPECT_EQ(running.GetCapacity(), expected[i]) << i + 1 << " simulations";
    }
}

// A compiled schema whose SET menu lists one constant of the network id; started.
void ListConstant(CExecSchema& schema, CTestConstantBlock& constant, uint8_t networkId, uint32_t loopTimeMs)
{
    ASSERT_TRUE(schema.AddBorrowedBlock(constant));
    schema.SetConstantListSize(1);
    schema.SetConstantEntry(&constant, 0);
    schema.Image().loopTimeMs = loopTimeMs;
    constant.m_messageId = networkId;
    if (schema.GetBlockCapacity() > 1) {
        // An A/M station of the same id: its mode notice is what the scanning thread's keypad
        // reads and clears, so a change written from another thread would race with it.
        auto am = std::make_unique<CTestAMBlock>();
        am->m_messageId = networkId;
        CExecBlock* listed = schema.AddBlock(std::move(am));
        ASSERT_NE(listed, nullptr);
        schema.SetAMListSize(1);
        schema.SetAMEntry(listed, 0);
    }
    schema.Start();
}

// A delivery only queues the change; each simulation applies it on its own thread at the start
// of its next scan, the newest value of a network id winning.
TEST(RunningSimulations, RemoteSyncReachesEveryRunningSimulationAtItsNextScan)
{
    CManualClockSource clock{1000};
    CScopedClockSource scoped{clock};
    CTestConstantBlock constants[2];
    CExecSchema first(1, 1), second(1, 1);
    CExecSchema* schemas[2] = {&first, &second};
    int docs[2];
    CRunningSimulations running;
    for (size_t i = 0; i < 2; ++i) {
        ListConstant(*schemas[i], constants[i], 7, 100);
        running.Add(&docs[i], schemas[i]);
    }
    running.DeliverRemoteSync(kRemoteSyncConstant, 7, 0);
    running.DeliverRemoteSync(kRemoteSyncConstant, 7, 65535); // replaces the queued 0
    running.DeliverRemoteSync(kRemoteSyncConstant, 9, 0);     // no entry uses this id
    for (const CTestConstantBlock& constant : constants)
        EXPECT_FLOAT_EQ(constant.GetConstantValue(), 0.0f) << "not before the scan";
    first.Step();
    second.Step();
    for (const CTestConstantBlock& constant : constants)
        EXPECT_FLOAT_EQ(constant.GetConstantValue(), 100.0f);

    running.Remove(&first);
    running.DeliverRemoteSync(kRemoteSyncConstant, 7, 0);
    first.Step();
    second.Step();
    EXPECT_FLOAT_EQ(constants[0].GetConstantValue(), 100.0f); // no longer running
    EXPECT_FLOAT_EQ(constants[1].GetConstantValue(), 0.0f);
}

// A change carries its channel message: a remote constant's (42) reaches only constants, a remote
// A/M button's (41) only A/M stations, and a queued change of one kind never replaces the other
// kind's of the same network id.
TEST(RunningSimulations, DeliveryKeepsTheKindOfTheChange)
{
    CManualClockSource clock{1000};
    CScopedClockSource scoped{clock};
    CTestConstantBlock constant;
    CExecSchema schema(4, 2);
    ListConstant(schema, constant, 7, 100);
    auto* am = static_cast<CTestAMBlock*>(schema.GetAMEntry(0));
    ASSERT_NE(am, nullptr);
    CRunningSimulations running;
    int doc = 0;
    running.Add(&doc, &schema);
    running.DeliverRemoteSync(kRemoteSyncConstant, 7, 65535);
    running.DeliverRemoteSync(kRemoteSyncAM, 7, 0x8000);
    running.DeliverRemoteSync(0x55, 7, 0); // no remote change: ignored
    schema.Step();
    EXPECT_FLOAT_EQ(constant.GetConstantValue(), 100.0f) << "the A/M change did not replace it";
    EXPECT_EQ(am->GetAMModeNotice(), kAMModeManual);

    am->ClearAMModeNotice();
    running.DeliverRemoteSync(kRemoteSyncAM, 7, 0x0000);
    schema.Step();
    EXPECT_FLOAT_EQ(constant.GetConstantValue(), 100.0f) << "an A/M change leaves the constant alone";
    running.DeliverRemoteSync(kRemoteSyncConstant, 7, 0x8000);
    schema.Step();
    EXPECT_EQ(am->GetAMModeNotice(), 0) << "a constant change leaves the A/M station alone";
    running.Remove(&schema);
}

// Simulation threads scan while other threads deliver: every change arrives through the scans
// (ThreadSanitizer sees no write into a schema from a foreign thread).
TEST(RunningSimulations, DeliveriesFromOtherThreadsAreAppliedByTheScanningThreads)
{
    constexpr size_t kRuns = 3;
    CTestConstantBlock constants[kRuns];
    std::vector<std::unique_ptr<CExecSchema>> schemas;
    CSimulationRun runs[kRuns];
    int docs[kRuns];
    CRunningSimulations running;
    for (size_t i = 0; i < kRuns; ++i) {
        schemas.push_back(std::make_unique<CExecSchema>(3, 2));
        ListConstant(*schemas[i], constants[i], 5, 10);
        ASSERT_TRUE(running.Add(&docs[i], schemas[i].get()));
        ASSERT_TRUE(runs[i].Start(*schemas[i]));
    }
    std::vector<std::thread> senders;
    for (int t = 0; t < 2; ++t)
        senders.emplace_back([&running] {
            for (uint16_t v = 0; v < 2000; ++v)
                running.DeliverRemoteSync(kRemoteSyncConstant, 5, (v & 1) != 0 ? 0x8000 : 0);
        });
    for (std::thread& sender : senders)
        sender.join();
    running.DeliverRemoteSync(kRemoteSyncConstant, 5, 65535);
    for (size_t i = 0; i < kRuns; ++i) {
        const uint64_t after = runs[i].GetScanCount() + 2;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (runs[i].GetScanCount() < after && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runs[i].Stop();
        running.Remove(schemas[i].get());
        EXPECT_FLOAT_EQ(constants[i].GetConstantValue(), 100.0f) << i;
    }
}

// Views register and unregister on one thread while simulation threads deliver changes: no entry
// is lost or doubled and a delivery never meets a half-updated list.
TEST(RunningSimulations, ConcurrentRegistrationAndDelivery)
{
    constexpr size_t kThreads = 4;
    constexpr size_t kPerThread = 50;
    auto schemas = MakeSchemas(kThreads * kPerThread);
    std::vector<int> docs(schemas.size());
    CRunningSimulations running;
    std::atomic<bool> done{false};
    std::thread deliverer([&] {
        while (!done.load())
            running.DeliverRemoteSync(kRemoteSyncConstant, 3, 1234);
    });
    std::vector<std::thread> registrars;
    for (size_t t = 0; t < kThreads; ++t) {
        registrars.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < kPerThread; ++i) {
                    const size_t k = t * kPerThread + i;
                    EXPECT_TRUE(running.Add(&docs[k], schemas[k].get()));
                }
                for (size_t i = 0; i < kPerThread; i += 2)
                    running.Remove(schemas[t * kPerThread + i].get());
                if (round != 19) {
                    for (size_t i = 1; i < kPerThread; i += 2)
                        running.Remove(schemas[t * kPerThread + i].get());
                }
            }
        });
    }
    for (std::thread& r : registrars)
        r.join();
    done = true;
    deliverer.join();
    EXPECT_EQ(running.GetCount(), kThreads * kPerThread / 2);
    for (size_t k = 0; k < schemas.size(); ++k)
        EXPECT_EQ(running.Contains(schemas[k].get()), k % 2 == 1) << k;
}

// A view registers when it starts and hands its unregistering to the run's stop step, so a view
// that goes while simulating leaves neither its simulation nor its broadcasts behind.
TEST(RunningSimulations, ARunEndedWithItsOwnerTakesItsRegistrationsOff)
{
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    CRunningSimulations running;
    CSimulatedBroadcastTable broadcasts;
    auto* source = new CTestSourceBlock;
    CExecSchema schema(1, 1);
    ASSERT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(source)));
    schema.Image().loopTimeMs = 100;
    int document = 0;
    {
        CSimulationRun run;
        ASSERT_TRUE(running.Add(&document, &schema));
        broadcasts.Add("Plant.Out");
        schema.Start();
        run.Start(schema, [&] {
            running.Remove(&schema);
            broadcasts.Remove("Plant.Out");
        });
        // While it runs, a second view of the document is refused.
        EXPECT_FALSE(running.Add(&document, &schema));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (run.GetScanCount() < 3 && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        EXPECT_GE(run.GetScanCount(), 3u);
    }
    EXPECT_EQ(running.GetCount(), 0u);
    EXPECT_EQ(broadcasts.GetCount(), 0u);
    EXPECT_FALSE(running.IsDocumentSimulating(&document));
}

} // namespace
