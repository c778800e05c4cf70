/*
 * Checks a table that maps positions to object pointers and back. IndexOf gives an object's first
 * position, or the current Count when the object is not listed, and At gives null past the end.
 * The table is handed raw pointers, so each test keeps the wires that own the objects in scope.
 */
#include "schema/ObjectIndexTable.h"
#include "schema/DisplaySignal.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<std::unique_ptr<CDisplaySignal>> MakeWires(size_t count)
{
    std::vector<std::unique_ptr<CDisplaySignal>> wires;
    for (size_t i = 0; i < count; ++i)
        wires.push_back(std::make_unique<CDisplaySignal>(CPoint{static_cast<int32_t>(i), 0}));
    return wires;
}

// Enough objects that many addresses share a home slot and lookups must probe past others.
TEST(ObjectIndexTable, EveryListedObjectIsFoundAtItsPositionAndOthersGiveTheCount)
{
    auto wires = MakeWires(5000);
    auto outsiders = MakeWires(200);
    std::vector<CDisplayObject*> listed;
    for (const auto& w : wires)
        listed.push_back(w.get());
    const ObjectIndexTable table(listed);

    ASSERT_EQ(table.Count(), 5000u);
    for (uint32_t i = 0; i < table.Count(); ++i) {
        ASSERT_EQ(table.IndexOf(listed[i]), i);
        ASSERT_EQ(table.At(i), listed[i]);
    }
    for (const auto& o : outsiders)
        EXPECT_EQ(table.IndexOf(o.get()), 5000u);
    EXPECT_EQ(table.IndexOf(nullptr), 5000u);
    EXPECT_EQ(table.At(5000), nullptr);
    EXPECT_EQ(table.At(UINT32_MAX), nullptr);
}

TEST(ObjectIndexTable, DuplicatesKeepTheirFirstPositionAndLaterAddsAreFound)
{
    auto wires = MakeWires(3);
    // The duplicate still takes a position: three entries for two objects. So 3 first means "not
    // listed" for the third wire, and after Add it is that wire's real position.
    ObjectIndexTable table({wires[0].get(), wires[1].get(), wires[0].get()});
    EXPECT_EQ(table.IndexOf(wires[0].get()), 0u);
    EXPECT_EQ(table.IndexOf(wires[2].get()), 3u);

    // Added after a lookup already built the reverse index.
    table.Add(wires[2].get());
    EXPECT_EQ(table.Count(), 4u);
    EXPECT_EQ(table.IndexOf(wires[2].get()), 3u);
    EXPECT_EQ(table.IndexOf(wires[1].get()), 1u);
}

TEST(ObjectIndexTable, AnEmptyTableFindsNothing)
{
    auto wires = MakeWires(1);
    const ObjectIndexTable table;
    EXPECT_EQ(table.Count(), 0u);
    // Not found is Count, here 0, so a result means a hit only when it is below Count.
    EXPECT_EQ(table.IndexOf(wires[0].get()), 0u);
    EXPECT_EQ(table.At(0), nullptr);
}

} // namespace
