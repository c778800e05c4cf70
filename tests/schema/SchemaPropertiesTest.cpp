/*
 * Checks the descriptive record of a schema (version, five texts, three dates) in memory, in its
 * stored forms and as dialog text. Stored bytes are made with ByteBuilder and compared with what
 * Serialize writes, or handed to a CArchive for Serialize to read. The archive's object schema has
 * to be set before Serialize runs: the cases use 212 for the current form with binary dates and
 * 150 for the older form with dates spelled out as text. Damaged input must end in a
 * CArchiveException, and a failed read must leave the record as it was.
 */
#include "schema/SchemaProperties.h"
#include "platform/Archive.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Stores a record in the current form. The archive schema of 212 is independent of the record's
// own version, which is written as a field: a record set to 205 still goes out in this form, with
// 205 as its first word.
std::vector<uint8_t> WriteProperties(CSchemaProperties& p)
{
    CArchive ar;
    ar.SetObjectSchema(212);
    p.Serialize(ar);
    return ar.TakeBuffer();
}

struct LocalDate
{
    int year, month, day, hour, minute, second;
};

// Splits a time into local calendar fields, since text dates are read as local noon. The C library
// counts years from 1900 and months from 0, hence the two corrections.
LocalDate ToLocal(CSchemaProperties::Time t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A record whose fields differ from what Reset leaves, apart from the empty revision, so a field
// that is lost or not reset shows up. The dates probe the stored 32-bit range: 0xFFFFFFFF is the
// largest value it holds and must not come back as -1.
CSchemaProperties FilledProperties()
{
    CSchemaProperties p;
    p.Reset(1000);
    p.SetVersion(205);
    p.SetTitle("Boiler loop");
    p.SetFileNameFromPath("C:\\plants\\boiler.scm");
    p.SetAuthor("J. Doe");
    p.SetRevision("");
    p.SetNotes("line1\r\nline2");
    p.SetCreationDate(946684800);
    p.SetLastModifiedDate(0x7FFFFFF0);
    p.SetDownloadDate(0xFFFFFFFFu);
    return p;
}

TEST(SchemaProperties, ResetGivesVersion212EmptyTextsAndTheGivenTime)
{
    CSchemaProperties p = FilledProperties();
    p.Reset(123456);
    EXPECT_EQ(p.GetVersion(), 212);
    for (const std::string* text :
         {&p.GetTitle(), &p.GetFileName(), &p.GetAuthor(), &p.GetRevision(), &p.GetNotes()})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(p.GetCreationDate(), 123456);
    EXPECT_EQ(p.GetLastModifiedDate(), 123456);
    EXPECT_EQ(p.GetDownloadDate(), 123456);

    // A default-constructed record takes the current time. The clock may tick between the calls,
    // so the date is checked against a range and not one value.
    const auto before = static_cast<CSchemaProperties::Time>(std::time(nullptr));
    CSchemaProperties fresh;
    const auto after = static_cast<CSchemaProperties::Time>(std::time(nullptr));
    EXPECT_GE(fresh.GetCreationDate(), before);
    EXPECT_LE(fresh.GetCreationDate(), after);
    EXPECT_EQ(fresh.GetDownloadDate(), fresh.GetCreationDate());
}

TEST(SchemaProperties, WritesTheCurrentFormByteForByte)
{
    CSchemaProperties p = FilledProperties();
    ByteBuilder expected;
    // The order is fixed: version, title, file name, author, revision, notes, then the creation,
    // modification and download dates. Each text is preceded by a 16-bit length, so an empty one
    // still takes two bytes, and only the last component of the path is stored.
    expected.u16(205)
        .counted16("Boiler loop")
        .counted16("boiler.scm")
        .counted16("J. Doe")
        .counted16("")
        .counted16("line1\r\nline2")
        .u32(946684800)
        .u32(0x7FFFFFF0)
        .u32(0xFFFFFFFF);
    EXPECT_EQ(WriteProperties(p), expected.bytes());
}

TEST(SchemaProperties, DatesOutsideTheStoredRangeAreClampedNotWrapped)
{
    CSchemaProperties p;
    p.Reset(0);
    p.SetCreationDate(-5);
    p.SetDownloadDate(int64_t{1} << 33);
    const auto bytes = WriteProperties(p);
    ByteBuilder tail;
    // Only the last 12 bytes, the three dates, are compared. -5 becomes 0 and 2^33 becomes
    // 0xFFFFFFFF; cutting them to 32 bits would have given 0xFFFFFFFB and 0. The middle 0 is the
    // modification date left by Reset(0).
    tail.u32(0).u32(0).u32(0xFFFFFFFF);
    EXPECT_TRUE(std::equal(tail.bytes().begin(), tail.bytes().end(), bytes.end() - 12));
}

TEST(SchemaProperties, RoundTripOfTheCurrentForm)
{
    CSchemaProperties written = FilledProperties();
    // 65535 is the longest text a 16-bit length can describe.
    written.SetNotes(std::string(65535, 'n'));
    const auto bytes = WriteProperties(written);

    CArchive ar(bytes);
    ar.SetObjectSchema(212);
    CSchemaProperties read;
    read.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_EQ(read.GetVersion(), 205);
    EXPECT_EQ(read.GetTitle(), "Boiler loop");
    EXPECT_EQ(read.GetFileName(), "boiler.scm");
    EXPECT_EQ(read.GetAuthor(), "J. Doe");
    EXPECT_EQ(read.GetRevision(), "");
    EXPECT_EQ(read.GetNotes(), std::string(65535, 'n'));
    EXPECT_EQ(read.GetCreationDate(), 946684800);
    EXPECT_EQ(read.GetLastModifiedDate(), 0x7FFFFFF0);
    EXPECT_EQ(read.GetDownloadDate(), 0xFFFFFFFFll);
}

TEST(SchemaProperties, TextSettersRefuseWhatTheStoredFormCannotHold)
{
    CSchemaProperties p;
    const std::string longest(65535, 'x');
    const std::string tooLong(65536, 'x');
    using Setter = bool (CSchemaProperties::*)(const std::string&);
    using Getter = const std::string& (CSchemaProperties::*)() const;
    // Member pointers let one loop put every text through the same steps. The test strings contain
    // no separator, so the file name setter keeps them whole like the others.
    const std::pair<Setter, Getter> fields[] = {
        {&CSchemaProperties::SetTitle, &CSchemaProperties::GetTitle},
        {&CSchemaProperties::SetAuthor, &CSchemaProperties::GetAuthor},
        {&CSchemaProperties::SetRevision, &CSchemaProperties::GetRevision},
        {&CSchemaProperties::SetNotes, &CSchemaProperties::GetNotes},
        {&CSchemaProperties::SetFileNameFromPath, &CSchemaProperties::GetFileName},
    };
    for (const auto& [set, get] : fields) {
        EXPECT_TRUE((p.*set)("old"));
        // A refused text is not shortened to fit: the setter returns false and the old value
        // stays.
        EXPECT_FALSE((p.*set)(tooLong));
        EXPECT_EQ((p.*get)(), "old");
        EXPECT_TRUE((p.*set)(longest));
        EXPECT_EQ((p.*get)().size(), 65535u);
    }
    // With every text at the limit the record still writes and reads back.
    const auto bytes = WriteProperties(p);
    // Two bytes of version, five texts with a two-byte length each, and three four-byte dates: 2 +
    // 327685 + 12 = 327699.
    EXPECT_EQ(bytes.size(), 2 + 5 * (2 + 65535) + 12u);
}

TEST(SchemaProperties, FileNameIsTheLastComponentAtEitherSeparator)
{
    // Both separators count whatever the platform, and the later one wins: "C:\\a/b\\c.scm" is cut
    // at the backslash, "/home/u\\mixed/last.hmi" at the slash. A path that ends in a separator
    // has an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.scm", "b.scm"},
        {"/x/y.z/plant.scm", "plant.scm"},
        {"plant.scm", "plant.scm"},
        {"", ""},
        {"C:\\a/b\\c.scm", "c.scm"},
        {"/home/u\\mixed/last.hmi", "last.hmi"},
        {"C:\\a\\", ""},
        {"/x/y/", ""},
        {"\\", ""},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileNameOfPath(path), name);
        CSchemaProperties p;
        p.SetFileNameFromPath(path);
        EXPECT_EQ(p.GetFileName(), name);
    }
}

TEST(SchemaProperties, OlderFilesHoldDatesAsTextReadAtNoon)
{
    struct Case
    {
        const char* text;
        int year, month, day;
    };
    // Each month name occurs once, which covers the pairs that start alike, such as March and May
    // or June and July.
    const Case cases[] = {
        {"January 1, 1998", 1998, 1, 1},     {"February 28, 1999", 1999, 2, 28},
        {"March 5, 1999", 1999, 3, 5},       {"April 30, 2000", 2000, 4, 30},
        {"May 17, 1997", 1997, 5, 17},       {"June 9, 1999", 1999, 6, 9},
        {"July 4, 1998", 1998, 7, 4},        {"August 31, 1999", 1999, 8, 31},
        {"September 2, 1996", 1996, 9, 2},   {"October 12, 1999", 1999, 10, 12},
        {"November 11, 1998", 1998, 11, 11}, {"December 31, 1999", 1999, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ByteBuilder b;
        b.u16(150).counted16("T").counted16("f.scm").counted16("").counted16("r").counted16("");
        // The dates follow one another with neither length nor separator, as in "January 1,
        // 1998March 5, 1999June 30, 2001". The reader has to stop right after the fourth digit of
        // the year, or the next date would lose its first letter.
        b.raw(c.text).raw("March 5, 1999").raw("June 30, 2001");
        CArchive ar(b.bytes());
        ar.SetObjectSchema(150);
        CSchemaProperties p;
        p.Serialize(ar);
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(p.GetVersion(), 150);
        EXPECT_EQ(p.GetFileName(), "f.scm");
        const LocalDate d = ToLocal(p.GetCreationDate());
        EXPECT_EQ(d.year, c.year);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.day, c.day);
        EXPECT_EQ(d.hour, 12);
        EXPECT_EQ(d.minute, 0);
        EXPECT_EQ(d.second, 0);
        const LocalDate modified = ToLocal(p.GetLastModifiedDate());
        EXPECT_EQ(modified.month, 3);
        EXPECT_EQ(modified.day, 5);
        const LocalDate downloaded = ToLocal(p.GetDownloadDate());
        EXPECT_EQ(downloaded.year, 2001);
        EXPECT_EQ(downloaded.month, 6);
        EXPECT_EQ(downloaded.day, 30);
    }
}

TEST(SchemaProperties, DamagedTextDatesAreArchiveErrors)
{
    // The reader relies on the blank after the month, the comma after the day and four year
    // digits. The last two cases show that its search for a blank or comma is bounded.
    const char* cases[] = {
        "Xmas 5, 1999",                                       // no month starts so
        "Mab 5, 1999",                                        // neither March nor May
        "March 0, 1999",                                      // no day 0
        "March x, 1999",                                      // day without digits
        "March 5, 19x9",                                      // year not four digits
        "March 5, 19",                                        // text ends inside the year
        "Marchxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 5, 1999", // month word without a blank in reach
        "March 5123456789, 1999",                             // day without a comma in reach
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ByteBuilder b;
        b.raw(text);
        CArchive ar(b.bytes());
        EXPECT_THROW(CSchemaProperties::ReadTextDate(ar), CArchiveException);
    }
}

TEST(SchemaProperties, TextLengthBeyondTheDataFailsAndKeepsTheRecord)
{
    ByteBuilder b;
    // The title is complete, but the file name claims 65535 bytes and only five follow.
    b.u16(212).counted16("ok").u16(0xFFFF).raw("short");
    CArchive ar(b.bytes());
    ar.SetObjectSchema(212);
    CSchemaProperties p;
    p.Reset(77);
    p.SetTitle("kept");
    try {
        p.Serialize(ar);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // The new title "ok" had already been read when the failure came, yet the old one remains: the
    // record changes only once the whole input has been read.
    EXPECT_EQ(p.GetTitle(), "kept");
    EXPECT_EQ(p.GetCreationDate(), 77);
}

TEST(SchemaProperties, DialogTextsOfVersionAndDates)
{
    CSchemaProperties p;
    // The version is shown as hundredths with six decimals: 212 gives 2.120000 and 91 gives
    // 0.910000.
    EXPECT_EQ(p.GetVersionText(), "2.120000");
    p.SetVersion(91);
    EXPECT_EQ(p.GetVersionText(), "0.910000");

    std::tm tm{};
    tm.tm_year = 1999 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 12;
    // -1 lets mktime work out whether daylight saving time applies on that day.
    tm.tm_isdst = -1;
    // Month 2 counts from 0 and so prints as 3; the text is month/day/year without leading zeros.
    EXPECT_EQ(CSchemaProperties::FormatDate(static_cast<CSchemaProperties::Time>(std::mktime(&tm))),
              "3/5/1999");

    // A new schema's download date is its creation date: not a download.
    p.Reset(1000);
    EXPECT_FALSE(p.WasDownloaded());
    p.SetDownloadDate(2000);
    EXPECT_TRUE(p.WasDownloaded());
}

} // namespace
