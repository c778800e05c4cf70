#pragma once

#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "schema/SchemaFileRules.h"

#include <memory>
#include <string>
#include <vector>

// Stand-in operators for the schema file tests: a 40 x 40 body, inputs on the left, outputs on
// the right, the operator base's stored fields only (the delay adds one float). They are
// registered under real type codes so that the reader's per-code rules (input counts, probe and
// A/M numbering, the old delay conversion) apply to them.
namespace schematest {
class TestOperator : public CDisplayOperation
{
public:
    TestOperator(int typeCode, uint32_t inputs, uint32_t outputs, uint16_t signal)
        : CDisplayOperation(inputs, outputs, signal)
    {
        SetTypeId(typeCode);
    }
    std::string GetTypeName() const override { return "Test Operator"; }
    uint16_t GetRequiredVersion() const override { return 91; }
    int GetMemorySize() const override { return 4; }
    void PlaceAt(CPoint origin) override
    {
        PlaceShape(origin, OutlineKind::rectangle, SIDE_LEFT, SIDE_RIGHT);
    }
    CPoint GetBodySize() const override { return CPoint{40, 40}; }
    bool HasFlippedPicture() const override { return true; }
    bool IsSetMenuCandidate() const override { return GetTypeId() == 8196; }
    bool IsAMMenuCandidate() const override { return GetTypeId() == 8214; }
    bool BreaksAlgebraicLoop() const override { return GetTypeId() == SchemaFileRules::kDelayTypeCode; }
    void ConvertDelayFromSeconds(uint32_t loopTimeMs) override
    {
        m_convertedWithLoopTime = static_cast<int64_t>(loopTimeMs);
    }
    void Serialize(CArchive& ar) override
    {
        CDisplayOperation::Serialize(ar);
        if (GetTypeId() != SchemaFileRules::kDelayTypeCode)
            return;
        if (ar.IsStoring())
            ar.WriteFloat(m_multiple);
        else
            m_multiple = ar.ReadFloat();
    }

    uint32_t m_number = 0;
    float m_multiple = 1.0f;
    int64_t m_convertedWithLoopTime = -1;
};

// Type codes used by the tests.
inline constexpr int kConstant = 8196;    // 0 in, 1 analog out, SET-menu candidate
inline constexpr int kAMButton = 8214;    // 0 in, 1 digital out, A/M candidate, numbered
inline constexpr int kAnalogProbe = 8195; // header inputs, no outputs, numbered
inline constexpr int kAbsolute = 8279;    // 1 analog in, 1 analog out
inline constexpr int kAnd = 8288;         // header inputs, 1 digital out
inline constexpr int kNot = 8294;         // 1 digital in, 1 digital out
inline constexpr int kDelay = 8304;       // 1 analog in, 1 analog out, one extra float
inline constexpr int kWire = 8193;
inline constexpr int kTextBlock = 8199;

inline std::unique_ptr<TestOperator> MakeOperator(int typeCode, uint32_t inputs, uint32_t number = 0)
{
    std::unique_ptr<TestOperator> op;
    switch (typeCode) {
    case kConstant:
        op = std::make_unique<TestOperator>(typeCode, 0, 1, SIGNAL_ANALOG);
        break;
    case kAMButton:
        op = std::make_unique<TestOperator>(typeCode, 0, 1, SIGNAL_DIGITAL);
        break;
    case kAnalogProbe:
        op = std::make_unique<TestOperator>(typeCode, inputs, 0, SIGNAL_ANALOG);
        break;
    case kAnd:
        op = std::make_unique<TestOperator>(typeCode, inputs, 1, SIGNAL_DIGITAL);
        break;
    case kNot:
        op = std::make_unique<TestOperator>(typeCode, 1, 1, SIGNAL_DIGITAL);
        break;
    default:
        op = std::make_unique<TestOperator>(typeCode, 1, 1, SIGNAL_ANALOG);
        break;
    }
    op->m_number = number;
    return op;
}

inline void RegisterTestTypes()
{
    RegisterAllSchemaObjects();
    for (const int code : {kConstant, kAMButton, kAnalogProbe, kAbsolute, kAnd, kNot, kDelay}) {
        RegisterDisplayObjectType(code, [code](const DisplayObjectCreateArgs& args) {
            return std::unique_ptr<CDisplayObject>(MakeOperator(code, args.inputs, args.number));
        });
    }
}

// A placed operator at origin (pins laid out).
inline std::unique_ptr<TestOperator> PlacedOperator(int typeCode, CPoint origin, uint32_t inputs = 0)
{
    auto op = MakeOperator(typeCode, inputs);
    op->PlaceAt(origin);
    return op;
}

// Joins pin `pin` of `from` and pin `toPin` of `to` with a new two-vertex wire.
inline std::unique_ptr<CDisplaySignal> Connect(CDisplayOperation& from, size_t pin, CDisplayOperation& to,
                                               size_t toPin)
{
    PinRecord a = from.Pins()[pin];
    PinRecord b = to.Pins()[toPin];
    auto wire = std::make_unique<CDisplaySignal>(a.Point());
    a.m_link = &from;
    a.m_mark = 0;
    b.m_link = &to;
    b.m_mark = 0;
    wire->Pins() = {a, b};
    wire->Segments() = {WireSegment{0, 1, 0}};
    wire->RecomputeBounds();
    from.Pins()[pin].m_link = wire.get();
    to.Pins()[toPin].m_link = wire.get();
    return wire;
}

// The reason a file load failed, or "" when the file loaded.
inline std::string LoadFileError(CSchemaDoc& doc, const std::string& path)
{
    try {
        doc.LoadFromFile(path);
    } catch (const CSchemaFileError& e) {
        return e.what();
    }
    return {};
}

// The merge rule done literally: from the last wire, the nearest earlier wire sharing a point is
// merged into it and the search starts again from the last wire. Merged-away wires are kept
// until the end, when links still naming them are dropped.
inline size_t LiteralMerge(std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    std::vector<std::unique_ptr<CDisplayObject>> graveyard;
    int i = static_cast<int>(objects.size()) - 1;
    while (i >= 0) {
        CDisplaySignal* wire = objects[static_cast<size_t>(i)]->ToDisplaySignal();
        bool merged = false;
        for (int j = i - 1; wire != nullptr && j >= 0; --j) {
            CDisplaySignal* other = objects[static_cast<size_t>(j)]->ToDisplaySignal();
            if (other != nullptr && wire->MergeJoinedWire(*other)) {
                other->DisconnectAll();
                graveyard.push_back(std::move(objects[static_cast<size_t>(j)]));
                objects.erase(objects.begin() + j);
                merged = true;
                break;
            }
        }
        i = merged ? static_cast<int>(objects.size()) - 1 : i - 1;
    }
    for (const auto& o : objects)
        for (PinRecord& p : o->Pins())
            for (const auto& g : graveyard)
                if (p.m_link == g.get())
                    p.m_link = nullptr;
    return graveyard.size();
}

} // namespace schematest
