/*
 * Exercises the controller options as a record that is constructed, reset, archived and checked
 * against page limits. Bytes pass through two helpers, one reading at a chosen schema version and
 * one writing at 212, while ByteBuilder spells out the expected layout by hand, so a mistake made
 * alike in reader and writer still shows. The schema has to be set on the archive before Serialize
 * runs, because it decides which fields are present.
 */
#include "schema/ControllerOptions.h"
#include "platform/Archive.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace {

// An archive built from bytes reads, so Serialize fills the options from them. A CArchiveException
// passes through to the caller, and remaining is then left unset.
CControllerOptions ReadOptions(const std::vector<uint8_t>& bytes, uint32_t version,
                               size_t* remaining = nullptr)
{
    CArchive ar(bytes);
    ar.SetObjectSchema(version);
    CControllerOptions options;
    options.Serialize(ar);
    if (remaining)
        *remaining = ar.Remaining();
    return options;
}

std::vector<uint8_t> WriteOptions(CControllerOptions& options)
{
    CArchive ar;
    ar.SetObjectSchema(212);
    options.Serialize(ar);
    return ar.TakeBuffer();
}

// Compares with literal numbers, so a changed default fails here. The menu lists must be empty
// too, which makes the check fit for use after Reset as well as after construction.
void ExpectDefaults(const CControllerOptions& o)
{
    EXPECT_EQ(o.m_loopSamplingTime, 100u);
    EXPECT_EQ(o.m_minBroadcastLatency, 500u);
    EXPECT_EQ(o.m_setActivationTime, 100u);
    EXPECT_EQ(o.m_setModeTimeout, 60000u);
    EXPECT_EQ(o.m_setKeyRepeatDelay, 2500u);
    EXPECT_EQ(o.m_setKeyRepeatTime, 100u);
    EXPECT_EQ(o.m_amKeyRepeatDelay, 2500u);
    EXPECT_EQ(o.m_amKeyRepeatTime, 100u);
    EXPECT_EQ(o.m_displayUpdateTime, 500u);
    EXPECT_TRUE(o.m_showAMState);
    EXPECT_EQ(o.m_textBrightness, 10);
    EXPECT_EQ(o.GetEngineeringPassword(), "");
    EXPECT_EQ(o.GetCommunicationsPassword(), "");
    EXPECT_TRUE(o.m_setMenuOperators.empty());
    EXPECT_TRUE(o.m_amMenuOperators.empty());
    EXPECT_FALSE(o.m_promptOnErase);
    EXPECT_FALSE(o.m_promptOnImport);
    EXPECT_FALSE(o.m_promptOnExport);
}

// Operators are only compared by address here, never used.
CDisplayOperation* FakeOperator(int& slot)
{
    // The pointer is the address of an int, so dereferencing it would be undefined behaviour. Two
    // ints give two distinct operators, and the same int gives the same one again.
    return reinterpret_cast<CDisplayOperation*>(&slot);
}

// Each scalar except m_promptOnImport differs from its default, so a field lost on the way through
// an archive shows up as its default. The menu lists stay empty.
CControllerOptions NonDefaultOptions()
{
    CControllerOptions o;
    o.m_loopSamplingTime = 250;
    o.m_minBroadcastLatency = 1200;
    o.m_setActivationTime = 300;
    o.m_setModeTimeout = 90000;
    o.m_setKeyRepeatDelay = 1500;
    o.m_setKeyRepeatTime = 75;
    o.m_amKeyRepeatDelay = 1700;
    o.m_amKeyRepeatTime = 80;
    o.m_displayUpdateTime = 700;
    o.m_showAMState = false;
    o.m_textBrightness = 15;
    o.SetEngineeringPassword("abcdef");
    o.SetCommunicationsPassword("XY12");
    o.m_promptOnErase = true;
    o.m_promptOnImport = false;
    o.m_promptOnExport = true;
    return o;
}

TEST(ControllerOptions, ConstructionAndResetGiveTheDefaults)
{
    CControllerOptions fresh;
    ExpectDefaults(fresh);

    int a = 0;
    CControllerOptions changed = NonDefaultOptions();
    changed.AppendSetMenuOperator(FakeOperator(a));
    changed.AppendAMMenuOperator(FakeOperator(a));
    changed.Reset();
    ExpectDefaults(changed);
}

TEST(ControllerOptions, WritesTheCurrentFormByteForByte)
{
    CControllerOptions o = NonDefaultOptions();
    ByteBuilder expected;
    // Nine times come first as 32-bit values. The flag and the brightness take four bytes each as
    // well, so the passwords start at byte 11 * 4 = 44.
    expected.u32(250).u32(1200).u32(300).u32(90000).u32(1500).u32(75).u32(1700).u32(80).u32(700);
    expected.u32(0).u32(15);
    // A password fills seven bytes, at most six characters and NUL padding, so "XY12" gets three
    // NULs. The explicit length is needed because a std::string built from a plain literal stops
    // at the first NUL.
    expected.raw(std::string("abcdef\0", 7)).raw(std::string("XY12\0\0\0", 7));
    expected.u32(1).u32(0).u32(1);
    EXPECT_EQ(WriteOptions(o), expected.bytes());

    CControllerOptions defaults;
    ByteBuilder d;
    d.u32(100).u32(500).u32(100).u32(60000).u32(2500).u32(100).u32(2500).u32(100).u32(500).u32(1).u32(10);
    d.raw(std::string(14, '\0')).u32(0).u32(0).u32(0);
    EXPECT_EQ(WriteOptions(defaults), d.bytes());
}

TEST(ControllerOptions, RoundTripKeepsEveryFieldAndLeavesTheMenuListsAlone)
{
    CControllerOptions written = NonDefaultOptions();
    const auto bytes = WriteOptions(written);

    int a = 0;
    CArchive ar(bytes);
    ar.SetObjectSchema(212);
    CControllerOptions read;
    // The record holds no menu entries, so an operator appended before the read must still be
    // there after it.
    read.AppendSetMenuOperator(FakeOperator(a));
    read.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_EQ(read.m_loopSamplingTime, 250u);
    EXPECT_EQ(read.m_minBroadcastLatency, 1200u);
    EXPECT_EQ(read.m_setActivationTime, 300u);
    EXPECT_EQ(read.m_setModeTimeout, 90000u);
    EXPECT_EQ(read.m_setKeyRepeatDelay, 1500u);
    EXPECT_EQ(read.m_setKeyRepeatTime, 75u);
    EXPECT_EQ(read.m_amKeyRepeatDelay, 1700u);
    EXPECT_EQ(read.m_amKeyRepeatTime, 80u);
    EXPECT_EQ(read.m_displayUpdateTime, 700u);
    EXPECT_FALSE(read.m_showAMState);
    EXPECT_EQ(read.m_textBrightness, 15);
    EXPECT_EQ(read.GetEngineeringPassword(), "abcdef");
    EXPECT_EQ(read.GetCommunicationsPassword(), "XY12");
    EXPECT_TRUE(read.m_promptOnErase);
    EXPECT_FALSE(read.m_promptOnImport);
    EXPECT_TRUE(read.m_promptOnExport);
    ASSERT_EQ(read.m_setMenuOperators.size(), 1u);
}

// Each older version holds a subset of the fields; the missing ones keep their defaults and
// the A/M timings copy the SET timings before version 105.
TEST(ControllerOptions, ReadsEveryVersionsSubsetOfFields)
{
    // Apart from 91 and 212, the versions stand in pairs on both sides of a change in the layout,
    // such as 95 and 96.
    const uint32_t versions[] = {91, 95, 96, 99, 100, 104, 105, 189, 190, 197, 198, 212};
    for (uint32_t v : versions) {
        SCOPED_TRACE(v);
        ByteBuilder b;
        // Fields follow in file order and absent ones leave no gap: version 91 has six values, 24
        // bytes, and version 212 has 70 bytes. A wrong version test in the reader would shift all
        // fields behind it.
        b.u32(40);
        if (v >= 190)
            b.u32(900);
        if (v >= 100)
            b.u32(400);
        b.u32(5000).u32(3000).u32(60);
        if (v >= 105)
            b.u32(3100).u32(70);
        b.u32(800).u32(0);
        if (v >= 96)
            b.u32(3);
        if (v >= 105)
            b.raw(std::string("engpwd\0", 7));
        if (v >= 198)
            b.raw(std::string("compwd\0", 7)).u32(1).u32(1).u32(1);
        // Bytes that follow the record must be left unread.
        b.u32(0xDEADBEEF);

        size_t remaining = 0;
        const CControllerOptions o = ReadOptions(b.bytes(), v, &remaining);
        EXPECT_EQ(remaining, 4u);
        EXPECT_EQ(o.m_loopSamplingTime, 40u);
        EXPECT_EQ(o.m_minBroadcastLatency, v >= 190 ? 900u : 500u);
        EXPECT_EQ(o.m_setActivationTime, v >= 100 ? 400u : 100u);
        EXPECT_EQ(o.m_setModeTimeout, 5000u);
        EXPECT_EQ(o.m_setKeyRepeatDelay, 3000u);
        EXPECT_EQ(o.m_setKeyRepeatTime, 60u);
        // Before 105 the expected delay is 3000, the SET value just read, and not the default
        // 2500, so the copy has to come after the SET fields are read.
        EXPECT_EQ(o.m_amKeyRepeatDelay, v >= 105 ? 3100u : 3000u);
        EXPECT_EQ(o.m_amKeyRepeatTime, v >= 105 ? 70u : 60u);
        EXPECT_EQ(o.m_displayUpdateTime, 800u);
        EXPECT_FALSE(o.m_showAMState);
        EXPECT_EQ(o.m_textBrightness, v >= 96 ? 3 : 10);
        EXPECT_EQ(o.GetEngineeringPassword(), v >= 105 ? "engpwd" : "");
        EXPECT_EQ(o.GetCommunicationsPassword(), v >= 198 ? "compwd" : "");
        EXPECT_EQ(o.m_promptOnErase, v >= 198);
        EXPECT_EQ(o.m_promptOnImport, v >= 198);
        EXPECT_EQ(o.m_promptOnExport, v >= 198);
    }
}

TEST(ControllerOptions, ReaderNormalisesFlagsBrightnessAndPasswordFields)
{
    ByteBuilder b;
    b.u32(100).u32(500).u32(100).u32(60000).u32(2500).u32(100).u32(2500).u32(100).u32(500);
    // The low byte of 0x100 is zero, so narrowing the value to a byte before testing it would turn
    // the flag off.
    b.u32(0x100);                      // any non-zero value shows the A/M state
    b.u32(0x10F);                      // only the low byte is the brightness
    b.raw("ABCDEFG");                  // no terminator: at most six characters are kept
    // The four bytes behind the NUL are dropped from the text but still consumed, otherwise the
    // prompts would be read from the wrong place.
    b.raw(std::string("AB\0wxyz", 7)); // text ends at the first NUL
    b.u32(2).u32(0xFFFFFFFF).u32(0);
    const CControllerOptions o = ReadOptions(b.bytes(), 212);
    EXPECT_TRUE(o.m_showAMState);
    EXPECT_EQ(o.m_textBrightness, 15);
    EXPECT_EQ(o.GetEngineeringPassword(), "ABCDEF");
    EXPECT_EQ(o.GetCommunicationsPassword(), "AB");
    EXPECT_TRUE(o.m_promptOnErase);
    EXPECT_TRUE(o.m_promptOnImport);
    EXPECT_FALSE(o.m_promptOnExport);
}

TEST(ControllerOptions, TruncatedRecordIsAnEndOfFileError)
{
    CControllerOptions written = NonDefaultOptions();
    const auto bytes = WriteOptions(written);
    // The cuts fall before any data, inside the first value, right after the eleven values, inside
    // the first password, and one byte short of the full 70.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{44}, size_t{50}, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        try {
            ReadOptions(truncated, 212);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST(ControllerOptions, PasswordSettersKeepTheStoredFormsLimit)
{
    CControllerOptions o;
    o.SetEngineeringPassword("1234567890");
    // The length 5 keeps the NUL inside the argument. The setter has to stop there, so "cd" is
    // lost before anything is written.
    o.SetCommunicationsPassword(std::string("ab\0cd", 5));
    EXPECT_EQ(o.GetEngineeringPassword(), "123456");
    EXPECT_EQ(o.GetCommunicationsPassword(), "ab");
    const auto bytes = WriteOptions(o);
    // Asserted, because the iterators below need at least 58 bytes: the passwords occupy bytes 44
    // to 57.
    ASSERT_EQ(bytes.size(), 11 * 4 + 14 + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 44, bytes.begin() + 58), std::string("123456\0ab\0\0\0\0\0", 14));
}

// An empty entry is accepted whatever the second box holds. Otherwise a mismatch, case included,
// and a length other than six have their own codes for each password kind. No row has both faults,
// so the order of the two checks is not pinned down here.
TEST(ControllerOptions, PasswordPageCheck)
{
    using Kind = CControllerOptions::PasswordKind;
    struct Case
    {
        Kind kind;
        const char* entered;
        const char* reentered;
        int expected;
    };
    const Case cases[] = {
        {Kind::engineering, "", "", 0},
        {Kind::engineering, "", "abcdef", 0},
        {Kind::engineering, "abcdef", "abcdef", 0},
        {Kind::engineering, "abcdef", "ABCDEF", 28719},
        {Kind::engineering, "abcde", "abcde", 28720},
        {Kind::engineering, "abcdefg", "abcdefg", 28720},
        {Kind::communications, "abcd", "abcd", 28722},
        {Kind::communications, "qwerty", "qwertz", 28721},
        {Kind::communications, "qwerty", "qwerty", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + "/" + c.reentered);
        EXPECT_EQ(CControllerOptions::CheckPasswordEntry(c.kind, c.entered, c.reentered), c.expected);
    }
}

// Each row changes at most one field of a fresh object whose other fields are in range, and
// expects that field's control id, or 0 when nothing is out of range. The limits themselves are
// allowed: 28'800'000 passes and 28'800'001 does not.
TEST(ControllerOptions, PageLimitsNameTheOffendingControl)
{
    struct Case
    {
        void (*change)(CControllerOptions&);
        int controlId;
    };
    const Case cases[] = {
        {[](CControllerOptions&) {}, 0},
        {[](CControllerOptions& o) { o.m_loopSamplingTime = 5; }, 300},
        {[](CControllerOptions& o) { o.m_loopSamplingTime = 10; }, 0},
        {[](CControllerOptions& o) { o.m_loopSamplingTime = 28'800'001; }, 300},
        {[](CControllerOptions& o) { o.m_minBroadcastLatency = 9; }, 301},
        {[](CControllerOptions& o) { o.m_displayUpdateTime = 99; }, 302},
        {[](CControllerOptions& o) { o.m_textBrightness = 16; }, 303},
        {[](CControllerOptions& o) { o.m_setActivationTime = 99; }, 310},
        {[](CControllerOptions& o) { o.m_setModeTimeout = 999; }, 311},
        {[](CControllerOptions& o) { o.m_setModeTimeout = 28'800'000; }, 0},
        {[](CControllerOptions& o) { o.m_setKeyRepeatDelay = 9; }, 312},
        {[](CControllerOptions& o) { o.m_setKeyRepeatTime = 0; }, 313},
        {[](CControllerOptions& o) { o.m_amKeyRepeatDelay = 28'800'001; }, 315},
        {[](CControllerOptions& o) { o.m_amKeyRepeatTime = 9; }, 316},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CControllerOptions o;
        cases[i].change(o);
        EXPECT_EQ(o.FindValueOutOfRange(), cases[i].controlId);
    }
}

TEST(ControllerOptions, MenuListsHoldEachOperatorOnceUntilItIsRemoved)
{
    int a = 0, b = 0;
    CControllerOptions o;
    EXPECT_TRUE(o.AppendSetMenuOperator(FakeOperator(a)));
    EXPECT_TRUE(o.AppendSetMenuOperator(FakeOperator(b)));
    EXPECT_FALSE(o.AppendSetMenuOperator(FakeOperator(a)));
    EXPECT_FALSE(o.AppendSetMenuOperator(nullptr));
    // The A/M list looks for duplicates on its own, so an operator already in the SET list is
    // accepted.
    EXPECT_TRUE(o.AppendAMMenuOperator(FakeOperator(a)));
    EXPECT_EQ(o.m_setMenuOperators, (std::vector<CDisplayOperation*>{FakeOperator(a), FakeOperator(b)}));

    // One call takes the operator out of both lists.
    o.RemoveOperator(FakeOperator(a));
    EXPECT_EQ(o.m_setMenuOperators, (std::vector<CDisplayOperation*>{FakeOperator(b)}));
    EXPECT_TRUE(o.m_amMenuOperators.empty());
}

} // namespace

// Values no option page allows are kept as the file held them, so a save writes the same bytes;
// the users of the options bring them within the limits.
TEST(ControllerOptions, OutOfRangeTimesFromAFileAreKeptAndUsedWithinTheLimits)
{
    // One value lies below the minimum and one above the maximum. Both survive reading and writing
    // unchanged and are still reported as control 300, while UsableValue returns the nearest limit
    // without the stored field having been altered by the read.
    for (const uint32_t loop : {0u, 0xFFFFFFFFu}) {
        ByteBuilder b;
        b.u32(loop).u32(500).u32(100).u32(60000).u32(2500).u32(100).u32(2500).u32(100).u32(500).u32(1).u32(
            10);
        b.raw(std::string(14, '\0')).u32(0).u32(0).u32(0);
        CControllerOptions o = ReadOptions(b.bytes(), 212);
        EXPECT_EQ(o.m_loopSamplingTime, loop);
        EXPECT_EQ(WriteOptions(o), b.bytes());
        EXPECT_EQ(o.FindValueOutOfRange(), 300);
        EXPECT_EQ(o.UsableValue(300),
                  loop == 0 ? CControllerOptions::kMinLoopSamplingTime : CControllerOptions::kMaxTime);
    }
}
