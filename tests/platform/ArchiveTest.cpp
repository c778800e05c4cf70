/*
 * Checks the byte format of the archive by comparing written buffers with bytes laid out by hand,
 * then reading them back. Numbers are little-endian, strings carry a length prefix of varying
 * size, and section markers come from a sequence that the caller keeps and that advances with each
 * marker. Damaged or short input must end in an exception whose cause tells the two apart.
 */
#include "platform/Archive.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(SectionMarkerSequence, CyclesThroughFiveValuesFromAFreshStart)
{
    SectionMarkerSequence seq;
    // The sixth value is the first again.
    const uint32_t expected[] = {0x1747, 0xAD09, 0xFE8B, 0x2907, 0x0911, 0x1747, 0xAD09};
    for (uint32_t e : expected)
        EXPECT_EQ(seq.Next(), e);
}

TEST(SectionMarkerSequence, TwoSequencesAdvanceIndependently)
{
    SectionMarkerSequence outer, inner;
    EXPECT_EQ(outer.Next(), 0x1747u);
    EXPECT_EQ(inner.Next(), 0x1747u);
    EXPECT_EQ(inner.Next(), 0xAD09u);
    EXPECT_EQ(outer.Next(), 0xAD09u);
}

TEST(Archive, MarkersAreZeroExtendedLittleEndianWords)
{
    CArchive ar;
    SectionMarkerSequence seq;
    ar.WriteMarker(seq);
    ar.WriteMarker(seq);
    ByteBuilder b;
    b.u8(0x47).u8(0x17).u8(0).u8(0).u8(0x09).u8(0xAD).u8(0).u8(0);
    EXPECT_EQ(ar.Buffer(), b.bytes());
}

TEST(Archive, WrongMarkerRaisesBadIndex)
{
    ByteBuilder b;
    // The first marker is right, but the second check expects 0xAD09 and finds 7.
    b.marker().u32(7);
    CArchive in(b.bytes());
    SectionMarkerSequence seq;
    in.CheckMarker(seq);
    try {
        in.CheckMarker(seq);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
}

TEST(Archive, StringFormUsesThreeLengthPrefixes)
{
    struct Case
    {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, FF announces a 16-bit length, and from 0xFFFE
    // on, FF FF FF announces a 32-bit one: 70000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'q');
        CArchive out;
        out.WriteString(text);
        ByteBuilder b;
        b.raw(c.prefix).raw(text);
        ASSERT_EQ(out.Buffer(), b.bytes()) << c.length;
        CArchive in(out.Buffer());
        EXPECT_EQ(in.ReadString(), text) << c.length;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(Archive, ReadsPastTheEndRaiseEndOfFile)
{
    ByteBuilder b;
    // The count promises three bytes, but only two follow.
    b.u16(3).raw("ab");
    CArchive in(b.bytes());
    EXPECT_THROW(in.ReadCountedU16(), CArchiveException);

    ByteBuilder big;
    big.u32(0xFFFFFFF0u);
    CArchive in2(big.bytes());
    try {
        in2.ReadCountedU32();
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(Archive, RequireItemsBoundsCountsByWhatRemains)
{
    ByteBuilder b;
    b.u32(1).u32(2).u32(3);
    CArchive in(b.bytes());
    // Twelve bytes remain: three items of 4 fit exactly, four would need 16.
    EXPECT_NO_THROW(in.RequireItems(3, 4));
    EXPECT_THROW(in.RequireItems(4, 4), CArchiveException);
    // The product exceeds 64 bits and must still be refused.
    EXPECT_THROW(in.RequireItems(UINT64_MAX / 2, 24), CArchiveException);
}

TEST(Archive, NumbersRoundTripLittleEndian)
{
    CArchive out;
    out.WriteU16(0x1234);
    out.WriteU32(0xDEADBEEF);
    out.WriteFloat(-2.5f);
    // Padded with zeros to four bytes, and ReadFixed returns the padding too.
    out.WriteFixed("pw", 4);
    ByteBuilder b;
    b.u16(0x1234).u32(0xDEADBEEF).f32(-2.5f).raw(std::string("pw\0\0", 4));
    ASSERT_EQ(out.Buffer(), b.bytes());
    CArchive in(out.Buffer());
    EXPECT_EQ(in.ReadU16(), 0x1234);
    EXPECT_EQ(in.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadFloat(), -2.5f);
    EXPECT_EQ(in.ReadFixed(4), std::string("pw\0\0", 4));
}

} // namespace
