// The files under tests/data/schema are made by the recipes below (and copied into the fuzz
// corpus). Run with QS_WRITE_SCHEMA_FIXTURES=1 to write them again after a recipe changes.
#include "schema/SchemaDoc.h"

#include "platform/Archive.h"
#include "schema/SchemaFileTestSupport.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

using namespace schematest;
using Pin = SchemaFileBuilder::Pin;

namespace {
// One stored number carries direction, signal type and side together. A wire vertex repeats the
// codes of the operator pin it touches.
constexpr uint32_t kDigitalOut = PIN_OUTPUT | SIGNAL_DIGITAL | SIDE_RIGHT;
constexpr uint32_t kDigitalIn = PIN_INPUT | SIGNAL_DIGITAL | SIDE_LEFT;

// An AND gate (two inputs) feeding a NOT gate through one wire; each field below is one thing a
// damaged file may get wrong.
struct Recipe
{
    // Also decides which sections Make() writes: properties from 100 on, the password from 200 on.
    uint32_t version = 212;
    // When not empty, written in the header in place of the version; the sections still follow the
    // version field.
    std::string digits;
    // Only the number declared in the file. Three objects are written whatever it says.
    uint32_t count = 3;
    // Changes the object header only; the pins written later stay the same.
    uint32_t andInputs = 2;
    // Changes the type code in the header only; the body behind it is still that of a NOT gate.
    uint32_t secondType = kNot;
    // Any value but 3 is written as a false count in front of the same three pins.
    uint32_t andPinCount = 3;
    // The wire has two vertices, so 0 and 1 are the valid indexes.
    uint32_t segmentSecond = 1;
    // Any value but 2 is written as a bare length, with no characters or lock flags behind it.
    uint32_t passwordLength = 2;
    // 0 stands for an empty menu list, so a recipe cannot store index 0 as an entry.
    uint32_t menuIndex = 0;
    // Any value but 1 is written as a bare length without a name.
    uint32_t nameLength = 1;
    int32_t notX = 200;   // the NOT gate's origin
    int32_t andPinY = 13; // the AND gate's first input pin
    // Stores the wire's connections in the chain form, with chainK as its k, instead of as a
    // segment list.
    bool chain = false;
    uint32_t chainK = 1;
    // 0 means no cut.
    size_t cutTo = 0;          // keep only this many bytes
    // The position is just behind the marker. Anything below 4, such as the default, flips
    // nothing.
    long markerFlipAfter = -1; // flip the marker that ends after this many bytes
};

std::vector<uint8_t> Make(const Recipe& r)
{
    // The sections go out in file order: all the object headers first, then the pins and segments
    // of each object, the password, the operators' own fields and last the menu lists. Markers
    // stand between them, so a field written out of turn shifts everything that follows.
    SchemaFileBuilder b(r.version);
    if (r.digits.empty())
        b.Header();
    else
        b.HeaderWithDigits(r.digits);
    if (r.version >= 100) {
        SchemaFileBuilder::Properties props;
        props.title = "fixture";
        props.fileName = "fixture.scm";
        // A fixed time, because the bytes must come out the same on every run to match the stored
        // files.
        props.created = props.modified = props.downloaded = 946728000;
        b.WithProperties(props);
    }
    b.WithOptions({});
    b.Count(r.count);
    b.ObjectHeader(kAnd, r.andInputs, 1, 0, 0);
    b.ObjectHeader(r.secondType, 1, 1, r.notX, 0);
    b.ObjectHeader(kWire, 0, 0, 47, 17);
    // The last number of a pin is its link, a zero-based object index: 0 the AND gate, 1 the NOT
    // gate, 2 the wire. The object count, 3, means no link, so both inputs here are open and the
    // output names the wire.
    const std::vector<Pin> andPins = {Pin{2, r.andPinY, 0, kDigitalIn, 3}, Pin{2, 26, 1, kDigitalIn, 3},
                                      Pin{47, 20, 2, kDigitalOut, 2}};
    // Pins() is given only the vector and has no place for a false count, so the count and the pin
    // fields are written one by one here.
    if (r.andPinCount != andPins.size()) {
        b.Raw().u32(r.andPinCount);
        for (const Pin& p : andPins)
            b.Raw().u32(1).i32(p.x).i32(p.y).u32(p.pinIndex).u32(p.codes).u32(p.link);
    } else {
        b.Pins(andPins);
    }
    b.Marker();
    b.Pins({Pin{192, 20, 0, kDigitalIn, 2}, Pin{247, 20, 1, kDigitalOut, 3}}).Marker();
    b.Pins({Pin{47, 20, 2, kDigitalOut, 0}, Pin{192, 20, 0, kDigitalIn, 1}});
    if (r.chain)
        b.Chain(r.chainK, {0, 0});
    else
        b.Segments({{0, r.segmentSecond, 0}});
    b.Marker();
    if (r.version >= 200) {
        if (r.passwordLength == 2)
            b.Password("pw", false, false);
        else
            b.Raw().u32(r.passwordLength);
    }
    if (r.nameLength == 1)
        b.OperatorFields({0.0f}, "A");
    else
        b.Raw().f32(0.0f).u32(r.nameLength);
    b.Marker();
    b.OperatorFields({1.0f}, "N").Marker();
    b.Marker();
    b.MenuList(r.menuIndex != 0 ? std::vector<uint32_t>{r.menuIndex} : std::vector<uint32_t>{});
    b.MenuList({});
    std::vector<uint8_t> bytes = b.Bytes();
    // A marker takes 4 bytes, so this changes its first byte: for a marker ending after byte 100,
    // the byte at index 100 - 4 = 96. The XOR with 0xFF turns every bit, so the byte differs
    // whatever it was.
    if (r.markerFlipAfter >= 4)
        bytes[static_cast<size_t>(r.markerFlipAfter) - 4] ^= 0xFF;
    if (r.cutTo != 0)
        bytes.resize(r.cutTo);
    return bytes;
}

// Bytes up to and including the marker after the controller options of the v212 recipe.
long OptionsEnd()
{
    // Repeats the opening sections of Make() to measure them. Title and file name must stay as
    // long as the ones there, or the position no longer falls on the end of the marker. The times
    // are left out, which relies on their taking the same room whatever their value.
    SchemaFileBuilder b(212);
    SchemaFileBuilder::Properties props;
    props.title = "fixture";
    props.fileName = "fixture.scm";
    b.Header().WithProperties(props).WithOptions({});
    return static_cast<long>(b.Bytes().size());
}

struct Fixture
{
    const char* name;
    Recipe recipe;
    // The cause is compared with the one thrown by LoadFromBytes(), so a fixture refused for some
    // other fault fails the test.
    std::optional<CArchiveException::Cause> refusal; // none: the file loads
};

std::vector<Fixture> Fixtures()
{
    const Recipe good;
    // Version 95 lies below both limits in Make(), so this file has neither properties nor
    // password. Version 150, copied from it, gains the properties but still has no password.
    Recipe v95;
    v95.version = 95;
    v95.chain = true;
    Recipe v150 = v95;
    v150.version = 150;
    // The recipe is taken by value, so each entry starts from an unchanged good or v95 and differs
    // from it in one thing.
    auto with = [](Recipe r, auto change) {
        change(r);
        return r;
    };
    // The cut positions are worked out from the real size, so they move along when the recipe
    // grows or shrinks.
    const size_t goodSize = Make(good).size();
    return {
        {"good_and_not_wire.scm", good, std::nullopt},
        {"good_version95_chain_wire.scm", v95, std::nullopt},
        {"good_version150_text_dates.scm", v150, std::nullopt},
        {"bad_header_not_digits.scm", with(good, [](Recipe& r) { r.digits = "2x2"; }),
         CArchiveException::badSchema},
        {"bad_header_short.scm", with(good, [](Recipe& r) { r.cutTo = 30; }), CArchiveException::endOfFile},
        {"truncated_in_object_bodies.scm", with(good, [&](Recipe& r) { r.cutTo = goodSize * 2 / 3; }),
         CArchiveException::endOfFile},
        {"truncated_in_menu_list.scm", with(good, [&](Recipe& r) { r.cutTo = goodSize - 3; }),
         CArchiveException::endOfFile},
        {"excessive_object_count.scm", with(good, [](Recipe& r) { r.count = 0x7FFFFFFF; }),
         CArchiveException::endOfFile},
        {"excessive_pin_count.scm", with(good, [](Recipe& r) { r.andPinCount = 0x10000000; }),
         CArchiveException::endOfFile},
        {"excessive_input_count.scm", with(good, [](Recipe& r) { r.andInputs = 1000; }),
         CArchiveException::badIndex},
        {"unknown_type_code.scm", with(good, [](Recipe& r) { r.secondType = 9999; }),
         CArchiveException::badClass},
        {"unsupported_type_code.scm", with(good, [](Recipe& r) { r.secondType = 8336; }),
         CArchiveException::badClass},
        {"bad_segment_vertex_index.scm", with(good, [](Recipe& r) { r.segmentSecond = 7; }),
         CArchiveException::badIndex},
        {"excessive_password_length.scm", with(good, [](Recipe& r) { r.passwordLength = 13; }),
         CArchiveException::badIndex},
        {"huge_password_length.scm", with(good, [](Recipe& r) { r.passwordLength = 0xFFFFFFFF; }),
         CArchiveException::badIndex},
        {"excessive_name_length.scm", with(good, [](Recipe& r) { r.nameLength = 0xFFFFFFF0; }),
         CArchiveException::endOfFile},
        // k beyond the stored entries joins no further vertices: the wire reads as its one segment.
        {"good_version95_chain_longer_than_entries.scm", with(v95, [](Recipe& r) { r.chainK = 5; }),
         std::nullopt},
        {"bad_marker_after_options.scm", with(good, [](Recipe& r) { r.markerFlipAfter = OptionsEnd(); }),
         CArchiveException::badIndex},
        {"bad_menu_index.scm", with(good, [](Recipe& r) { r.menuIndex = 9; }), CArchiveException::badIndex},
        // Coordinates whose sums and drawing offsets overflow 32 bits.
        {"excessive_coordinate.scm", with(good, [](Recipe& r) { r.notX = 0x7FFFFFF0; }),
         CArchiveException::badIndex},
        {"excessive_negative_pin_coordinate.scm", with(good, [](Recipe& r) { r.andPinY = INT32_MIN; }),
         CArchiveException::badIndex},
        // A body far off the canvas, but within the range, still reads.
        {"good_coordinate_beyond_canvas.scm", with(good, [](Recipe& r) { r.notX = 1 << 24; }), std::nullopt},
    };
}

std::string FixturePath(const char* name)
{
    return std::string(QS_TEST_DATA_DIR) + "/schema/" + name;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    // A missing file gives an empty vector, so in the comparison with the recipes it shows up as a
    // mismatch.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SchemaFileFixturesTest : public ::testing::Test
{
protected:
    // Every type code the format knows is built now, so the reader's refusal of a known but
    // unbuilt type is shown with the analog broadcaster taken out of the factory again.
    void SetUp() override
    {
        RegisterTestTypes();
        // Has to come after RegisterTestTypes(), which would otherwise put the type back.
        RegisterDisplayObjectType(kUnbuiltType, nullptr);
    }
    // The same code appears as a plain number in the unsupported_type_code recipe and in the
    // expected error text; the three must change together.
    static constexpr int kUnbuiltType = 8336;
};

// The clipboard form of the same three objects: no properties, options, password or menus.
std::vector<uint8_t> MakeClipboard()
{
    SchemaFileBuilder b(212);
    // The object count follows the header at once. The values are copied by hand from the default
    // recipe, so a change to the gates or the wire there has to be made here too.
    b.Header().Count(3);
    b.ObjectHeader(kAnd, 2, 1, 0, 0).ObjectHeader(kNot, 1, 1, 200, 0).ObjectHeader(kWire, 0, 0, 47, 17);
    b.Pins({Pin{2, 13, 0, kDigitalIn, 3}, Pin{2, 26, 1, kDigitalIn, 3}, Pin{47, 20, 2, kDigitalOut, 2}})
        .Marker();
    b.Pins({Pin{192, 20, 0, kDigitalIn, 2}, Pin{247, 20, 1, kDigitalOut, 3}}).Marker();
    b.Pins({Pin{47, 20, 2, kDigitalOut, 0}, Pin{192, 20, 0, kDigitalIn, 1}}).Segments({{0, 1, 0}}).Marker();
    b.OperatorFields({0.0f}, "A").Marker().OperatorFields({1.0f}, "N").Marker().Marker();
    return b.Bytes();
}

// Serves both as the file name and, in the test that writes the files, as the key that picks
// MakeClipboard().
constexpr const char* kClipboardFixture = "clipboard_and_not_wire.clip";

struct TextBlockRecipe
{
    uint32_t width = 120;
    int32_t fontHeight = -13;
};

// A schema holding only a text block.
std::vector<uint8_t> MakeTextBlock(const TextBlockRecipe& r = {})
{
    SchemaFileBuilder b(212);
    // The origin 30, 40 is checked again after loading, in the clipboard test.
    b.Header().WithProperties({}).WithOptions({}).Count(1).ObjectHeader(kTextBlock, 0, 0, 30, 40);
    b.Pins({}).Marker().Password("", false, false);
    b.TextBlockFields("Tank level\r\nalarm", r.width, 30, 0x11, 0x00FF00, r.fontHeight, "MS Sans Serif")
        .Marker();
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

constexpr const char* kTextBlockFixture = "good_text_block.scm";

// Text blocks whose size or font reach the drawing and the font code with values that overflow.
const struct
{
    const char* name;
    TextBlockRecipe recipe;
    // The pair -1000, which loads, and -1001, which is refused, fixes the limit for negative font
    // heights exactly.
    bool refused;
} kTextBlockFixtures[] = {
    {"excessive_text_block_width.scm", {.width = 0x7F000000}, true},
    {"excessive_font_height.scm", {.fontHeight = INT32_MAX}, true},
    {"excessive_negative_font_height.scm", {.fontHeight = -1001}, true},
    {"good_font_height_at_limit.scm", {.fontHeight = -1000}, false},
};

TEST_F(SchemaFileFixturesTest, StoredFixturesMatchTheirRecipes)
{
    // Only the presence of the variable counts; setting it to 0 also writes the files.
    const bool write = std::getenv("QS_WRITE_SCHEMA_FIXTURES") != nullptr;
    std::vector<Fixture> all = Fixtures();
    // The empty recipes of these two entries are never used, because the name decides which
    // function makes the bytes.
    all.push_back(Fixture{kClipboardFixture, Recipe{}, std::nullopt});
    all.push_back(Fixture{kTextBlockFixture, Recipe{}, std::nullopt});
    for (const Fixture& f : all) {
        const std::string name = f.name;
        const std::vector<uint8_t> bytes = name == kClipboardFixture   ? MakeClipboard()
                                           : name == kTextBlockFixture ? MakeTextBlock()
                                                                       : Make(f.recipe);
        if (write) {
            // The second path is the copy in the fuzz corpus. Only the first is compared below, so
            // a stale corpus copy goes unnoticed until the files are written again.
            for (const std::string& path :
                 {FixturePath(f.name), std::string(QS_SOURCE_DIR) + "/fuzz/corpus/schema/" + f.name}) {
                std::ofstream out(path, std::ios::binary);
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
            }
        }
        // The output streams are closed by now, so a writing run also reads back what it has just
        // stored.
        EXPECT_EQ(ReadFile(FixturePath(f.name)), bytes) << f.name;
    }
    // These go into the test data folder only, not into the fuzz corpus.
    for (const auto& f : kTextBlockFixtures) {
        const std::vector<uint8_t> bytes = MakeTextBlock(f.recipe);
        if (write) {
            std::ofstream out(FixturePath(f.name), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_EQ(ReadFile(FixturePath(f.name)), bytes) << f.name;
    }
}

TEST_F(SchemaFileFixturesTest, TextBlocksOfExcessiveSizeOrFontAreRefused)
{
    for (const auto& f : kTextBlockFixtures) {
        SCOPED_TRACE(f.name);
        CSchemaDoc doc;
        const std::string error = LoadFileError(doc, FixturePath(f.name));
        if (!f.refused) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(doc.GetObjectCount(), 1u);
            continue;
        }
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
}

TEST_F(SchemaFileFixturesTest, EachFixtureLoadsOrIsRefusedForWhatIsWrongInIt)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        CSchemaDoc doc;
        // One object is there beforehand, so the two outcomes differ clearly: a good file replaces
        // it, giving 3 objects and not 4, and a refused one must leave this same object in place.
        CDisplayObject* existing = doc.AddObject(PlacedOperator(kAbsolute, {0, 0}));
        const std::string error = LoadFileError(doc, FixturePath(f.name));
        if (!f.refusal) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(doc.GetObjectCount(), 3u);
            EXPECT_EQ(doc.SelectBadWiring(), 0);
            continue;
        }
        EXPECT_NE(error.find(f.name), std::string::npos) << error;
        ASSERT_EQ(doc.GetObjectCount(), 1u);
        EXPECT_EQ(doc.GetObjectAt(0), existing);

        // The first load gave only the error text. Loading the same bytes directly lets the
        // exception through, so its cause can be compared.
        const std::vector<uint8_t> bytes = ReadFile(FixturePath(f.name));
        try {
            doc.LoadFromBytes(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, *f.refusal) << e.what();
        }
    }
}

TEST_F(SchemaFileFixturesTest, TheClipboardFixturePastesAndIsNoSchemaFile)
{
    const std::vector<uint8_t> clip = ReadFile(FixturePath(kClipboardFixture));
    CSchemaDoc doc;
    ASSERT_NO_THROW(doc.PasteFromBytes(clip));
    EXPECT_EQ(doc.GetObjectCount(), 3u);
    EXPECT_EQ(doc.SelectBadWiring(), 0);
    CSchemaDoc other;
    // The clipboard form has the object count where a schema file has its properties, so the
    // schema reader must refuse it.
    EXPECT_THROW(other.LoadFromBytes(clip), CArchiveException);

    // Uses the document whose load has just failed, which also shows that it can still take a good
    // file.
    ASSERT_NO_THROW(other.LoadFromFile(FixturePath(kTextBlockFixture)));
    ASSERT_EQ(other.GetObjectCount(), 1u);
    EXPECT_EQ(other.GetObjectAt(0)->GetTypeId(), kTextBlock);
    EXPECT_EQ(other.GetObjectAt(0)->GetOrigin(), (CPoint{30, 40}));
}

TEST_F(SchemaFileFixturesTest, UnsupportedAndUnknownTypesAreNamedInTheError)
{
    CSchemaDoc doc;
    std::string error = LoadFileError(doc, FixturePath("unsupported_type_code.scm"));
    EXPECT_NE(error.find("8336 is not supported yet"), std::string::npos) << error;
    error = LoadFileError(doc, FixturePath("unknown_type_code.scm"));
    EXPECT_NE(error.find("unknown object type 9999"), std::string::npos) << error;
    // No recipe may ever take this name, as the test needs the file to be absent.
    error = LoadFileError(doc, FixturePath("no_such_file.scm"));
    EXPECT_NE(error.find("no_such_file.scm"), std::string::npos);
}

TEST_F(SchemaFileFixturesTest, DataLargerThanAnySchemaIsRefusedBeforeParsing)
{
    std::vector<uint8_t> huge = Make(Recipe{});
    // A good schema padded to one byte above the limit. A size of exactly kMaxFileSize is not
    // tried here.
    huge.resize(CSchemaDoc::kMaxFileSize + 1);
    CSchemaDoc doc;
    EXPECT_THROW(doc.LoadFromBytes(huge), CArchiveException);
    // Pasting reports the excess with a different exception type than loading does, so callers of
    // the two need different handlers.
    EXPECT_THROW(doc.PasteFromBytes(huge), CSchemaFileError);
    EXPECT_EQ(doc.GetObjectCount(), 0u);
}
} // namespace
