// What reading gives for a fixed set of schemas: the fixtures and fuzz seeds kept in the source
// tree, and generated schemas full of joined bends, collinear runs, wire ends off their pins and
// older wire-to-wire joins. Each loaded document is reduced to a digest of its objects, which
// must stay what tests/data/schema/read_digests.txt records. The clean-up after reading is
// tuned for speed; this holds every such change to the document the reader gave before it.
// Run with QS_WRITE_SCHEMA_FIXTURES=1 to record the digests anew (only for a deliberate change).
#include "operators/RegisterOperators.h"
#include "schema/RandomWiring.h"

#include "support/FixtureFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace schematest;

namespace {
namespace fs = std::filesystem;

const std::string kDigestFile = std::string(QS_TEST_DATA_DIR) + "/schema/read_digests.txt";

uint64_t Fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Every object in order with its bounds, pins (links as object indexes) and segments, and the
// two menu lists as object indexes.
std::string Dump(const CSchemaDoc& doc)
{
    const auto& objects = doc.Objects();
    std::map<const CDisplayObject*, int> index;
    for (size_t i = 0; i < objects.size(); ++i)
        index[objects[i].get()] = static_cast<int>(i);
    auto indexOf = [&](const CDisplayObject* o) {
        if (o == nullptr)
            return -1;
        const auto found = index.find(o);
        return found == index.end() ? -2 : found->second;
    };
    std::ostringstream out;
    for (const auto& o : objects) {
        const CRect& b = o->Bounds();
        const CRect& r = o->GetBoundingRect();
        out << o->GetTypeId() << " b" << b.left << ',' << b.top << ',' << b.right << ',' << b.bottom << " r"
            << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '\n';
        for (const PinRecord& p : o->Pins())
            out << " p" << p.m_x << ',' << p.m_y << ',' << indexOf(p.m_link) << ',' << p.m_pinIndex << ','
                << p.m_direction << ',' << p.m_signalType << ',' << p.m_side << ',' << int{p.m_mark} << ','
                << int{p.m_visible} << '\n';
        if (const CDisplaySignal* w = o->AsDisplaySignal())
            for (const WireSegment& s : w->Segments())
                out << " s" << s.m_first << ',' << s.m_second << ',' << s.m_carried << '\n';
    }
    const CControllerOptions& options = doc.GetControllerOptions();
    out << "set";
    for (const CDisplayOperation* op : options.m_setMenuOperators)
        out << ' ' << indexOf(op);
    out << "\nam";
    for (const CDisplayOperation* op : options.m_amMenuOperators)
        out << ' ' << indexOf(op);
    out << '\n';
    return out.str();
}

std::string Hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string DigestOfRead(const std::vector<uint8_t>& bytes)
{
    CSchemaDoc doc;
    try {
        doc.LoadFromBytes(bytes);
    } catch (const std::exception&) {
        return "refused";
    }
    return Hex(Fnv1a(Dump(doc)));
}

// What was recorded for an input: the digest of its bytes ("-" for generated inputs, which the
// writer stamps with the time) and of what reading it gave.
struct Recorded
{
    std::string input;
    std::string read;
};

std::map<std::string, Recorded> ReadDigests()
{
    std::map<std::string, Recorded> digests;
    std::ifstream in(kDigestFile);
    std::string name;
    Recorded r;
    while (in >> name >> r.input >> r.read)
        digests[name] = r;
    return digests;
}

bool Recording()
{
    const char* flag = std::getenv("QS_WRITE_SCHEMA_FIXTURES");
    return flag != nullptr && std::string(flag) == "1";
}

using Inputs = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Compares (or, when recording, stores) the digests of one group of named inputs; the digest
// file holds every group, a line "group/name input-digest read-digest" each. Stored inputs that
// were added or changed since the recording (other work on the fixtures and seeds) are not
// compared: only what reading makes of the recorded inputs is held fixed.
void CheckDigests(const std::string& group, const Inputs& inputs, bool stored)
{
    std::map<std::string, Recorded> digests = ReadDigests();
    if (Recording()) {
        std::erase_if(digests, [&](const auto& d) { return d.first.starts_with(group + "/"); });
        for (const auto& [name, bytes] : inputs)
            digests[group + "/" + name] = Recorded{stored ? Hex(Fnv1a({bytes.begin(), bytes.end()})) : "-",
                                                   DigestOfRead(bytes)};
        std::ofstream out(kDigestFile);
        for (const auto& [name, r] : digests)
            out << name << ' ' << r.input << ' ' << r.read << '\n';
        return;
    }
    size_t compared = 0;
    for (const auto& [name, bytes] : inputs) {
        const auto found = digests.find(group + "/" + name);
        if (found == digests.end())
            continue;
        if (stored && found->second.input != Hex(Fnv1a({bytes.begin(), bytes.end()})))
            continue;
        ++compared;
        EXPECT_EQ(DigestOfRead(bytes), found->second.read) << group << "/" << name << " reads differently";
    }
    EXPECT_NE(compared, 0u) << "none of the recorded inputs of " << group << " is left";
}

Inputs FilesIn(const std::string& folder, const std::string& extension = {})
{
    Inputs files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || (!extension.empty() && entry.path().extension() != extension))
            continue;
        files.emplace_back(entry.path().filename().string(), ReadFixtureBytes(entry.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

class SchemaReadGolden : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAllOperators(); }
};

// The seeds and fixtures in the tree: files from the field's range of versions, damaged files
// and what the fuzzers found.
TEST_F(SchemaReadGolden, StoredSchemasReadAsRecorded)
{
    const std::string source = QS_SOURCE_DIR;
    CheckDigests("data", FilesIn(std::string(QS_TEST_DATA_DIR) + "/schema", ".scm"), true);
    for (const std::string corpus : {"schema", "schema_roundtrip"})
        CheckDigests(corpus, FilesIn(source + "/fuzz/corpus/" + corpus), true);
    CheckDigests("regressions", FilesIn(source + "/fuzz/regressions/schema_roundtrip"), true);
}

struct RingShape
{
    int operators;
    bool joinedBends;  // each row's last bend falls on another wire's end, which merges them
    int collinearEach; // every n-th wire is cut at its bend into two wires sharing that point
    int offPinEach;    // every n-th wire has its ends stored off its pins (within snap reach or not)
};

// Absolute-value operators in rows of ten, each output wired through one bend to the next
// operator's input, as the reading benchmark lays them out, with the shape's faults.
std::vector<uint8_t> Ring(const RingShape& shape, unsigned seed)
{
    std::mt19937 rng(seed);
    CSchemaDoc doc;
    std::vector<CDisplayOperation*> ops;
    for (int i = 0; i < shape.operators; ++i) {
        auto object = CreateDisplayObject(8279, DisplayObjectCreateArgs{});
        CDisplayOperation* op = object->ToDisplayOperation();
        op->PlaceAt(CPoint{(i % 10) * 120, (i / 10) * 100});
        op->SetName("abs" + std::to_string(i));
        ops.push_back(op);
        doc.AddObject(std::move(object));
    }
    for (int i = 0; i < shape.operators; ++i) {
        CDisplayOperation& from = *ops[static_cast<size_t>(i)];
        CDisplayOperation& to = *ops[static_cast<size_t>((i + 1) % shape.operators)];
        PinRecord a = from.Pins()[1];
        PinRecord c = to.Pins()[0];
        a.m_link = &from;
        c.m_link = &to;
        a.m_mark = c.m_mark = 0;
        PinRecord bend;
        const bool joined = shape.joinedBends && i % 10 == 9;
        bend.SetPoint(joined ? CPoint{c.m_x, a.m_y} : CPoint{a.m_x + 5, c.m_y});
        if (shape.offPinEach != 0 && i % shape.offPinEach == 0) {
            // Up to 5 pixels off on each axis: some snap back, the rest are pulled.
            a.m_x += static_cast<int32_t>(rng() % 11) - 5;
            c.m_y += static_cast<int32_t>(rng() % 11) - 5;
        }
        auto add = [&](std::vector<PinRecord> pins, std::vector<WireSegment> segments) {
            auto wire = std::make_unique<CDisplaySignal>(pins[0].Point());
            wire->Pins() = std::move(pins);
            wire->Segments() = std::move(segments);
            wire->RecomputeBounds();
            for (const PinRecord& v : wire->Pins())
                if (CDisplayObject* op = v.m_link)
                    op->Pins()[v.m_pinIndex].m_link = wire.get();
            doc.AddObject(std::move(wire));
        };
        if (shape.collinearEach != 0 && i % shape.collinearEach == 1) {
            // Cut in the middle of a straight stroke, the halves continuing in line.
            PinRecord mid;
            mid.SetPoint(CPoint{bend.m_x, (bend.m_y + c.m_y) / 2});
            add({a, bend, mid}, {WireSegment{0, 1, 3}, WireSegment{1, 2, 0}});
            add({mid, c}, {WireSegment{0, 1, 1}});
        } else {
            add({a, bend, c}, {WireSegment{0, 1, 0}, WireSegment{1, 2, 0}});
        }
    }
    doc.GetControllerOptions().m_setMenuOperators = {ops.front(), ops.back()};
    return doc.SaveToBytes();
}

// Wirings of a few dozen objects with operators on wire points, one-sided links and wire-to-wire
// joins, written by the program and read back.
std::vector<uint8_t> WrittenWiring(ObjectList objects)
{
    CSchemaDoc doc;
    for (auto& o : objects)
        doc.AddObject(std::move(o));
    try {
        return doc.SaveToBytes();
    } catch (const std::exception&) {
        return {};
    }
}

TEST_F(SchemaReadGolden, GeneratedRingsReadAsRecorded)
{
    Inputs inputs;
    const std::vector<std::pair<std::string, RingShape>> shapes = {
        {"plain", {300, false, 0, 0}},          {"joined_bends", {300, true, 0, 0}},
        {"collinear_runs", {300, false, 3, 0}}, {"ends_off_pins", {300, false, 0, 2}},
        {"all_at_once", {300, true, 4, 3}},
    };
    for (const auto& [name, shape] : shapes)
        for (unsigned seed = 1; seed <= 3; ++seed)
            inputs.emplace_back(name + "_" + std::to_string(seed), Ring(shape, seed));
    CheckDigests("rings", inputs, false);
}

class SchemaReadGoldenWirings : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestTypes(); }
};

TEST_F(SchemaReadGoldenWirings, GeneratedWiringsReadAsRecorded)
{
    Inputs inputs;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Wiring w{seed, 6 + static_cast<int>(seed % 41), 3 + static_cast<int>(seed % 4),
                 seed % 3 == 0 ? 8 : 0};
        w.links = seed % 5 != 0;
        w.slanted = seed % 7 != 0;
        w.wireJoins = seed % 2 == 0;
        w.jitter = seed % 3 == 1 ? 4 : 0;
        inputs.emplace_back("random_" + std::to_string(seed), WrittenWiring(RandomWiring(w)));
    }
    for (unsigned seed = 1; seed <= 100; ++seed)
        inputs.emplace_back("cross_linked_" + std::to_string(seed), WrittenWiring(CrossLinkedWires(seed)));
    CheckDigests("wirings", inputs, false);
}
} // namespace
