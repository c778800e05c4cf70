/*
 * Checks a map from object addresses to positions: what was inserted is found with its position,
 * and everything else, null included, gives kAbsent. Reset sizes and empties the index, but the
 * size is only an estimate.
 */
#include "platform/AddressIndex.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AddressIndexTest, FindsEveryInsertedAddressAndNothingElse)
{
    // Sizes around the table's growth steps, with neighbouring addresses (4-byte cells), as
    // the ordering inserts them.
    for (const size_t count : {0u, 1u, 11u, 12u, 700u, 5000u}) {
        // The spare last cell is never inserted; its address directly follows the stored ones,
        // which makes it a close miss.
        std::vector<float> cells(count + 1);
        AddressIndex<float> index;
        index.Reset(count);
        for (size_t i = 0; i < count; ++i)
            index.Insert(&cells[i], static_cast<uint32_t>(i * 3));
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(index.Find(&cells[i]), i * 3) << count;
        EXPECT_EQ(index.Find(&cells[count]), AddressIndex<float>::kAbsent) << count;
        EXPECT_EQ(index.Find(nullptr), AddressIndex<float>::kAbsent);
    }
}

TEST(AddressIndexTest, FirstPositionWinsAndNullIsNeverStored)
{
    int a = 0, b = 0;
    AddressIndex<int> index;
    EXPECT_EQ(index.Find(&a), AddressIndex<int>::kAbsent); // never sized
    index.Reset(3);
    index.Insert(&a, 7);
    index.Insert(&a, 9);
    index.Insert(nullptr, 4);
    // Position 0 is a real result, so callers must compare with kAbsent rather than test for zero.
    index.Insert(&b, 0);
    EXPECT_EQ(index.Find(&a), 7u);
    EXPECT_EQ(index.Find(&b), 0u);
    EXPECT_EQ(index.Find(nullptr), AddressIndex<int>::kAbsent);
    index.Reset(3); // empties
    EXPECT_EQ(index.Find(&a), AddressIndex<int>::kAbsent);
}

TEST(AddressIndexTest, GrowsPastTheSizeItWasGiven)
{
    std::vector<double> cells(1000);
    AddressIndex<double> index;
    // Sized for 2 but given 1000, so earlier entries must survive growth.
    index.Reset(2);
    for (size_t i = 0; i < cells.size(); ++i)
        index.Insert(&cells[i], static_cast<uint32_t>(i));
    for (size_t i = 0; i < cells.size(); ++i)
        ASSERT_EQ(index.Find(&cells[i]), i);
}
