// Simulations that meet on the virtual PC network: each compiled schema scanned by a thread of its
// own, as the views run them, exchanging broadcast values through the simulated table and remote
// changes through the running-simulations registry. Run under ThreadSanitizer as well.
#include "platform/ManualClockSource.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/RunningSimulations.h"
#include "simulation/SimulatedBroadcastTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stop_token>
#include <thread>

// A sanitizer's runtime owns malloc and operator new (replacing operator new there would bypass
// its checks of new against delete); it tells a hook of every allocation instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QS_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QS_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<uint64_t> g_allocations{0};
thread_local bool t_countThisThread = false;

// Out of line, so that a debugger can stop at an allocation that should not be.
[[gnu::noinline]] void CountAllocation()
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// Counts the allocations of the one thread that asks, while it asks.
void OnAllocation()
{
    if (t_countThisThread && g_countAllocations.load(std::memory_order_relaxed))
        CountAllocation();
}
} // namespace

#ifdef QS_SANITIZER_ALLOCATOR
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void OnSanitizerAllocation(const volatile void*, std::size_t)
{
    OnAllocation();
}

void OnSanitizerFree(const volatile void*) {}

// Under a sanitizer every malloc counts, not only operator new: a stricter count. The runtime
// takes the hooks only as a pair.
const bool g_allocationsCounted =
    __sanitizer_install_malloc_and_free_hooks(OnSanitizerAllocation, OnSanitizerFree) != 0;
} // namespace
#else
namespace {
constexpr bool g_allocationsCounted = true;
} // namespace

void* operator new(std::size_t size)
{
    OnAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

using namespace std::chrono_literals;

// One simulation: its compiled schema scanned by its own thread, which also runs the jobs handed
// to it between scans (what the keypad state machine does on that thread).
class ScanThread
{
public:
    explicit ScanThread(CExecSchema& schema) : m_schema(schema) {}
    ~ScanThread() { Stop(); }

    void Start()
    {
        m_schema.Start();
        m_thread = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::function<void()> job;
                {
                    std::lock_guard lock(m_lock);
                    job.swap(m_job);
                }
                if (job)
                    job();
                m_schema.Step(stop);
                m_scans.fetch_add(1, std::memory_order_release);
            }
        });
    }
    void Stop()
    {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
    }
    // Runs fn on the scanning thread and waits for it.
    template <class Fn> auto Run(Fn fn)
    {
        using Result = decltype(fn());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(fn));
        std::future<Result> done = task->get_future();
        {
            std::lock_guard lock(m_lock);
            m_job = [task] { (*task)(); };
        }
        return done.get();
    }
    void WaitScans(uint64_t n)
    {
        const uint64_t target = m_scans.load(std::memory_order_acquire) + n;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (m_scans.load(std::memory_order_acquire) < target && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
    }

private:
    CExecSchema& m_schema;
    std::mutex m_lock;
    std::function<void()> m_job;
    std::atomic<uint64_t> m_scans{0};
    std::jthread m_thread;
};

template <class Pred> bool WaitFor(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

constexpr uint8_t kSharedId = 5;

// Station A publishes a value, owns a network constant and an A/M station of one network id.
struct StationA
{
    StationA()
    {
        // The published value: a plain constant (not on the network), which the test sets.
        auto value = std::make_unique<CExecConstant>();
        value->SetRange(0.0f, 1000.0f);
        value->SetInitialValue(25.0f, 0);
        source = static_cast<CExecConstant*>(schema.AddBlock(std::move(value)));
        auto b = std::make_unique<CExecNetBroadcast>();
        b->SetSignalName("NetA.Out");
        b->ConnectInput(source->GetOutputCell(0), 0);
        schema.AddBlock(std::move(b));
        auto k = std::make_unique<CExecConstant>();
        k->SetSignalName("NetA.K");
        k->SetMessageId(kSharedId);
        k->SetNetworkEnabled(true);
        k->SetRange(0.0f, 100.0f);
        k->SetInitialValue(10.0f, 0);
        constant = static_cast<CExecConstant*>(schema.AddBlock(std::move(k)));
        auto m = std::make_unique<CExecAM>();
        m->SetSignalName("NetA.AM");
        m->SetMessageId(kSharedId);
        m->SetNetworkEnabled(true);
        station = static_cast<CExecAM*>(schema.AddBlock(std::move(m)));
        schema.SetConstantListSize(1);
        schema.SetConstantEntry(constant, 0);
        schema.SetAMListSize(1);
        schema.SetAMEntry(station, 0);
        schema.Image().loopTimeMs = 2;
    }
    CExecSchema schema{8, 4};
    CExecConstant* source = nullptr;
    CExecConstant* constant = nullptr;
    CExecAM* station = nullptr;
};

// Station B uses A's value and mirrors A's constant and A/M station.
struct StationB
{
    StationB()
    {
        auto r = std::make_unique<CExecNetReceiver>();
        r->SetSignalName("NetA.Out");
        receiver = static_cast<CExecNetReceiver*>(schema.AddBlock(std::move(r)));
        auto k = std::make_unique<CExecRemoteConstant>();
        k->SetSignalName("NetA.K");
        k->SetMessageId(kSharedId);
        k->SetRange(0.0f, 100.0f);
        k->SetAccessLevel(1);
        k->SetDeviationTimeMs(200);
        remote = static_cast<CExecRemoteConstant*>(schema.AddBlock(std::move(k)));
        auto m = std::make_unique<CExecRemoteAMButton>();
        m->SetSignalName("NetA.AM");
        m->SetMessageId(kSharedId);
        button = static_cast<CExecRemoteAMButton*>(schema.AddBlock(std::move(m)));
        schema.SetConstantListSize(1);
        schema.SetConstantEntry(remote, 0);
        schema.SetAMListSize(1);
        schema.SetAMEntry(button, 0);
        schema.Image().loopTimeMs = 2;
    }
    CExecSchema schema{8, 4};
    CExecNetReceiver* receiver = nullptr;
    CExecRemoteConstant* remote = nullptr;
    CExecRemoteAMButton* button = nullptr;
};

// What a view does when it starts and stops a simulation.
void Register(CExecSchema& schema, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        TheSimulatedBroadcastTable().Add(name);
    TheRunningSimulations().Add(&schema, &schema);
}

void Unregister(CExecSchema& schema, std::initializer_list<const char*> names)
{
    TheRunningSimulations().Remove(&schema);
    for (const char* name : names)
        TheSimulatedBroadcastTable().Remove(name);
}

TEST(NetworkSimulations, TwoStationsOnTwoThreads)
{
    const auto namesA = {"NetA.Out", "NetA.K", "NetA.AM"};
    StationA a;
    StationB b;
    ScanThread threadA(a.schema), threadB(b.schema);
    Register(a.schema, namesA);
    Register(b.schema, {});
    threadA.Start();
    threadB.Start();

    // Broadcaster to receiver.
    ASSERT_TRUE(WaitFor([&] { return b.receiver->GetOutputValue(2) == 0.0f; }));
    EXPECT_NEAR(b.receiver->GetOutputValue(0), 25.0f, 0.01f);
    EXPECT_TRUE(WaitFor([&] { return std::abs(b.remote->GetConstantValue() - 10.0f) < 0.01f; }));

    // A stops: B flags no data and keeps the value; A starts again: B has data again.
    threadA.Stop();
    Unregister(a.schema, namesA);
    ASSERT_TRUE(WaitFor([&] { return b.receiver->GetOutputValue(2) == 1.0f; }));
    EXPECT_NEAR(b.receiver->GetOutputValue(0), 25.0f, 0.01f);
    Register(a.schema, namesA);
    threadA.Start();
    EXPECT_TRUE(WaitFor([&] { return b.receiver->GetOutputValue(2) == 0.0f; }));

    // The remote constant of B, set from B's SET menu, sets A's constant.
    threadB.Run([&] {
        b.schema.SetConstantValue(77.0f, 0);
        return 0;
    });
    EXPECT_TRUE(WaitFor([&] { return std::abs(a.constant->GetConstantValue() - 77.0f) < 0.01f; }));

    // An A/M change from B's button reaches A's station, and leaves A's constant of the same
    // network id alone.
    threadB.Run([&] {
        b.schema.SetAMValue(30.0f, 0);
        return 0;
    });
    EXPECT_TRUE(WaitFor([&] {
        return threadA.Run([&] { return a.schema.GetAMModeNotice(0) == kAMModeManual; });
    }));
    threadA.WaitScans(5);
    EXPECT_NEAR(a.constant->GetConstantValue(), 77.0f, 0.01f);

    threadA.Stop();
    threadB.Stop();
    Unregister(a.schema, namesA);
    Unregister(b.schema, {});
}

// Scans of both stations, with values published, read, set and delivered between them, make no
// allocation once started.
TEST(NetworkSimulations, ScansAndDeliveriesDoNotAllocate)
{
    if (!g_allocationsCounted)
        GTEST_SKIP() << "the sanitizer's runtime took no allocation hook, so allocations cannot be counted";
    CManualClockSource clock{1000};
    CScopedClockSource useClock{clock};
    const auto namesA = {"NetA.Out", "NetA.K", "NetA.AM"};
    StationA a;
    StationB b;
    a.schema.Image().loopTimeMs = 100;
    b.schema.Image().loopTimeMs = 100;
    Register(a.schema, namesA);
    Register(b.schema, {});
    a.schema.Start();
    b.schema.Start();
    for (int i = 0; i < 3; ++i) {
        a.schema.Step();
        b.schema.Step();
    }
    t_countThisThread = true;
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 200; ++i) {
        if (i % 10 == 0) {
            b.schema.SetConstantValue(static_cast<float>(i % 100), 0);
            b.schema.SetAMValue(static_cast<float>(i % 100), 0);
            TheRunningSimulations().DeliverRemoteSync(kRemoteSyncAM, kSharedId, static_cast<uint16_t>(i));
        }
        a.source->SetConstantValue(static_cast<float>(i));
        a.schema.Step();
        b.schema.Step();
    }
    g_countAllocations = false;
    t_countThisThread = false;
    EXPECT_EQ(g_allocations.load(), 0u);
    Unregister(a.schema, namesA);
    Unregister(b.schema, {});
}

} // namespace
