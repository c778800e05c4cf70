/*
 * Checks the archive's bulk access, where a caller reserves room or handles a whole span of bytes
 * at once. The results must match those of single writes, and a refused read must consume nothing.
 */
#include "platform/Archive.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace {

// Room made ahead must never show up as data, however the writes that follow fall.
TEST(ArchiveBulk, ReservedRoomAddsNoBytesAndGrowsPastTheEstimate)
{
    CArchive ar;
    ar.WriteU32(0x01020304);
    ar.Reserve(8);
    ar.WriteU8(5);
    uint8_t* p = ar.WriteSpan(4);
    CArchive::PutLittleU32(p, 0xA0B0C0D0u);
    // These 4000 bytes go far beyond the 8 reserved, so the reservation can't act as a limit.
    for (uint32_t i = 0; i < 1000; ++i)
        ar.WriteU32(i);
    ar.Reserve(0);

    ByteBuilder b;
    b.u32(0x01020304).u8(5).u32(0xA0B0C0D0u);
    for (uint32_t i = 0; i < 1000; ++i)
        b.u32(i);
    EXPECT_EQ(ar.TakeBuffer(), b.bytes());
}

TEST(ArchiveBulk, ReadSpanChecksTheWholeRecordBeforeConsumingAnything)
{
    ByteBuilder b;
    b.u32(0x11223344).u32(7).u8(9);
    CArchive in(b.bytes());
    const uint8_t* p = in.ReadSpan(8);
    EXPECT_EQ(CArchive::LittleU32(p), 0x11223344u);
    EXPECT_EQ(CArchive::LittleU32(p + 4), 7u);
    try {
        // One byte is left of nine, so asking for two fails and the position stays at 8.
        in.ReadSpan(2);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(in.Position(), 8u);
    EXPECT_EQ(in.ReadU8(), 9);
    // Added to the position, this length would wrap round.
    EXPECT_THROW(in.ReadSpan(SIZE_MAX), CArchiveException);
}

TEST(ArchiveBulk, BulkAccessIsRefusedInTheWrongMode)
{
    CArchive out;
    EXPECT_THROW(out.ReadSpan(0), CArchiveException);
    const std::vector<uint8_t> bytes{1, 2, 3, 4};
    CArchive in(bytes);
    EXPECT_THROW(in.WriteSpan(4), CArchiveException);
    EXPECT_THROW(in.Reserve(4), CArchiveException);
}

} // namespace
