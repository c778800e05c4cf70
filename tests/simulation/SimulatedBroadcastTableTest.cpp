#include "simulation/SimulatedBroadcastTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Names(const CSimulatedBroadcastTable& table)
{
    std::vector<std::string> out;
    for (const SimulatedBroadcastEntry& e : table.Snapshot())
        out.push_back(e.name);
    return out;
}

TEST(SimulatedBroadcastTable, EntriesAreUniqueExactAndKeepTheirOrder)
{
    CSimulatedBroadcastTable table;
    EXPECT_TRUE(table.Add("Boiler.Temp"));
    EXPECT_TRUE(table.Add("Boiler.Flow"));
    EXPECT_FALSE(table.Add("Boiler.Temp")); // a second publisher shares the entry
    EXPECT_TRUE(table.Add("boiler.Temp"));  // names are case-sensitive
    EXPECT_TRUE(table.Add("Mixer.Level"));
    table.Remove("Nowhere.X"); // absent: nothing
    table.Remove("Boiler.Flow");
    EXPECT_EQ(Names(table), (std::vector<std::string>{"Boiler.Temp", "boiler.Temp", "Mixer.Level"}));
    // Not counted: the first to stop removes the shared entry.
    table.Remove("Boiler.Temp");
    EXPECT_EQ(Names(table), (std::vector<std::string>{"boiler.Temp", "Mixer.Level"}));
}

TEST(SimulatedBroadcastTable, ValuesAreReadOnlyWhileEnabled)
{
    CSimulatedBroadcastTable table;
    table.Add("S.A");
    uint16_t value = 777;
    EXPECT_FALSE(table.GetValue("S.A", value)); // added disabled, value 0
    EXPECT_EQ(value, 777);

    struct Step
    {
        bool enabled;
        uint16_t set;
        bool readable;
    } steps[] = {
        {false, 5, false}, {true, 65535, true}, {true, 0x8000, true}, {true, 0, true}, {false, 1, false},
    };
    for (const Step& s : steps) {
        table.SetEnabled("S.A", s.enabled);
        table.SetValue("S.A", s.set);
        value = 777;
        EXPECT_EQ(table.GetValue("S.A", value), s.readable) << s.set;
        EXPECT_EQ(value, s.readable ? s.set : 777) << s.set; // 16-bit unsigned, never sign-extended
    }
    // Changes to absent names do nothing and add nothing.
    table.SetEnabled("S.B", true);
    table.SetValue("S.B", 9);
    EXPECT_FALSE(table.GetValue("S.B", value));
    EXPECT_EQ(table.GetCount(), 1u);
}

// Publishers set values on their simulation threads, receivers read them on theirs, and the
// user-interface thread adds and removes other entries meanwhile: a reader sees only values
// that were written, and the table ends as the last writes left it.
TEST(SimulatedBroadcastTable, ConcurrentPublishersReceiversAndRegistration)
{
    CSimulatedBroadcastTable table;
    const std::vector<std::string> published = {"P.A", "P.B", "P.C"};
    for (const std::string& name : published) {
        table.Add(name);
        table.SetEnabled(name, true);
        table.SetValue(name, 0xA000);
    }
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (size_t p = 0; p < published.size(); ++p) {
        threads.emplace_back([&, p] {
            for (uint16_t i = 0; i < 5000; ++i)
                table.SetValue(published[p], static_cast<uint16_t>(0xA000 | (i & 0x0FFF)));
            table.SetValue(published[p], 0xFFFF);
        });
    }
    threads.emplace_back([&] {
        while (!done.load()) {
            for (const std::string& name : published) {
                uint16_t v = 0;
                if (!table.GetValue(name, v) || (v & 0xF000) < 0xA000)
                    ++bad;
            }
        }
    });
    std::thread registrar([&] {
        for (int i = 0; i < 2000; ++i) {
            const std::string name = "Other." + std::to_string(i % 17);
            table.Add(name);
            table.SetEnabled(name, true);
            table.Remove(name);
        }
    });
    registrar.join();
    for (size_t i = 0; i < published.size(); ++i)
        threads[i].join();
    done = true;
    threads.back().join();

    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(Names(table), published);
    for (const std::string& name : published) {
        uint16_t v = 0;
        EXPECT_TRUE(table.GetValue(name, v));
        EXPECT_EQ(v, 0xFFFF);
    }
}

} // namespace
