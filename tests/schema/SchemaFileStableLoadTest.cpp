// Files whose first clean-up pass leaves work that only the next load would do (a snapped end on
// another vertex, wires that come to share a point, bounds left where the stored points were). Loading them
// must give a document that loads back the same from what is written. The files under tests/data/schema named
// below are made by these recipes; run with QS_WRITE_SCHEMA_FIXTURES=1 to write them again.
#include "schema/SchemaDoc.h"

#include "schema/SchemaFileTestSupport.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace schematest;
using Pin = SchemaFileBuilder::Pin;

namespace {
constexpr uint32_t kIn = PIN_INPUT | SIGNAL_ANALOG | SIDE_LEFT;
constexpr uint32_t kOut = PIN_OUTPUT | SIGNAL_ANALOG | SIDE_RIGHT;

struct Object
{
    int type;
    CPoint origin;
    std::vector<Pin> pins;
    std::vector<SchemaFileBuilder::Segment> segments; // wires only
    std::string name;                                 // operators only
};

std::vector<uint8_t> Make(const std::vector<Object>& objects)
{
    SchemaFileBuilder b(212);
    SchemaFileBuilder::Properties props;
    props.title = "fixture";
    props.created = props.modified = props.downloaded = 946728000;
    b.Header().WithProperties(props).WithOptions({}).Count(static_cast<uint32_t>(objects.size()));
    for (const Object& o : objects) {
        const bool wire = o.type == kWire;
        b.ObjectHeader(static_cast<uint32_t>(o.type), wire ? 0 : 1, wire ? 0 : 1, o.origin.x, o.origin.y);
    }
    for (const Object& o : objects) {
        b.Pins(o.pins);
        if (o.type == kWire)
            b.Segments(o.segments);
        b.Marker();
    }
    b.Password("", false, false);
    for (const Object& o : objects) {
        if (o.type != kWire)
            b.OperatorFields({0.0f}, o.name);
        b.Marker();
    }
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

// An operator (origin (100,100): input (92,120), output (147,120)) and a two-vertex wire whose
// linked end is stored a pixel off the output, where its other end lies. The first pass snaps
// the end onto the pin after coincident vertices were merged; written so, the file read back as a
// one-vertex wire with a self-segment.
std::vector<uint8_t> SnapOntoOtherEnd()
{
    constexpr uint32_t none = 2;
    return Make({
        {kAbsolute, {100, 100}, {Pin{92, 120, 0, kIn, none}, Pin{147, 120, 1, kOut, 1}}, {}, "X"},
        {kWire, {144, 117}, {Pin{148, 121, 1, kOut, 0}, Pin{147, 120, 0, 0, none}}, {{0, 1, 0}}, ""},
    });
}

// Two operators X (100,100) and Y (200,100) and three wires with ends off their pins and links
// from one side only. Under the first pass alone it changed on three successive loads: the
// first merges two wires and snaps an end onto a point of the third, the second merges that one
// in, the third drops the coincident vertices the second merge brought together.
std::vector<uint8_t> JoinedOverThreeLoads()
{
    constexpr uint32_t none = 5;
    return Make({
        {kAbsolute, {100, 100}, {Pin{92, 120, 0, kIn, 2}, Pin{147, 120, 1, kOut, none}}, {}, "X"},
        {kAbsolute, {200, 100}, {Pin{192, 120, 0, kIn, 2}, Pin{247, 120, 1, kOut, 4}}, {}, "Y"},
        {kWire,
         {89, 117},
         {Pin{92, 122, 0, kIn, 0}, Pin{192, 120, 0, kIn, 1}, Pin{170, 120, 0, 0, none}},
         {{0, 1, 0}, {1, 2, 0}},
         ""},
        {kWire, {167, 117}, {Pin{192, 120, 0, kIn, 1}, Pin{170, 120, 0, 0, none}}, {{0, 1, 0}}, ""},
        {kWire,
         {89, 117},
         {Pin{92, 120, 0, kIn, 0}, Pin{249, 122, 1, kOut, 1}, Pin{191, 122, 0, kIn, 1}},
         {{0, 1, 0}, {1, 2, 0}},
         ""},
    });
}

// An operator X (100,100) and a wire from its output (stored far off, at the left edge of the
// canvas) to a free end. Pulling the end onto the pin moved it after the wire's bounds were
// computed from the stored point, so the written origin (the bounds' corner) read back changed.
std::vector<uint8_t> EndPulledFromAfar()
{
    constexpr uint32_t none = 2;
    return Make({
        {kAbsolute, {100, 100}, {Pin{92, 120, 0, kIn, none}, Pin{147, 120, 1, kOut, 1}}, {}, "X"},
        {kWire, {0, 17}, {Pin{3, 20, 1, kOut, 0}, Pin{170, 120, 0, 0, none}}, {{0, 1, 0}}, ""},
    });
}

// A wire without vertices (nothing can draw or select it, but a file can hold one) beside one
// that has some.
std::vector<uint8_t> WireWithoutVertices()
{
    constexpr uint32_t none = 2;
    return Make({
        {kWire, {300, 400}, {}, {}, ""},
        {kWire, {167, 117}, {Pin{170, 120, 0, 0, none}, Pin{190, 120, 0, 0, none}}, {{0, 1, 0}}, ""},
    });
}

// A wire whose vertex stands at the lowest coordinate a file may hold: its written origin, the
// corner of its bounds, lies 3 pixels beyond.
std::vector<uint8_t> WireAtTheCoordinateLimit()
{
    constexpr uint32_t none = 1;
    constexpr int32_t low = -(1 << 24);
    return Make({
        {kWire, {low, low}, {Pin{low, low, 0, 0, none}, Pin{low + 20, low, 0, 0, none}}, {{0, 1, 0}}, ""},
    });
}

struct Fixture
{
    const char* name;
    std::vector<uint8_t> (*make)();
};

const Fixture kFixtures[] = {
    {"good_wire_end_snaps_onto_its_other_end.scm", SnapOntoOtherEnd},
    {"good_wires_joined_over_three_loads.scm", JoinedOverThreeLoads},
    {"good_wire_end_pulled_from_afar.scm", EndPulledFromAfar},
    {"good_wire_without_vertices.scm", WireWithoutVertices},
    {"good_wire_at_the_coordinate_limit.scm", WireAtTheCoordinateLimit},
};

std::string FixturePath(const char* name)
{
    return std::string(QS_TEST_DATA_DIR) + "/schema/" + name;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The objects as text: pins with links as object indexes, and wire segments.
std::string Describe(CSchemaDoc& doc)
{
    std::ostringstream os;
    for (size_t i = 0; i < doc.GetObjectCount(); ++i) {
        CDisplayObject* o = doc.GetObjectAt(i);
        os << o->GetTypeId() << ":";
        for (const PinRecord& p : o->Pins()) {
            int link = -1;
            for (size_t k = 0; k < doc.GetObjectCount(); ++k)
                if (doc.GetObjectAt(k) == p.m_link)
                    link = static_cast<int>(k);
            os << " (" << p.m_x << "," << p.m_y << " link " << link << " pin " << p.m_pinIndex << " codes "
               << p.Codes() << ")";
        }
        if (const CDisplaySignal* w = o->AsDisplaySignal())
            for (const WireSegment& s : w->Segments())
                os << " " << s.m_first << "-" << s.m_second;
        os << "\n";
    }
    return os.str();
}

class SchemaFileStableLoadTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestTypes(); }
};

TEST_F(SchemaFileStableLoadTest, StoredFixturesMatchTheirRecipes)
{
    const bool write = std::getenv("QS_WRITE_SCHEMA_FIXTURES") != nullptr;
    for (const Fixture& f : kFixtures) {
        const std::vector<uint8_t> bytes = f.make();
        if (write) {
            std::ofstream out(FixturePath(f.name), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_EQ(ReadFile(FixturePath(f.name)), bytes) << f.name;
    }
}

TEST_F(SchemaFileStableLoadTest, WhatIsWrittenAfterOneLoadLoadsBackTheSame)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        CSchemaDoc first;
        first.LoadFromFile(FixturePath(f.name));
        // The writer stamps the current time: both writes must fall in one second.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::vector<uint8_t> written = first.SaveToBytes();
            CSchemaDoc second;
            second.LoadFromBytes(written);
            const std::vector<uint8_t> rewritten = second.SaveToBytes();
            if (first.GetProperties().GetLastModifiedDate() != second.GetProperties().GetLastModifiedDate())
                continue;
            EXPECT_EQ(Describe(second), Describe(first));
            EXPECT_EQ(rewritten, written);
            break;
        }
    }
}

TEST_F(SchemaFileStableLoadTest, FixturesLoadToTheirSettledForm)
{
    CSchemaDoc snapped;
    snapped.LoadFromFile(FixturePath(kFixtures[0].name));
    // The coincident ends merge; merging vertices keeps the segment between them.
    EXPECT_EQ(Describe(snapped), "8279: (92,120 link -1 pin 0 codes 273) (147,120 link 1 pin 1 codes 530)\n"
                                 "8193: (147,120 link 0 pin 1 codes 530) 0-0\n");

    CSchemaDoc joined;
    joined.LoadFromFile(FixturePath(kFixtures[1].name));
    EXPECT_EQ(Describe(joined),
              "8279: (92,120 link 2 pin 0 codes 273) (147,120 link -1 pin 1 codes 530)\n"
              "8279: (192,120 link 2 pin 0 codes 273) (247,120 link 2 pin 1 codes 530)\n"
              "8193: (247,120 link 1 pin 1 codes 530) (192,120 link 1 pin 0 codes 273) "
              "(170,120 link -1 pin 0 codes 0) (92,120 link 0 pin 0 codes 273) 3-0 0-1 1-2 3-1 1-2\n");

    // The bounds follow the pulled end: their corner is the origin the wire is written with.
    CSchemaDoc pulled;
    pulled.LoadFromFile(FixturePath(kFixtures[2].name));
    EXPECT_EQ(Describe(pulled),
              "8279: (92,120 link -1 pin 0 codes 273) (147,120 link 1 pin 1 codes 530)\n"
              "8193: (147,120 link 0 pin 1 codes 530) (170,120 link -1 pin 0 codes 0) 0-1\n");
    EXPECT_EQ(pulled.GetObjectAt(1)->GetOrigin(), (CPoint{144, 117}));

    CSchemaDoc empty;
    empty.LoadFromFile(FixturePath(kFixtures[3].name));
    EXPECT_EQ(Describe(empty), "8193: (170,120 link -1 pin 0 codes 0) (190,120 link -1 pin 0 codes 0) 0-1\n");
}
} // namespace
