#pragma once

// Generators of wirings for the clean-up tests, and objects flattened into comparable values.
#include "schema/SchemaFileTestSupport.h"

#include <random>
#include <tuple>

namespace schematest {
using ObjectList = std::vector<std::unique_ptr<CDisplayObject>>;

enum class Shape
{
    polyline,
    spoke, // from the star's centre
    chain, // from one chain point to the next
};

struct Wiring
{
    unsigned seed;
    int objects;
    int grid;              // coordinates are multiples of 10 up to 10 * grid
    int stars;             // how many of the wires are spokes of one star
    bool links = true;     // operators on wire points, joins between wires
    bool slanted = true;   // slanted strokes, so that junctions straighten onto other points
    bool wireJoins = true; // older wire-to-wire joins (with links)
    int jitter = 0;        // operator pins up to this far off the wire point they link
};

// Many small wires on a coarse grid, so that they share points, bends and junctions; spokes of a
// star and links of a chain among them; operators whose pins sit on wire points and link them
// (both ways, or from one side only as in damaged files); older wire-to-wire joins.
inline ObjectList RandomWiring(const Wiring& w)
{
    std::mt19937 rng(w.seed);
    auto cell = [&] { return static_cast<int32_t>(rng() % static_cast<unsigned>(w.grid + 1)) * 10; };
    auto point = [&] { return CPoint{cell(), cell()}; };
    const CPoint centre = point();
    CPoint chainAt = point();
    ObjectList objects;
    std::vector<CDisplaySignal*> wires;
    std::vector<TestOperator*> operators;
    for (int n = 0; n < w.objects; ++n) {
        if (w.links && rng() % 6 == 0) {
            auto op = PlacedOperator(kAbsolute, {0, 0});
            operators.push_back(op.get());
            objects.push_back(std::move(op));
            continue;
        }
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        std::vector<CPoint> points;
        const Shape shape = n < w.stars ? Shape::spoke : rng() % 4 == 0 ? Shape::chain : Shape::polyline;
        if (shape == Shape::spoke) {
            points = {centre, point()};
        } else if (shape == Shape::chain) {
            const CPoint next = rng() % 2 ? CPoint{chainAt.x, cell()} : CPoint{cell(), chainAt.y};
            points = rng() % 2 ? std::vector<CPoint>{chainAt, next} : std::vector<CPoint>{next, chainAt};
            chainAt = next;
        } else {
            CPoint p = point();
            const int count = 2 + static_cast<int>(rng() % 3);
            for (int v = 0; v < count; ++v) {
                points.push_back(p);
                const unsigned pick = rng() % (w.slanted ? 3 : 2);
                if (pick != 1)
                    p.x = cell();
                if (pick != 0)
                    p.y = cell();
            }
        }
        if (rng() % 8 == 0)
            points.push_back(points[rng() % points.size()]); // a coincident vertex
        for (size_t v = 0; v < points.size(); ++v) {
            PinRecord vertex;
            vertex.SetPoint(points[v]);
            wire->Pins().push_back(vertex);
            if (v > 0)
                wire->Segments().push_back(WireSegment{static_cast<uint32_t>(v - 1), static_cast<uint32_t>(v),
                                                       static_cast<uint32_t>(rng() % 3)});
        }
        if (rng() % 10 == 0)
            wire->Segments().push_back(WireSegment{0, 0, 7}); // a self-segment
        wire->RecomputeBounds();
        wires.push_back(wire.get());
        objects.push_back(std::move(wire));
    }
    if (!w.links || wires.empty())
        return objects;
    // Operator pins onto wire vertices.
    for (TestOperator* op : operators) {
        for (PinRecord& pin : op->Pins()) {
            if (rng() % 3 == 0)
                continue;
            CDisplaySignal* wire = wires[rng() % wires.size()];
            PinRecord& vertex = wire->Pins()[rng() % wire->Pins().size()];
            if (vertex.m_link != nullptr)
                continue;
            pin.SetPoint(vertex.Point());
            if (w.jitter != 0) {
                pin.m_x += static_cast<int32_t>(rng() % static_cast<unsigned>(2 * w.jitter + 1)) - w.jitter;
                pin.m_y += static_cast<int32_t>(rng() % static_cast<unsigned>(2 * w.jitter + 1)) - w.jitter;
            }
            vertex.m_link = op;
            vertex.m_direction = pin.m_direction;
            vertex.m_signalType = pin.m_signalType;
            vertex.m_pinIndex = pin.m_pinIndex;
            if (rng() % 5 != 0)
                pin.m_link = wire;
        }
    }
    // Wire-to-wire joins of older files: both vertices on one point, naming each other.
    for (size_t k = 0; w.wireJoins && k < wires.size() / 4; ++k) {
        CDisplaySignal* a = wires[rng() % wires.size()];
        CDisplaySignal* b = wires[rng() % wires.size()];
        PinRecord& va = a->Pins()[rng() % a->Pins().size()];
        PinRecord& vb = b->Pins()[rng() % b->Pins().size()];
        if (a == b || va.m_link != nullptr || vb.m_link != nullptr)
            continue;
        vb.SetPoint(va.Point());
        va.m_direction = PIN_WIRE_JOIN;
        va.m_link = b;
        if (rng() % 3 != 0) {
            vb.m_direction = PIN_WIRE_JOIN;
            vb.m_link = a;
        }
        b->RecomputeBounds();
    }
    return objects;
}

// Objects as comparable values: links become indexes into the list (-1 none, -2 elsewhere).
struct Flat
{
    int typeCode;
    std::vector<std::tuple<int32_t, int32_t, int, uint32_t, uint16_t, uint16_t, uint16_t>> pins;
    std::vector<WireSegment> segments;
    CRect bounds;
    friend bool operator==(const Flat&, const Flat&) = default;
};

inline std::vector<Flat> Flatten(const ObjectList& objects)
{
    auto indexOf = [&](const CDisplayObject* link) {
        if (link == nullptr)
            return -1;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == link)
                return static_cast<int>(i);
        return -2;
    };
    std::vector<Flat> flat;
    for (const auto& o : objects) {
        Flat f{o->GetTypeId(), {}, {}, o->Bounds()};
        for (const PinRecord& p : o->Pins())
            f.pins.emplace_back(p.m_x, p.m_y, indexOf(p.m_link), p.m_pinIndex, p.m_direction, p.m_signalType,
                                p.m_side);
        if (const CDisplaySignal* w = o->AsDisplaySignal())
            f.segments = w->Segments();
        flat.push_back(std::move(f));
    }
    return flat;
}

// Two long wires whose vertices lie a pixel or two apart and link each other (older wire-to-wire
// joins), some linking their own wire as damaged files do, and operators on their ends: partners
// with many pins linking one wire take the grouped path.
inline ObjectList CrossLinkedWires(unsigned seed)
{
    std::mt19937 rng(seed);
    auto jitter = [&] { return static_cast<int32_t>(rng() % 7) - 3; };
    const int length = 5 + static_cast<int>(rng() % 60);
    ObjectList objects;
    for (int k = 0; k < 2; ++k) {
        auto op = PlacedOperator(kAbsolute, {static_cast<int32_t>(rng() % 4) * 10, 0});
        objects.push_back(std::move(op));
    }
    std::vector<CDisplaySignal*> wires;
    for (int k = 0; k < 3; ++k) {
        auto wire = std::make_unique<CDisplaySignal>(CPoint{0, 0});
        for (int v = 0; v < length; ++v) {
            PinRecord vertex;
            vertex.SetPoint({(v % 8) * 4 + jitter(), (v / 8) * 4 + jitter()});
            wire->Pins().push_back(vertex);
        }
        wires.push_back(wire.get());
        objects.push_back(std::move(wire));
    }
    for (CDisplaySignal* w : wires) {
        for (PinRecord& vertex : w->Pins()) {
            const unsigned pick = rng() % 8;
            if (pick < 5)
                vertex.m_link = wires[rng() % wires.size()]; // another wire, or its own
            else if (pick < 7)
                vertex.m_link = objects[rng() % 2].get();
        }
    }
    for (size_t k = 0; k < 2; ++k) {
        for (PinRecord& pin : objects[k]->Pins()) {
            CDisplaySignal* w = wires[rng() % wires.size()];
            pin.m_link = w;
            pin.SetPoint(w->Pins()[rng() % w->Pins().size()].Point());
            pin.m_x += jitter();
        }
    }
    if (rng() % 2)
        std::shuffle(objects.begin(), objects.end(), rng);
    return objects;
}
} // namespace schematest
