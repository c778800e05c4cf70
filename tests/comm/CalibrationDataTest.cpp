/*
 * Checks the calibration record: five rows of 22 sixteen-bit counts, three input rows and then two
 * output rows, closed by a 16-bit sum. As a buffer it has one marker byte in front, which decides
 * what a reader takes: 255 the whole record with its sum checked, 0 to 4 that single row. The
 * accessors reach the same rows by code, 0x600 to 0x602 for the inputs and 0x700 to 0x701 for the
 * outputs.
 */
#include "comm/CalibrationData.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace {

// The nominal tables written out by hand, apart from the record's own computation.
const uint16_t kInputTable[22] = {0,     3146,  6291,  9437,  12583, 15728, 18874, 22020, 25165, 28311, 31457,
                                  34602, 37748, 40894, 44040, 47185, 50331, 53477, 56622, 59768, 62914, 65534};
const uint16_t kOutputTable[22] = {0,    103,  206,  310,  413,  516,  619,  723,  826,  929,  1032,
                                   1135, 1239, 1342, 1445, 1548, 1652, 1755, 1858, 1961, 2064, 2115};

// The caller gives the sum as a number, so the expected bytes owe nothing to the record's own way
// of adding up.
ByteBuilder FreshStream(uint16_t sum)
{
    ByteBuilder b;
    for (int r = 0; r < 3; ++r)
        for (uint16_t v : kInputTable)
            b.u16(v);
    for (int r = 0; r < 2; ++r)
        for (uint16_t v : kOutputTable)
            b.u16(v);
    b.u16(sum);
    return b;
}

// A buffer whose row `row` holds count for every point, the other rows defaults.
std::vector<uint8_t> BufferWithRow(uint8_t marker, int row, uint16_t count, uint16_t sum)
{
    ByteBuilder b;
    b.u8(marker);
    for (int r = 0; r < 5; ++r)
        for (int p = 0; p < 22; ++p)
            b.u16(r == row ? count : (r < 3 ? kInputTable[p] : kOutputTable[p]));
    b.u16(sum);
    return b.bytes();
}

} // namespace

TEST(CalibrationRecord, FreshRecordWritesTheNominalTablesAndTheirSum)
{
    CalibrationData record;
    std::vector<uint8_t> stream;
    record.Write(stream);
    // The sum is that of all 110 counts modulo 65536: the nominal tables add up to 2225963, which
    // leaves 63275, or 0xF72B. It follows 5 * 22 * 2 = 220 bytes of counts, low byte first.
    EXPECT_EQ(stream, FreshStream(0xF72B).bytes());
    EXPECT_EQ(stream[220], 0x2B);
    EXPECT_EQ(stream[221], 0xF7);
    EXPECT_EQ(record.StoredSum(), 0xF72B);

    std::vector<uint8_t> expected{4};
    const auto body = FreshStream(0xF72B).bytes();
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(record.ToBuffer(4), expected);
}

TEST(CalibrationRecord, WholeRecordRoundTripsAndChecksItsSum)
{
    CalibrationData written;
    written.SetOutputCount(0x701, 7, 777);
    written.SetInputCount(0x600, 0, 12);
    CalibrationData read;
    EXPECT_TRUE(read.FromBuffer(written.ToBuffer(255)));
    EXPECT_EQ(read, written);

    // A bad sum keeps the counts it read but is invalid.
    auto bad = BufferWithRow(255, 1, 5, 0x1234);
    CalibrationData received;
    EXPECT_FALSE(received.FromBuffer(bad));
    EXPECT_EQ(received.Count(1, 3), 5);
    EXPECT_EQ(received.StoredSum(), 0x1234);
}

TEST(CalibrationRecord, MarkedRowIsTheOnlyOneTaken)
{
    CalibrationData record;
    record.SetOutputCount(0x700, 2, 999);

    // Every row of the buffer differs; marker 2 takes input row 2 alone, whatever the sum says.
    ByteBuilder b;
    b.u8(2);
    // Row 2 starts at count 2 * 22 = 44, so its points must read 40044 to 40065. The output point
    // set to 999 stands at 40068 in the buffer and would show if more than the marked row were
    // taken.
    for (int i = 0; i < 110; ++i)
        b.u16(static_cast<uint16_t>(40000 + i));
    b.u16(0xBEEF);
    ASSERT_TRUE(record.FromBuffer(b.bytes()));
    for (int p = 0; p < 22; ++p)
        EXPECT_EQ(record.GetInputCount(0x602, p), 40000 + 44 + p);
    EXPECT_EQ(record.GetInputCount(0x601, 5), kInputTable[5]);
    EXPECT_EQ(record.GetOutputCount(0x700, 2), 999);
    EXPECT_EQ(record.StoredSum(), 0) << "the sum of a row buffer is not taken";
}

TEST(CalibrationRecord, BuffersThatNameNoRowOrAreCutShortChangeNothing)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> buffer;
    };
    auto cut = BufferWithRow(255, 0, 1, 0);
    cut.pop_back();
    auto longer = BufferWithRow(0, 0, 1, 0);
    longer.push_back(0);
    // Apart from the empty one, these buffers hold 1 throughout row 0, so a record that took any
    // of it would no longer equal a fresh one. The right length is 223 bytes; the cut buffer has
    // 222 and the long one 224.
    const Case cases[] = {
        {"marker 5", BufferWithRow(5, 0, 1, 0)},
        {"marker 254", BufferWithRow(254, 0, 1, 0)},
        {"short", cut},
        {"long", longer},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        CalibrationData record;
        EXPECT_FALSE(record.FromBuffer(c.buffer)) << c.name;
        EXPECT_EQ(record, CalibrationData()) << c.name;
    }
}

TEST(CalibrationRecord, AccessorsIgnorePointsAndCodesOutsideTheRecord)
{
    CalibrationData record;
    record.SetOutputCount(0x701, 22, 1);
    record.SetInputCount(0x603, 0, 1);
    record.SetOutputCount(0x702, 0, 1);
    record.SetInputCount(0x700, 0, 1);
    EXPECT_EQ(record, CalibrationData());

    record.SetOutputCount(0x701, 21, 1);
    record.SetInputCount(0x601, 0, 1);
    record.ResetRow(1);
    EXPECT_EQ(record.GetInputCount(0x601, 0), 0);
    EXPECT_EQ(record.GetOutputCount(0x701, 21), 1) << "a reset touches its own row only";
    // Rows are numbered through inputs and outputs together, so row 4 is the second output row,
    // code 0x701.
    record.ResetRow(4);
    EXPECT_EQ(record, CalibrationData());
}
