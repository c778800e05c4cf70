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

// A block resolves its slot once; the entry may go and come back meanwhile (another view stops
// and starts), and the slot stays valid: unlisted it reads nothing and takes no writes, listed
// again it starts at value 0, not enabled.
TEST(SimulatedBroadcastTable, ASlotOutlivesRemoveAndReAdd)
{
    CSimulatedBroadcastTable table;
    SimulatedBroadcastSlot* slot = table.Resolve("S.X");
    EXPECT_EQ(table.GetCount(), 0u) << "resolving lists nothing";
    uint16_t v = 7;
    slot->SetEnabled(true);
    slot->SetValue(5);
    EXPECT_FALSE(slot->GetValue(v));
    EXPECT_FALSE(table.GetValue("S.X", v));

    ASSERT_TRUE(table.Add("S.X"));
    EXPECT_EQ(table.Resolve("S.X"), slot);
    slot->SetValue(300);
    EXPECT_FALSE(slot->GetValue(v)) << "not enabled yet";
    slot->SetEnabled(true);
    ASSERT_TRUE(table.GetValue("S.X", v));
    EXPECT_EQ(v, 300);

    table.Remove("S.X");
    EXPECT_FALSE(slot->GetValue(v));
    slot->SetValue(400);
    slot->SetEnabled(true);
    EXPECT_FALSE(slot->IsListed()) << "a write does not bring the entry back";
    for (int i = 0; i < 100; ++i) // many other names: the slot does not move
        table.Resolve("S.Other" + std::to_string(i));
    ASSERT_TRUE(table.Add("S.X"));
    EXPECT_EQ(table.Resolve("S.X"), slot);
    EXPECT_FALSE(slot->GetValue(v));
    slot->SetEnabled(true);
    ASSERT_TRUE(slot->GetValue(v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(table.Snapshot().size(), 1u);
}

// A writer that sets value and flag while the user-interface thread takes the entry off and
// lists it again never brings it back, and a listed entry reads only whole words.
TEST(SimulatedBroadcastTable, SlotWritesRaceWithRegistration)
{
    CSimulatedBroadcastTable table;
    SimulatedBroadcastSlot* slot = table.Resolve("S.R");
    std::atomic<bool> done{false};
    std::thread writer([&] {
        uint16_t i = 0;
        while (!done.load()) {
            slot->SetValue(static_cast<uint16_t>(0x8000 | (++i & 0x7FFF)));
            slot->SetEnabled(true);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        table.Add("S.R");
        uint16_t v = 0;
        if (slot->GetValue(v)) {
            EXPECT_TRUE(v == 0 || (v & 0x8000) != 0) << v;
        }
        table.Remove("S.R");
    }
    done = true;
    writer.join();
    EXPECT_FALSE(slot->IsListed());
    EXPECT_EQ(table.GetCount(), 0u);
}

} // namespace
