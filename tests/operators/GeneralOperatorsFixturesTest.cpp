// Schema files holding the general-purpose operators, made by the recipes below and stored under
// tests/data/operators (and copied into the schema fuzz corpus). Run with
// QS_WRITE_SCHEMA_FIXTURES=1 to write them again after a recipe changes.
#include "operators/BinaryConversionOperators.h"
#include "operators/DisplayCounter.h"
#include "operators/DisplayRampProfile.h"
#include "operators/GeneralOperators.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
using Pin = SchemaFileBuilder::Pin;

// A pin's direction, signal type and side are combined in one word. The recipes put inputs on the
// left and outputs on the right.
constexpr uint32_t kAnalogIn = PIN_INPUT | SIGNAL_ANALOG | SIDE_LEFT;
constexpr uint32_t kDigitalIn = PIN_INPUT | SIGNAL_DIGITAL | SIDE_LEFT;
constexpr uint32_t kAnalogOut = PIN_OUTPUT | SIGNAL_ANALOG | SIDE_RIGHT;
constexpr uint32_t kDigitalOut = PIN_OUTPUT | SIGNAL_DIGITAL | SIDE_RIGHT;

// These names are used both to write the files and to load them, so a renamed constant needs its
// file written under the new name.
constexpr const char* kRampFixture = "good_version109_ramp_profile_wired.scm";
constexpr const char* kBitsFixture = "good_version197_bit_conversions_and_counter.scm";
constexpr const char* kEveryFixture = "good_general_purpose_operators.scm";

// Writes what precedes the objects. The count must equal the number of ObjectHeader calls that
// follow, and the version in the properties is taken from the builder so that the two cannot
// differ.
void Start(SchemaFileBuilder& b, uint32_t count)
{
    SchemaFileBuilder::Properties props;
    props.version = static_cast<uint16_t>(b.Version());
    props.fileName = "general.scm";
    b.Header().WithProperties(props).WithOptions({}).Count(count);
}

// A ramp profile of a version 109 file (two inputs; outputs at a third and two thirds of the
// height) whose first output feeds an addition's first input.
std::vector<uint8_t> MakeRampFixture()
{
    // The file is written in passes: the headers of all objects, then the pins of each, then the
    // fields of each, and last two menu lists. Every pass keeps the same object order, because an
    // object is known by its position.
    SchemaFileBuilder b(109);
    Start(b, 3);
    // The arguments are type code, inputs, outputs and position. This is object 0, the ramp
    // profile; the addition is object 1 and the wire object 2.
    b.ObjectHeader(8307, 2, 2, 100, 100);
    b.ObjectHeader(8272, 2, 1, 300, 93);
    b.ObjectHeader(8193, 0, 0, 147, 103);
    // The last value of a pin is the position of the linked object. With three objects the valid
    // positions are 0 to 2, so 3 stands for no link. Only the first output is linked, to the wire.
    // Its height is 100 + 40 / 3 = 113, and the second output's is 100 + 80 / 3 = 126.
    b.Pins({Pin{92, 110, 0, kAnalogIn, 3}, Pin{92, 130, 1, kDigitalIn, 3}, Pin{147, 113, 2, kAnalogOut, 2},
            Pin{147, 126, 3, kDigitalOut, 3}})
        .Marker();
    b.Pins({Pin{292, 103, 0, kAnalogIn, 2}, Pin{292, 123, 1, kAnalogIn, 3}, Pin{347, 113, 2, kAnalogOut, 3}})
        .Marker();
    // The wire repeats the two pins it joins, with the same points, indexes and codes, but links
    // back to objects 0 and 1. Both sides must agree for the connection to be whole.
    b.Pins({Pin{147, 113, 2, kAnalogOut, 0}, Pin{292, 103, 0, kAnalogIn, 1}}).Chain(1, {0, 0}).Marker();
    // One initial value is written per output, two here, and then the name.
    b.OperatorFields({0.0f, 0.0f}, "ramp");
    // Eleven points of time and value: the last is 5 * 10 = 50 and 10 * 10 = 100, which the
    // loading test looks for.
    for (int i = 0; i <= 10; ++i)
        b.Raw().f32(5.0f * static_cast<float>(i)).f32(static_cast<float>(i * i));
    b.Marker();
    b.OperatorFields({0.0f}, "sum").Marker();
    b.Marker(); // the wire stores no fields
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

// Spreads count pins evenly over a side, leaving the two corners free. With top 100, height 90 and
// 8 pins the step is 90 / 9 = 10, so they lie at 110 to 180. The value none is the link of an
// unconnected pin, which is the file's object count.
std::vector<Pin> Column(int32_t x, int32_t top, int32_t height, uint32_t count, uint32_t firstIndex,
                        uint32_t codes, uint32_t none)
{
    std::vector<Pin> pins;
    // Multiplying before dividing keeps the rounding small: three pins on a height of 90 lie at
    // 122, 145 and 167, where a rounded step of 22 would give 122, 144 and 166.
    for (uint32_t i = 0; i < count; ++i)
        pins.push_back(Pin{x, top + height * static_cast<int32_t>(i + 1) / static_cast<int32_t>(count + 1),
                           firstIndex + i, codes, none});
    return pins;
}

// Takes the first list by value so that it can be extended and returned while the caller's list
// stays as it was.
std::vector<Pin> Join(std::vector<Pin> a, const std::vector<Pin>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A decimal-to-binary and a binary-to-decimal conversion and a counter of a version 197 file, with
// the four obsolete bytes of the first and the last.
std::vector<uint8_t> MakeBitsFixture()
{
    SchemaFileBuilder b(197);
    Start(b, 3);
    b.ObjectHeader(8312, 1, 8, 100, 100);
    b.ObjectHeader(8313, 8, 1, 300, 100);
    b.ObjectHeader(8320, 3, 8, 500, 100);
    // Pin indexes run on from inputs to outputs: the input is 0 and the outputs are 1 to 8. The
    // lone input sits at half the height, 100 + 90 / 2 = 145.
    b.Pins(Join({Pin{92, 145, 0, kAnalogIn, 3}}, Column(147, 100, 90, 8, 1, kDigitalOut, 3))).Marker();
    b.Pins(Join(Column(292, 100, 90, 8, 0, kDigitalIn, 3), {Pin{347, 145, 8, kAnalogOut, 3}})).Marker();
    // The three inputs take indexes 0 to 2, so the outputs start at 3.
    b.Pins(Join(Column(492, 100, 90, 3, 0, kDigitalIn, 3), Column(547, 100, 90, 8, 3, kDigitalOut, 3)))
        .Marker();
    // The zero word is the obsolete one; the minimum and the maximum follow it.
    b.OperatorFields(std::vector<float>(8, 0.0f), "to bits").Raw().u32(0).f32(-50.0f).f32(50.0f);
    b.Marker();
    b.OperatorFields({0.0f}, "from bits").Raw().f32(4.0f).f32(20.0f);
    b.Marker();
    // Again an obsolete word first, then the limits 2 and 12 as 32-bit integers.
    b.OperatorFields(std::vector<float>(8, 0.0f), "count").Raw().u32(0).u32(2).u32(12);
    b.Marker();
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

// One operator of each general-purpose class, unconnected, at the current version: a seed that
// reaches every reader of the family. The pin points are where the classes lay them out.
std::vector<uint8_t> MakeEveryFixture()
{
    // This recipe creates real operators to learn their pins, so the types must be registered
    // first. The other two recipes write plain numbers and need no registration.
    RegisterAllOperators();
    // The order fixes each object's position in the file and its place on the sheet, 150 units
    // apart. A new code also needs its own fields in the switch below and a higher count in the
    // loading test.
    const int codes[] = {8314, 8310, 8312, 8313, 8320, 8311, 8305, 8316, 8308, 8306, 8315, 8307, 8309};
    const auto count = static_cast<uint32_t>(std::size(codes));
    SchemaFileBuilder b(212);
    Start(b, count);
    std::vector<std::vector<Pin>> pins;
    std::vector<uint32_t> outputs;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t x = 100 + 150 * static_cast<int32_t>(i);
        DisplayObjectCreateArgs args;
        // Only the signal selection is given a number of inputs; the other types are created with
        // 0.
        args.inputs = codes[i] == 8308 ? 2 : 0;
        auto object = CreateDisplayObject(codes[i], args);
        CDisplayOperation* op = object->ToDisplayOperation();
        op->PlaceAt({x, 100});
        std::vector<Pin> list;
        // The pins are copied from the live operator, so the stored file changes when a class
        // changes its layout. The object count again stands for no link.
        for (const PinRecord& p : op->Pins())
            list.push_back(Pin{p.m_x, p.m_y, p.m_pinIndex, p.Codes(), count});
        pins.push_back(list);
        // Kept for the later pass over the fields, which needs one initial value per output after
        // the operator itself is gone.
        outputs.push_back(static_cast<uint32_t>(op->GetOutputCount()));
        b.ObjectHeader(static_cast<uint32_t>(codes[i]), static_cast<uint32_t>(op->GetInputCount()),
                       outputs.back(), x, 100);
    }
    for (const auto& list : pins)
        b.Pins(list).Marker();
    // At this version the password record stands between the pins and the fields; the two older
    // recipes write none.
    b.Password("", false, false);
    for (uint32_t i = 0; i < count; ++i) {
        b.OperatorFields(std::vector<float>(outputs[i], 0.0f), "op" + std::to_string(i));
        // Writes the fields that a type adds after the common ones. Their number and width must
        // match what the type reads, or the reader would take the following bytes for something
        // else.
        switch (codes[i]) {
        case 8310:
            b.Raw().f32(0.5f);
            break;
        case 8312:
        case 8313:
            b.Raw().f32(-1.0f).f32(1.0f);
            break;
        case 8320:
            b.Raw().u32(1).u32(9);
            break;
        case 8308:
            b.Raw().u32(0);
            break;
        case 8307:
            for (int k = 0; k <= 10; ++k)
                b.Raw().f32(static_cast<float>(k)).f32(static_cast<float>(-k));
            break;
        // The remaining types store nothing beyond the common fields.
        default:
            break;
        }
        b.Marker();
    }
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

// A file that cannot be opened gives an empty vector, so a missing fixture shows up as a mismatch
// or a failed load. Binary mode keeps line-end bytes unchanged.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FixturePath(const std::string& name)
{
    return std::string(QS_TEST_DATA_DIR) + "/operators/" + name;
}

TEST(GeneralOperatorsFixtures, StoredFixturesMatchTheirRecipes)
{
    const std::pair<const char*, std::vector<uint8_t>> fixtures[] = {
        {kRampFixture, MakeRampFixture()},
        {kBitsFixture, MakeBitsFixture()},
        {kEveryFixture, MakeEveryFixture()},
    };
    // Only the presence of the variable counts, so setting it to 0 also writes the files.
    const bool write = std::getenv("QS_WRITE_SCHEMA_FIXTURES") != nullptr;
    for (const auto& [name, bytes] : fixtures) {
        if (write) {
            for (const std::string& path :
                 {FixturePath(name), std::string(QS_SOURCE_DIR) + "/fuzz/corpus/schema/" + name}) {
                // The stream closes at the end of this block, so the comparison below reads
                // complete files. It reads the copy under the test data, not the one in the
                // corpus.
                std::ofstream out(path, std::ios::binary);
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
            }
        }
        EXPECT_EQ(ReadFile(FixturePath(name)), bytes) << name;
    }
}

// Loads a fixture, checks that saving and loading again keeps the document, and hands it on.
void LoadStable(CSchemaDoc& doc, const char* name, size_t objects)
{
    // The function returns void because FAIL and ASSERT leave it with a plain return. They end
    // only this function, not the test that called it.
    RegisterAllOperators();
    try {
        doc.LoadFromBytes(ReadFile(FixturePath(name)));
    } catch (const std::exception& e) {
        FAIL() << name << ": " << e.what();
    }
    ASSERT_EQ(doc.GetObjectCount(), objects);
    // The comparison is between two saves, not with the fixture's own bytes: an old file is
    // brought up to date on loading and is saved in the new form.
    const std::vector<uint8_t> saved = doc.SaveToCheckedBytes();
    CSchemaDoc again;
    ASSERT_NO_THROW(again.LoadFromBytes(saved));
    EXPECT_EQ(again.SaveToCheckedBytes(), saved) << name;
}

TEST(GeneralOperatorsFixtures, OldRampProfileGetsItsThirdInputAndRenumberedOutputs)
{
    CSchemaDoc doc;
    LoadStable(doc, kRampFixture, 3);
    const CDisplayOperation* ramp = doc.GetObjectAt(0)->AsDisplayOperation();
    ASSERT_NE(ramp, nullptr);
    const CDisplayObject* wire = doc.GetObjectAt(2);
    // The new start-value input takes index 2 between the two old inputs, at height 120. The old
    // outputs 2 and 3 therefore become 3 and 4, and move from 113 and 126 to 110 and 130.
    const struct
    {
        CPoint point;
        uint32_t index;
        uint16_t direction, signal;
        bool linked;
    } expected[] = {
        {{92, 110}, 0, PIN_INPUT, SIGNAL_ANALOG, false},    {{92, 130}, 1, PIN_INPUT, SIGNAL_DIGITAL, false},
        {{92, 120}, 2, PIN_INPUT, SIGNAL_ANALOG, false},    {{147, 110}, 3, PIN_OUTPUT, SIGNAL_ANALOG, true},
        {{147, 130}, 4, PIN_OUTPUT, SIGNAL_DIGITAL, false},
    };
    ASSERT_EQ(ramp->Pins().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const PinRecord& pin = ramp->Pins()[i];
        EXPECT_EQ(pin.Point(), expected[i].point) << i;
        EXPECT_EQ(pin.m_pinIndex, expected[i].index) << i;
        EXPECT_EQ(pin.m_direction, expected[i].direction) << i;
        EXPECT_EQ(pin.m_signalType, expected[i].signal) << i;
        // Compared in both directions: the linked output must point to the wire and the other pins
        // must not.
        EXPECT_EQ(pin.m_link == wire, expected[i].linked) << i;
        EXPECT_TRUE(pin.IsVisible()) << i;
    }
    EXPECT_EQ(ramp->Pins()[2].m_side, SIDE_LEFT);
    // The wire's end followed the output to its new place.
    ASSERT_GE(wire->Pins().size(), 2u);
    EXPECT_EQ(wire->Pins().front().Point(), (CPoint{147, 110}));
    // The cast to a reference throws if the object is of another class, which fails the test.
    const auto& points = dynamic_cast<const CDisplayRampProfile&>(*ramp).GetPoints();
    EXPECT_EQ(points[10].t, 50.0f);
    EXPECT_EQ(points[10].y, 100.0f);
    // The new start-value input is free and visible: a warning once the other two are wired.
    EXPECT_EQ(ramp->CheckConnections(), 28931);
}

TEST(GeneralOperatorsFixtures, Version197ConversionsAndCounterSkipTheirObsoleteBytes)
{
    CSchemaDoc doc;
    LoadStable(doc, kBitsFixture, 3);
    const auto& d2b = dynamic_cast<const CDisplayDecimalToBinary&>(*doc.GetObjectAt(0));
    // If the obsolete word were not skipped, its zero bits would be read as the minimum 0 and -50
    // would become the maximum.
    EXPECT_EQ(d2b.GetMinimum(), -50.0f);
    EXPECT_EQ(d2b.GetMaximum(), 50.0f);
    EXPECT_EQ(d2b.GetName(), "to bits");
    const auto& b2d = dynamic_cast<const CDisplayBinaryToDecimal&>(*doc.GetObjectAt(1));
    EXPECT_EQ(b2d.GetMinimum(), 4.0f);
    EXPECT_EQ(b2d.GetMaximum(), 20.0f);
    const auto& counter = dynamic_cast<const CDisplayCounter&>(*doc.GetObjectAt(2));
    // Without the skip the limits would read as 0 and 2.
    EXPECT_EQ(counter.GetMinimum(), 2);
    EXPECT_EQ(counter.GetMaximum(), 12);
    EXPECT_EQ(counter.GetName(), "count");
}

TEST(GeneralOperatorsFixtures, EveryClassLoadsStablyAndTheDocumentNeedsItsNewestVersion)
{
    CSchemaDoc doc;
    // 13 is the number of type codes in the recipe.
    LoadStable(doc, kEveryFixture, 13);
    // The document needs the newest controller version of its operators: the edge trigger's and
    // the PWM signal's.
    EXPECT_EQ(doc.GetRequiredVersion(), 206);
    // Pins where the classes lay them out leave every body at the table's size.
    for (size_t i = 0; i < doc.GetObjectCount(); ++i) {
        const CDisplayOperation* op = doc.GetObjectAt(i)->AsDisplayOperation();
        EXPECT_EQ(op->BodySize(), op->GetBodySize()) << op->GetTypeName();
    }
}
} // namespace
