/*
 * Checks how CSchemaDoc turns its objects into file and clipboard bytes and back, mostly by
 * comparing them with bytes that SchemaFileBuilder lays out independently. Helpers such as
 * SampleFile and VersionFile produce a whole file; a test loads it, looks at the linked objects,
 * and may save again and compare. Saving changes the last-modified date, so expected bytes are
 * built after the save with the date read from the document. Damaged input is tested too:
 * LoadFromBytes, LoadFromFile and PasteFromBytes must leave the document as it was, while a failed
 * Serialize leaves it reset. The test types must be registered before a file is read, which the
 * fixture does for each test.
 */
#include "schema/SchemaDoc.h"

#include "platform/Archive.h"
#include "schema/DisplayTextBlock.h"
#include "schema/SchemaFileTestSupport.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingReporter.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using namespace schematest;
using Pin = SchemaFileBuilder::Pin;

namespace {
// One word joins direction, signal kind and side. A wire end that stands on a pin repeats that
// pin's word, while a free wire end holds 0.
constexpr uint32_t kOut = PIN_OUTPUT | SIGNAL_ANALOG | SIDE_RIGHT;
constexpr uint32_t kIn = PIN_INPUT | SIGNAL_ANALOG | SIDE_LEFT;

// The modified date is a parameter because a save replaces it; the other values must survive a
// load and a save unchanged.
SchemaFileBuilder::Properties SampleProperties(uint32_t modified)
{
    SchemaFileBuilder::Properties p;
    p.title = "Boiler";
    p.fileName = "plant.scm";
    p.author = "R. Quay";
    p.revision = "B";
    // The CR LF pair is part of the stored text, so any newline conversion on reading or writing
    // would break the byte comparison.
    p.notes = "two lines\r\nof notes";
    p.created = 1000;
    p.modified = modified;
    p.downloaded = 3000;
    return p;
}

// A constant (100,100) wired to an absolute-value operator (200,100), a text block, a password,
// and the constant in the SET menu. Pin points follow the 40 x 40 body of the test operators:
// the constant's output at (147,120), the operator's input at (192,120) and output at (247,120).
std::vector<uint8_t> SampleFile(uint32_t modified)
{
    // Order matters here: all object headers come first, then pins for each object in the same
    // order, then the password, then each object's own fields, and last the two menu lists. A link
    // is an object's index in this order, and the object count, here 4, stands for no link.
    SchemaFileBuilder b(212);
    b.Header().WithProperties(SampleProperties(modified)).WithOptions({}).Count(4);
    // The two numbers after the type are the input and output counts, followed by the origin. A
    // constant has no input and one output.
    b.ObjectHeader(kConstant, 0, 1, 100, 100);
    b.ObjectHeader(kAbsolute, 1, 1, 200, 100);
    // The first vertex is (147,120), so the corner is 147 - 3 = 144 and 120 - 3 = 117. The writer
    // computes this origin from the vertices, so another value here would not come back the same.
    b.ObjectHeader(kWire, 0, 0, 144, 117); // the wire's bounds: its vertices widened by 3
    b.ObjectHeader(kTextBlock, 0, 0, 10, 10);
    // A pin is given as x, y, pin index, codes and link. The constant's output links to object 2,
    // the wire, and the wire's first end links back to object 0.
    b.Pins({Pin{147, 120, 0, kOut, 2}}).Marker();
    b.Pins({Pin{192, 120, 0, kIn, 2}, Pin{247, 120, 1, kOut, 4}}).Marker();
    // The segment joins vertices 0 and 1. Its third value, 7, is carried along with the segment
    // and differs from 0 so that losing it on the way would show.
    b.Pins({Pin{147, 120, 0, kOut, 0}, Pin{192, 120, 0, kIn, 1}}).Segments({{0, 1, 7}}).Marker();
    b.Pins({}).Marker();
    // The two flags are the simulation lock and the export lock, in that order.
    b.Password("Secret", true, false);
    b.OperatorFields({1.5f}, "K1").Marker();
    b.OperatorFields({0.0f}, "Abs1", true).Marker();
    // The wire has no fields of its own in this part, but its marker is still required to keep the
    // sequence in step.
    b.Marker();
    b.TextBlockFields("Feed pump", 80, 20, 1, 0x0000FF, -11, "MS Sans Serif").Marker();
    // The first list is the SET menu, holding the constant by its object index 0; the second is
    // the AM menu.
    b.MenuList({0}).MenuList({});
    return b.Bytes();
}

// Does no range check, so the caller must first make sure that from + n lies within the bytes.
std::string Text(const std::vector<uint8_t>& bytes, size_t from, size_t n)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()) + from, n);
}

class SchemaFileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestTypes(); }

    // Tests of failing loads expect its ids to stay empty, since the error goes to the caller as
    // an exception.
    RecordingReporter m_reporter;
};

TEST_F(SchemaFileTest, ReadsAFileAndWritesItBackByteForByte)
{
    CSchemaDoc doc;
    const std::vector<uint8_t> original = SampleFile(2000);
    doc.LoadFromBytes(original);

    ASSERT_EQ(doc.GetObjectCount(), 4u);
    auto* constant = doc.GetObjectAt(0)->ToDisplayOperation();
    auto* absolute = doc.GetObjectAt(1)->ToDisplayOperation();
    auto* wire = doc.GetObjectAt(2)->ToDisplaySignal();
    ASSERT_TRUE(constant && absolute && wire);
    // Stored indexes have become pointers in both directions: pin to wire and wire end to
    // operator. The absolute operator's output was stored with link 4, the object count, and so
    // comes back as null.
    EXPECT_EQ(constant->Pins()[0].m_link, wire);
    EXPECT_EQ(absolute->Pins()[0].m_link, wire);
    EXPECT_EQ(absolute->Pins()[1].m_link, nullptr);
    EXPECT_EQ(wire->Pins()[0].m_link, constant);
    EXPECT_EQ(wire->Pins()[1].m_link, absolute);
    EXPECT_EQ(constant->GetName(), "K1");
    EXPECT_TRUE(absolute->IsFlipped());
    EXPECT_EQ(doc.GetProperties().GetTitle(), "Boiler");
    EXPECT_EQ(doc.GetPassword(), "Secret");
    EXPECT_TRUE(doc.IsLocked());
    EXPECT_TRUE(doc.IsSimulationLocked());
    EXPECT_FALSE(doc.IsExportLocked());
    ASSERT_EQ(doc.GetControllerOptions().m_setMenuOperators.size(), 1u);
    EXPECT_EQ(doc.GetControllerOptions().m_setMenuOperators[0], constant);
    EXPECT_FALSE(doc.IsModified());

    // This must run before the expected bytes are built, because the save replaces the stored date
    // 2000 and the comparison reads the new one from the document.
    const std::vector<uint8_t> rewritten = doc.SaveToBytes();
    // The writer stamps the last-modified date; everything else is as read.
    EXPECT_EQ(rewritten, SampleFile(static_cast<uint32_t>(doc.GetProperties().GetLastModifiedDate())));
}

TEST_F(SchemaFileTest, HeaderIsTheFormattedTextAndMarkersFollowTheCycle)
{
    CSchemaDoc doc;
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    // 45 characters of header text and a 4-byte marker make 49 bytes, the least that the reads
    // below need.
    ASSERT_GE(bytes.size(), 49u);
    EXPECT_EQ(Text(bytes, 0, 45), "VORLIMANT AUTOMATION QUILLSTONE:  VERSION=212");
    // The fixed text ends with '=' as its 42nd character, and the three version digits fill
    // positions 42 to 44. The marker follows at 45 with no terminator between.
    EXPECT_EQ(Text(bytes, 0, 42).back(), '=');
    const uint8_t firstMarker[] = {0x47, 0x17, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 45, firstMarker, 4));

    // An empty schema: six markers, the n-th holding the n-th value of the cycle.
    SchemaFileBuilder b(212);
    // A new document has its own dates, so all three are copied from it after the save. The
    // comparison then doesn't depend on when the test runs.
    SchemaFileBuilder::Properties p;
    p.created = static_cast<uint32_t>(doc.GetProperties().GetCreationDate());
    p.modified = static_cast<uint32_t>(doc.GetProperties().GetLastModifiedDate());
    p.downloaded = static_cast<uint32_t>(doc.GetProperties().GetDownloadDate());
    b.Header()
        .WithProperties(p)
        .WithOptions({})
        .Count(0)
        .Password("", false, false)
        .MenuList({})
        .MenuList({});
    EXPECT_EQ(b.Raw().markerCount(), 6);
    EXPECT_EQ(bytes, b.Bytes());
}

TEST_F(SchemaFileTest, WriterProducesTheLayoutForADocumentBuiltInMemory)
{
    CSchemaDoc doc;
    auto constant = PlacedOperator(kConstant, {100, 100});
    auto absolute = PlacedOperator(kAbsolute, {200, 100});
    constant->SetName("K1");
    constant->InitialValues() = {1.5f};
    absolute->SetName("Abs1");
    absolute->SetFlipped(true);
    // The wire and both operators point at each other from here on. Moving the unique_ptrs into
    // the document later keeps the objects at their addresses, so these links stay valid.
    auto wire = Connect(*constant, 0, *absolute, 0);
    // A wire from Connect carries 0 in its segment; the sample file has 7.
    wire->Segments()[0].m_carried = 7;
    auto text = std::make_unique<CDisplayTextBlock>(CPoint{10, 10});
    {
        // The text block's own fields come from its reader; take them from the sample bytes.
        const std::vector<uint8_t> sample = SampleFile(0);
        // The source document owns the text block being copied, so it has to live until CopyFrom
        // is done. The date given to SampleFile has no effect on that object.
        CSchemaDoc source;
        source.LoadFromBytes(sample);
        text->CopyFrom(*source.GetObjectAt(3)->ToDisplayTextBlock());
    }
    // The order of these calls gives the objects their file indexes 0 to 3, which the links and
    // the SET menu are written with. It must match the order in SampleFile.
    doc.AddObject(std::move(constant));
    doc.AddObject(std::move(absolute));
    doc.AddObject(std::move(wire));
    doc.AddObject(std::move(text));
    ASSERT_TRUE(doc.SetPassword("Secret"));
    doc.SetSimulationLock(true);
    CSchemaProperties& props = doc.GetProperties();
    props.SetTitle("Boiler");
    // Only the last part of the path is kept: the sample file holds "plant.scm".
    props.SetFileNameFromPath("C:\\plants\\plant.scm");
    props.SetAuthor("R. Quay");
    props.SetRevision("B");
    props.SetNotes("two lines\r\nof notes");
    props.SetCreationDate(1000);
    props.SetDownloadDate(3000);
    // Set on purpose, so that the final check shows the save itself clearing the flag.
    doc.SetModifiedFlag();

    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    // Writing rebuilt the SET menu (the wired constant qualifies) and cleared the modified flag.
    EXPECT_EQ(bytes, SampleFile(static_cast<uint32_t>(props.GetLastModifiedDate())));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SchemaFileTest, PasswordCharactersAreStoredScrambledAndReadBack)
{
    // Covers no characters, one, the longest length allowed (12), and bytes from 0x80 up, which
    // are negative as signed char. The explicit length 5 states the size of the last string.
    const std::string passwords[] = {"", "a", "Secret12ABCD", std::string("\xE9t\xE9\x7F\x80", 5)};
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        CSchemaDoc doc;
        ASSERT_TRUE(doc.SetPassword(password));
        doc.SetExportLock(true);
        const std::vector<uint8_t> bytes = doc.SaveToBytes();

        // The password section contains no marker, so a fresh builder gives the same bytes for it
        // as a builder in the middle of a file would.
        SchemaFileBuilder section(212);
        section.Password(password, false, true);
        const std::vector<uint8_t>& expected = section.Bytes();
        // The section stands right after the object count and its marker.
        const size_t tail = expected.size() + 16; // + two empty menu lists
        // Counting back from the end avoids having to know the size of the properties and options.
        // For "a" the section is a count, two words for the character and two locks, 5 x 4 = 20
        // bytes, so it starts 20 + 16 = 36 bytes before the end.
        ASSERT_GE(bytes.size(), tail);
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end() - 16),
                  expected);

        CSchemaDoc back;
        back.LoadFromBytes(bytes);
        EXPECT_EQ(back.GetPassword(), password);
        // Locks take effect only together with a password. For the empty one the export lock was
        // set and written, yet the loaded document reports itself unlocked.
        EXPECT_EQ(back.IsLocked(), !password.empty());
        EXPECT_FALSE(back.IsSimulationLocked());
        EXPECT_EQ(back.IsExportLocked(), !password.empty());
    }
    // No stored word holds the character in the clear.
    const auto [first, second] = SchemaFileBuilder::ScrambledCharacter('a');
    EXPECT_NE(first & 0xFF, static_cast<uint32_t>('a'));
    EXPECT_NE(second & 0xFF, static_cast<uint32_t>('a'));
}

TEST_F(SchemaFileTest, PasswordLongerThanTwelveIsNeitherSetNorRead)
{
    CSchemaDoc doc;
    // 13 characters are one too many. SetPassword returns false and keeps the password there was,
    // here none.
    EXPECT_FALSE(doc.SetPassword("0123456789ABC"));
    EXPECT_EQ(doc.GetPassword(), "");

    SchemaFileBuilder b(212);
    b.Header().WithProperties({}).WithOptions({}).Count(0).Password("0123456789ABC", false, false);
    b.MenuList({}).MenuList({});
    // The builder applies no limit, so the reader has to check the stored length itself. It
    // reports the bad count as badIndex.
    try {
        doc.LoadFromBytes(b.Bytes());
        FAIL() << "a 13-character password was accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
}

// One operator and a wire on its output in each version's layout.
std::vector<uint8_t> VersionFile(uint32_t version, bool withPropertiesFlag = true)
{
    // Follows the layout changes by version: properties from 100, segments in place of a chain
    // from 190, and the password section from 200. The flag argument has no effect below 100,
    // where nothing is written for the properties.
    SchemaFileBuilder b(version);
    b.Header();
    if (version >= 100) {
        if (withPropertiesFlag)
            b.WithProperties(SampleProperties(2000));
        else
            b.WithoutProperties();
    }
    SchemaFileBuilder::Options o;
    // Differs from the default of 100, so a reader that skipped the options would be noticed.
    o.loopTime = 250;
    b.WithOptions(o).Count(2);
    b.ObjectHeader(kAbsolute, 1, 1, 200, 100);
    b.ObjectHeader(kWire, 0, 0, 244, 117);
    // The last value, 0, stores the pins as hidden. With two objects, link 2 means none and link 1
    // is the wire.
    b.Pins({Pin{192, 120, 0, kIn, 2, 0}, Pin{247, 120, 1, kOut, 1, 0}}).Marker();
    b.Pins({Pin{247, 120, 1, kOut, 0}, Pin{300, 120, 0, 0, 2}});
    if (version >= 190)
        b.Segments({{0, 1, 0}});
    else
        b.Chain(1, {0, 0});
    b.Marker();
    if (version >= 200)
        b.Password("pw", true, true);
    // The last argument asks for a flipped operator. Files before 197 have no place for it, so
    // there the operator loads unflipped.
    b.OperatorFields({2.0f}, "A", true).Marker();
    b.Marker();
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

TEST_F(SchemaFileTest, EachVersionReadsItsOwnLayout)
{
    struct Case
    {
        uint32_t version;
        bool visibleStored;
        bool flippedStored;
        bool passwordStored;
        bool propertiesStored;
    };
    // The versions stand in pairs on both sides of each layout change: 99 and 100, 189 and 190,
    // 196 and 197, 199 and 200. 91 and 212 are the ends of the range that is read.
    const Case cases[] = {
        {91, false, false, false, false}, {95, false, false, false, false}, {99, false, false, false, false},
        {100, false, false, false, true}, {189, false, false, false, true}, {190, true, false, false, true},
        {196, true, false, false, true},  {197, true, true, false, true},   {199, true, true, false, true},
        {200, true, true, true, true},    {212, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CSchemaDoc doc;
        // An old title must not survive a load, even when the file's version holds no properties
        // to replace it with.
        doc.GetProperties().SetTitle("left over");
        ASSERT_NO_THROW(doc.LoadFromBytes(VersionFile(c.version)));
        ASSERT_EQ(doc.GetObjectCount(), 2u);
        auto* op = doc.GetObjectAt(0)->ToDisplayOperation();
        auto* wire = doc.GetObjectAt(1)->ToDisplaySignal();
        ASSERT_TRUE(op && wire);
        // Pins stored hidden come back hidden only where the visible word exists.
        EXPECT_EQ(op->Pins()[0].IsVisible(), !c.visibleStored);
        EXPECT_EQ(op->IsFlipped(), c.flippedStored);
        EXPECT_EQ(doc.IsLocked(), c.passwordStored);
        EXPECT_EQ(doc.GetPassword(), c.passwordStored ? "pw" : "");
        EXPECT_EQ(doc.GetProperties().GetTitle(), c.propertiesStored ? "Boiler" : "");
        EXPECT_EQ(doc.GetLoopTime(), 250u);
        // Holds for both wire forms: the chain of files before 190 must turn into the same single
        // segment that later files store directly.
        ASSERT_EQ(wire->Segments().size(), 1u);
        EXPECT_EQ(wire->Pins()[0].m_link, op);
    }
}

TEST_F(SchemaFileTest, VersionOneHundredWithTheFlagZeroHoldsNoProperties)
{
    CSchemaDoc doc;
    doc.GetProperties().SetTitle("left over");
    doc.LoadFromBytes(VersionFile(100, false));
    EXPECT_EQ(doc.GetProperties().GetTitle(), "");
    // The two objects also show that the reader stayed in step after the zero flag and did not
    // take the options for properties.
    EXPECT_EQ(doc.GetObjectCount(), 2u);
}

// The reader tells nobody: the error carries the message id and the reason to whoever asked.
TEST_F(SchemaFileTest, VersionsOutsideTheReadRangeAreRefusedWith28681AndNothingIsShown)
{
    CRecordingMessageSink sink;
    // Runs one read and expects the refusal, with its message id and the version number in the
    // text. Returning normally counts as a failure too, as does a text without the number.
    const auto expectRefusal = [](const std::function<void()>& read, const std::string& version) {
        try {
            read();
            ADD_FAILURE() << "accepted";
        } catch (const CSchemaFileError& e) {
            EXPECT_EQ(e.GetMessageId(), CSchemaFileError::kUnsupportedVersion);
            EXPECT_NE(std::string(e.what()).find("version " + version), std::string::npos) << e.what();
        }
    };
    // 90 and 213 lie directly outside the range 91 to 212, so a limit that is off by one would
    // show.
    for (const std::string digits : {"90", "213", "300", "000"}) {
        SCOPED_TRACE(digits);
        CSchemaDoc doc;
        doc.AddObject(PlacedOperator(kAbsolute, {0, 0}));
        // The body is in the valid layout of 212 and just the digits differ, so the version alone
        // can cause the refusal.
        SchemaFileBuilder b(212);
        b.HeaderWithDigits(digits).WithProperties({}).WithOptions({}).Count(0);
        // The message shows the number as read, without leading zeros: "000" becomes "version 0".
        const std::string version = std::to_string(std::stoi(digits));
        expectRefusal([&] { doc.LoadFromBytes(b.Bytes()); }, version);
        expectRefusal([&] { doc.PasteFromBytes(b.Bytes()); }, version);

        const std::string path = ::testing::TempDir() + "newer_" + digits + ".scm";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(b.Bytes().data(), 1, b.Bytes().size(), f);
        std::fclose(f);
        expectRefusal([&] { doc.LoadFromFile(path); }, version);
        std::remove(path.c_str());

        // One document went through all three refused reads and must still hold its single
        // operator.
        EXPECT_EQ(doc.GetObjectCount(), 1u);
        EXPECT_TRUE(m_reporter.ids.empty());
        EXPECT_TRUE(sink.m_texts.empty());
    }
}

TEST_F(SchemaFileTest, FileLoadErrorsCarryTheMessageOfTheirKind)
{
    const std::string folder = ::testing::TempDir();
    const std::string damaged = folder + "damaged.scm";
    FILE* f = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::vector<uint8_t> bytes = SampleFile(2000);
    // Half of a valid file has a good header and version but ends too early, which must be
    // reported as a format error, not as a version error.
    std::fwrite(bytes.data(), 1, bytes.size() / 2, f);
    std::fclose(f);
    struct Case
    {
        std::string path;
        int id;
    };
    const std::vector<Case> cases = {
        {damaged, CSchemaFileError::kInvalidFormat},
        {folder + "no_such.scm", CSchemaFileError::kFileNotFound},
        {folder, CSchemaFileError::kFailedToOpen}, // a folder is no regular file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CSchemaDoc doc;
        try {
            doc.LoadFromFile(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const CSchemaFileError& e) {
            // Each kind of failure has its own message id, so a caller can tell a missing file
            // from one that can't be opened or is damaged. The text must also name the path.
            EXPECT_EQ(e.GetMessageId(), c.id) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(m_reporter.ids.empty());
    std::remove(damaged.c_str());
}

TEST_F(SchemaFileTest, ClipboardFormCarriesOnlyTheSelectionAndDropsLinksLeavingIt)
{
    CSchemaDoc doc;
    auto constant = PlacedOperator(kConstant, {100, 100});
    auto absolute = PlacedOperator(kAbsolute, {200, 100});
    auto wire = Connect(*constant, 0, *absolute, 0);
    absolute->SetName("Abs1");
    // Selection has to happen before the objects are moved into the document, since these local
    // pointers are empty afterwards. The constant stays unselected.
    absolute->Select();
    wire->Select();
    doc.AddObject(std::move(constant));
    doc.AddObject(std::move(absolute));
    doc.AddObject(std::move(wire));
    ASSERT_TRUE(doc.SetPassword("Secret"));
    // Building the document may have set the flag, so it is cleared here to make the check after
    // the copy tell something about copying.
    doc.SetModifiedFlag(false);

    const std::vector<uint8_t> bytes = doc.CopySelectionToBytes();
    SchemaFileBuilder b(212);
    // The clipboard form goes from the header straight to the count and ends after the objects'
    // fields: it has no properties, options, password or menu lists.
    b.Header().Count(2);
    b.ObjectHeader(kAbsolute, 1, 1, 200, 100);
    b.ObjectHeader(kWire, 0, 0, 144, 117);
    // Indexes are counted within the selection. In the document the operator is object 1 and the
    // wire object 2; here they become 0 and 1, and 2 is now the count that means no link.
    b.Pins({Pin{192, 120, 0, kIn, 1}, Pin{247, 120, 1, kOut, 2}}).Marker();
    // The wire's end on the constant, which was not copied, is written as "no link" (2).
    b.Pins({Pin{147, 120, 0, kOut, 2}, Pin{192, 120, 0, kIn, 0}}).Segments({{0, 1, 0}}).Marker();
    b.OperatorFields({0.0f}, "Abs1").Marker();
    b.Marker();
    EXPECT_EQ(bytes, b.Bytes());
    EXPECT_FALSE(doc.IsModified()) << "copying does not modify the document";
    EXPECT_FALSE(doc.IsSelectionOnly());

    CSchemaDoc target;
    target.AddObject(PlacedOperator(kNot, {500, 500}));
    ASSERT_NO_THROW(target.PasteFromBytes(bytes));
    ASSERT_EQ(target.GetObjectCount(), 3u);
    auto* pastedOp = target.GetObjectAt(0)->ToDisplayOperation();
    auto* pastedWire = target.GetObjectAt(1)->ToDisplaySignal();
    ASSERT_TRUE(pastedOp && pastedWire);
    EXPECT_EQ(target.GetObjectAt(2)->GetTypeId(), kNot) << "pasted objects stand first";
    EXPECT_EQ(pastedWire->Pins()[0].m_link, nullptr);
    EXPECT_EQ(pastedWire->Pins()[1].m_link, pastedOp);
    EXPECT_EQ(pastedOp->Pins()[0].m_link, pastedWire);
    // The pasted objects are marked for moving, while the object that was there before must not
    // become selected.
    EXPECT_TRUE(pastedOp->IsMarkedToMove());
    EXPECT_TRUE(pastedWire->IsMarkedToMove());
    EXPECT_FALSE(target.GetObjectAt(2)->IsSelected());
    EXPECT_TRUE(target.IsModified());
    EXPECT_EQ(target.GetPassword(), "") << "pasting carries no password";
}

TEST_F(SchemaFileTest, FailedPasteLeavesTheDocumentUntouched)
{
    CSchemaDoc source;
    source.AddObject(PlacedOperator(kAnalogProbe, {0, 0}, 2))->Select();
    source.AddObject(PlacedOperator(kAbsolute, {100, 0}))->Select();
    const std::vector<uint8_t> clip = source.CopySelectionToBytes();

    CSchemaDoc doc;
    CDisplayObject* existing = doc.AddObject(PlacedOperator(kNot, {0, 0}));
    // Puts the probe counter at 1, so that a failed paste which used up a number would show as 2.
    doc.NextProbeNumber();
    // Every cut of the clipboard bytes fails, and none of them changes the document.
    for (size_t cut = 0; cut < clip.size(); ++cut) {
        try {
            doc.PasteFromBytes(std::span(clip.data(), cut));
            FAIL() << "pasted " << cut;
        } catch (const CSchemaFileError& e) {
            EXPECT_EQ(e.GetMessageId(), CSchemaFileError::kInvalidFormat);
        }
        // Stops the test here on a wrong count, because the next check reads object 0.
        ASSERT_EQ(doc.GetObjectCount(), 1u);
        EXPECT_EQ(doc.GetObjectAt(0), existing);
        EXPECT_EQ(doc.GetProbeCounter(), 1u);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.IsSelectionOnly());
    }
    ASSERT_NO_THROW(doc.PasteFromBytes(clip));
    EXPECT_EQ(doc.GetObjectCount(), 3u);
    EXPECT_EQ(doc.GetProbeCounter(), 2u) << "a pasted probe takes the next number";
    // Pasted objects stand first, so index 0 is the probe. The cast relies on the registered types
    // creating TestOperator objects.
    EXPECT_EQ(static_cast<TestOperator*>(doc.GetObjectAt(0)->ToDisplayOperation())->m_number, 2u);
}

TEST_F(SchemaFileTest, ProbesAndAMButtonsAreNumberedFromTheDocumentCounters)
{
    SchemaFileBuilder b(212);
    b.Header().WithProperties({}).WithOptions({}).Count(3);
    b.ObjectHeader(kAnalogProbe, 3, 0, 0, 0);
    b.ObjectHeader(kAMButton, 0, 1, 100, 0);
    b.ObjectHeader(kAnalogProbe, 1, 0, 200, 0);
    // Each object needs its pin part and marker, even with no pins stored.
    for (int i = 0; i < 3; ++i)
        b.Pins({}).Marker();
    b.Password("", false, false);
    b.OperatorFields({}, "P1").Marker();
    b.OperatorFields({0.0f}, "AM").Marker();
    b.OperatorFields({}, "P2").Marker();
    // The SET list is empty and the AM list names object 1, the AM button.
    b.MenuList({}).MenuList({1});

    CSchemaDoc doc;
    // Loading goes on counting from the document's counter instead of starting again: with the
    // counter at 1, the two probes get 2 and 3. AM buttons have a separate counter, so the button
    // between them gets 1.
    doc.NextProbeNumber();
    doc.LoadFromBytes(b.Bytes());
    auto number = [&](size_t i) {
        return static_cast<TestOperator*>(doc.GetObjectAt(i)->ToDisplayOperation())->m_number;
    };
    EXPECT_EQ(number(0), 2u);
    EXPECT_EQ(number(1), 1u);
    EXPECT_EQ(number(2), 3u);
    EXPECT_EQ(doc.GetObjectAt(0)->GetInputCount(), 3);
    EXPECT_EQ(doc.GetProbeCounter(), 3u);
    EXPECT_EQ(doc.GetAMButtonCounter(), 1u);
    ASSERT_EQ(doc.GetControllerOptions().m_amMenuOperators.size(), 1u);
    EXPECT_EQ(doc.GetControllerOptions().m_amMenuOperators[0], doc.GetObjectAt(1));
}

TEST_F(SchemaFileTest, OldDelaysAreConvertedWithTheFileLoopTime)
{
    for (const uint32_t version : {95u, 99u, 100u}) {
        SCOPED_TRACE(version);
        SchemaFileBuilder b(version);
        b.Header();
        if (version >= 100)
            b.WithoutProperties();
        SchemaFileBuilder::Options o;
        o.loopTime = 0; // a damaged loop time must reach the delay, which guards it
        b.WithOptions(o).Count(1).ObjectHeader(kDelay, 1, 1, 0, 0).Pins({}).Marker();
        // A delay has one more stored value after the usual operator fields. It is written raw,
        // and leaving it out would shift everything that follows.
        b.OperatorFields({0.0f}, "D").Raw().f32(0.05f);
        b.Marker().MenuList({}).MenuList({});
        CSchemaDoc doc;
        doc.LoadFromBytes(b.Bytes());
        auto* delay = static_cast<TestOperator*>(doc.GetObjectAt(0)->ToDisplayOperation());
        // Below version 100 the delay is converted and records the loop time it was handed, here
        // the file's 0 and not the default 100. From version 100 on no conversion takes place and
        // the record stays at -1.
        EXPECT_EQ(delay->m_convertedWithLoopTime, version < 100 ? 0 : -1);
    }
}

TEST_F(SchemaFileTest, MenuListsSkipDuplicatesAndRefuseBadIndexes)
{
    // Object 0 is a constant and object 1 a wire, so 0 is the one index that a menu list can
    // accept.
    auto file = [](const std::vector<uint32_t>& set) {
        SchemaFileBuilder b(212);
        b.Header().WithProperties({}).WithOptions({}).Count(2);
        b.ObjectHeader(kConstant, 0, 1, 0, 0).ObjectHeader(kWire, 0, 0, 0, 0);
        b.Pins({}).Marker().Pins({}).Segments({}).Marker();
        b.Password("", false, false);
        b.OperatorFields({0.0f}, "K").Marker().Marker();
        b.MenuList(set).MenuList({});
        return b.Bytes();
    };
    CSchemaDoc doc;
    doc.LoadFromBytes(file({0, 0}));
    EXPECT_EQ(doc.GetControllerOptions().m_setMenuOperators.size(), 1u);

    // 2 is one past the last object, 1 is in range but names a wire, not an operator, and
    // 0xFFFFFFFF would become -1 if taken as signed.
    for (const auto& bad :
         {std::vector<uint32_t>{2}, std::vector<uint32_t>{1}, std::vector<uint32_t>{0xFFFFFFFF}}) {
        try {
            doc.LoadFromBytes(file(bad));
            ADD_FAILURE() << "index " << bad[0] << " accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
        // The single entry comes from the first, good load: a refused list must not replace or
        // empty it.
        EXPECT_EQ(doc.GetControllerOptions().m_setMenuOperators.size(), 1u) << "document kept";
    }
}

TEST_F(SchemaFileTest, RebuildingTheMenusKeepsOnlyWiredCandidatesInDocumentOrder)
{
    CSchemaDoc doc;
    auto* k1 = doc.AddObject(PlacedOperator(kConstant, {0, 0}))->ToDisplayOperation();
    auto* k2 = doc.AddObject(PlacedOperator(kConstant, {0, 100}))->ToDisplayOperation();
    auto* idle = doc.AddObject(PlacedOperator(kConstant, {0, 200}))->ToDisplayOperation();
    auto* am = doc.AddObject(PlacedOperator(kAMButton, {0, 300}))->ToDisplayOperation();
    auto* sink = doc.AddObject(PlacedOperator(kAbsolute, {200, 0}))->ToDisplayOperation();
    auto* sink2 = doc.AddObject(PlacedOperator(kAbsolute, {200, 100}))->ToDisplayOperation();
    auto* sink3 = doc.AddObject(PlacedOperator(kNot, {200, 300}))->ToDisplayOperation();
    doc.AddObject(Connect(*k1, 0, *sink, 0));
    doc.AddObject(Connect(*k2, 0, *sink2, 0));
    doc.AddObject(Connect(*am, 0, *sink3, 0));

    auto& options = doc.GetControllerOptions();
    // A user order (k2 before k1) survives; an unwired constant and a non-candidate are dropped.
    options.m_setMenuOperators = {k2, idle, sink, k1};
    // From {k2, idle, sink, k1} this leaves {k2, k1}. The test puts nothing in the AM list, yet am
    // must appear there, because a wired candidate that is missing gets added.
    doc.RebuildMenuLists();
    EXPECT_EQ(options.m_setMenuOperators, (std::vector<CDisplayOperation*>{k2, k1}));
    EXPECT_EQ(options.m_amMenuOperators, (std::vector<CDisplayOperation*>{am}));

    // A deleted operator leaves both lists at once.
    doc.DeleteObjectAt(static_cast<size_t>(doc.IndexOfObject(k2)));
    EXPECT_EQ(options.m_setMenuOperators, (std::vector<CDisplayOperation*>{k1}));
}

// Wires that share a vertex point are merged after loading: the later wire absorbs the earlier.
TEST_F(SchemaFileTest, LoadingMergesWiresThatShareAPoint)
{
    SchemaFileBuilder b(212);
    b.Header().WithProperties({}).WithOptions({}).Count(4);
    b.ObjectHeader(kAbsolute, 1, 1, 0, 0);
    b.ObjectHeader(kAbsolute, 1, 1, 200, 0);
    b.ObjectHeader(kWire, 0, 0, 0, 0);
    b.ObjectHeader(kWire, 0, 0, 0, 0);
    b.Pins({Pin{2, 20, 0, kIn, 4}, Pin{47, 20, 1, kOut, 2}}).Marker();
    b.Pins({Pin{192, 20, 0, kIn, 3}, Pin{247, 20, 1, kOut, 4}}).Marker();
    // Wire 2 runs from the first operator's output to a bend at (100,20); wire 3 from that bend
    // to the second operator's input.
    b.Pins({Pin{47, 20, 1, kOut, 0}, Pin{100, 20, 0, 0, 4}}).Segments({{0, 1, 0}}).Marker();
    b.Pins({Pin{100, 20, 0, 0, 4}, Pin{192, 20, 0, kIn, 1}}).Segments({{0, 1, 0}}).Marker();
    b.Password("", false, false);
    b.OperatorFields({0.0f}, "A").Marker().OperatorFields({0.0f}, "B").Marker().Marker().Marker();
    b.MenuList({}).MenuList({});

    CSchemaDoc doc;
    doc.LoadFromBytes(b.Bytes());
    // Four objects were stored and one wire is absorbed, which leaves two operators and the merged
    // wire at index 2.
    ASSERT_EQ(doc.GetObjectCount(), 3u);
    auto* a = doc.GetObjectAt(0)->ToDisplayOperation();
    auto* c = doc.GetObjectAt(1)->ToDisplayOperation();
    auto* wire = doc.GetObjectAt(2)->ToDisplaySignal();
    ASSERT_NE(wire, nullptr);
    // The first operator was linked to the absorbed wire, so the merge has to redirect its pin to
    // the wire that remains. Otherwise the link would point at a deleted object.
    EXPECT_EQ(a->Pins()[1].m_link, wire);
    EXPECT_EQ(c->Pins()[0].m_link, wire);
    // Two wires of two vertices share (100,20), which is kept once: 2 + 2 - 1 = 3 vertices at x
    // 47, 100 and 192. Both segments stay, now renumbered to the joined vertex list.
    EXPECT_EQ(wire->Pins().size(), 3u);
    EXPECT_EQ(wire->Segments().size(), 2u);
    EXPECT_TRUE(wire->AreLinksMutual());
    EXPECT_TRUE(a->AreLinksMutual());
    EXPECT_TRUE(c->AreLinksMutual());
    EXPECT_EQ(doc.SelectBadWiring(), 0);
}

TEST_F(SchemaFileTest, EveryTruncationOfAFileIsRefusedAndChangesNothing)
{
    const std::vector<uint8_t> sample = SampleFile(2000);
    CSchemaDoc doc;
    CDisplayObject* existing = doc.AddObject(PlacedOperator(kNot, {0, 0}));
    doc.GetProperties().SetTitle("mine");
    // Tries each length from 0 to one byte short of the whole, so the load fails at every possible
    // point, also after most objects have been read.
    for (size_t cut = 0; cut < sample.size(); ++cut) {
        EXPECT_THROW(doc.LoadFromBytes(std::span(sample.data(), cut)), CArchiveException) << cut;
        ASSERT_EQ(doc.GetObjectCount(), 1u);
        // Compares the pointer, so the original object itself has to remain, not an equal one put
        // back after the failure.
        ASSERT_EQ(doc.GetObjectAt(0), existing);
        ASSERT_EQ(doc.GetProperties().GetTitle(), "mine");
    }
}

TEST_F(SchemaFileTest, SerializeResetsADocumentWhoseLoadFailed)
{
    const std::vector<uint8_t> sample = SampleFile(2000);
    CSchemaDoc doc;
    doc.AddObject(PlacedOperator(kNot, {0, 0}));
    doc.GetProperties().SetTitle("mine");
    doc.GetControllerOptions().m_loopSamplingTime = 500;
    // Just the last byte is missing, so the failure comes after nearly everything has been read
    // into the document.
    CArchive ar(std::span(sample.data(), sample.size() - 1));
    EXPECT_THROW(doc.Serialize(ar), CArchiveException);
    // Serialize keeps neither the old content nor the part that was read. The document ends up
    // empty with defaults, so the loop time is 100 and not the 500 set before.
    EXPECT_EQ(doc.GetObjectCount(), 0u);
    EXPECT_EQ(doc.GetProperties().GetTitle(), "");
    EXPECT_EQ(doc.GetLoopTime(), 100u);
}
} // namespace

TEST_F(SchemaFileTest, PasswordsScrambledWithOtherComplementaryMasksReadBack)
{
    // Files from elsewhere may use any pair of complementary masks; the character must survive.
    const std::pair<uint32_t, uint32_t> maskPairs[] = {{0x0F, 0xF0}, {0xFF, 0x00}, {0x33, 0xCC}};
    // Each character is stored as two words, one ORed with each mask. As the masks share no bit,
    // ANDing the words gives the character back: 'a' is 0x61, stored as 0x6F and 0xF1, and 0x6F &
    // 0xF1 is 0x61.
    for (const auto& [a, b] : maskPairs) {
        SCOPED_TRACE(a);
        SchemaFileBuilder file(212);
        file.Header().WithProperties(SampleProperties(0)).WithOptions({}).Count(0);
        const std::string password("a\xE9Z", 3);
        // Written word by word, since the builder's own password call uses its fixed scrambling.
        // The count comes first, as in any password section.
        file.Raw().u32(static_cast<uint32_t>(password.size()));
        for (char c : password) {
            // Going through signed char extends the sign, so 0xE9 becomes 0xFFFFFFE9 before the
            // mask is applied. The reader must reduce it to the one byte again.
            const uint32_t widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
            file.Raw().u32(widened | a).u32(widened | b);
        }
        // The two lock words close the section: simulation locked, export not. No marker follows
        // them.
        file.Raw().u32(1).u32(0);
        file.MenuList({}).MenuList({});
        CSchemaDoc doc;
        doc.LoadFromBytes(file.Bytes());
        EXPECT_EQ(doc.GetPassword(), password);
        EXPECT_TRUE(doc.IsSimulationLocked());
    }
}
