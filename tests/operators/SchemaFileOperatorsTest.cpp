// Schema files with the real logic, math and delay operators.
#include "operators/DisplayDelay.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
class SchemaFileOperatorsTest : public ::testing::Test
{
protected:
    // Files and the factory name operators by numeric code, so the operators have to be registered
    // before a test loads or creates one.
    void SetUp() override { RegisterAllOperators(); }
};

// A version-95 file (two-digit header, no properties) holding one analog delay of `seconds`.
std::vector<uint8_t> OldDelayFile(uint32_t loopTimeMs, float seconds)
{
    // The calls below follow the order of the fields in the file, so they can't be rearranged. The
    // delay's own data, signal type and then seconds, comes after the common operator fields.
    SchemaFileBuilder b(95);
    SchemaFileBuilder::Options o;
    o.loopTime = loopTimeMs;
    b.Header().WithOptions(o).Count(1).ObjectHeader(8304, 1, 1, 0, 0).Pins({}).Marker();
    b.OperatorFields({0.0f}, "D");
    b.Raw().u32(SIGNAL_ANALOG).f32(seconds);
    b.Marker().MenuList({}).MenuList({});
    return b.Bytes();
}

TEST_F(SchemaFileOperatorsTest, DelaysOfOldFilesBecomeScansOfTheLoopTime)
{
    struct Case
    {
        uint32_t loopTimeMs;
        float seconds;
        float scans;
    };
    // The scans are the seconds divided by the loop time, kept within 1 to 100. So 0.7 s at 100 ms
    // gives 7, 0.05 s would give half a scan and becomes 1, and 20 s would give 200 and becomes
    // 100. A loop time of 0, a negative delay and NaN all end at 1.
    const Case cases[] = {
        {100, 0.05f, 1.0f}, {100, 20.0f, 100.0f}, {100, 0.7f, 7.0f},
        {250, 1.0f, 4.0f},  {0, 5.0f, 1.0f},      {100, 0.0f, 1.0f},
        {100, -3.0f, 1.0f}, {10, 1e30f, 100.0f},  {100, std::nanf(""), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loopTimeMs << " ms, " << c.seconds << " s");
        CSchemaDoc doc;
        doc.LoadFromBytes(OldDelayFile(c.loopTimeMs, c.seconds));
        auto* delay = dynamic_cast<CDisplayDelay*>(doc.GetObjectAt(0));
        ASSERT_NE(delay, nullptr);
        EXPECT_EQ(delay->GetDelayMultiple(), c.scans);
        EXPECT_FALSE(delay->IsDigital());
    }
}

TEST_F(SchemaFileOperatorsTest, EveryBuiltOperatorSurvivesASaveAndLoad)
{
    // The delay, 8304, has to stay last: the check for its digital type after loading takes the
    // last object.
    const int codes[] = {8288, 8289, 8290, 8291, 8292, 8293, 8294, 8295, 8272,
                         8273, 8274, 8275, 8276, 8277, 8278, 8279, 8304};
    CSchemaDoc doc;
    int32_t x = 0;
    for (const int code : codes) {
        DisplayObjectCreateArgs args;
        // Two of the codes are created with 5 inputs, so the file has to carry the input count;
        // the others pass 0.
        args.inputs = (code == 8288 || code == 8273) ? 5 : 0;
        auto object = CreateDisplayObject(code, args);
        ASSERT_NE(object, nullptr) << code;
        // Taken before the object is moved into the document, which owns it from then on.
        auto* op = object->ToDisplayOperation();
        if (code == 8304)
            static_cast<CDisplayDelay*>(op)->SetPinSignalType(SIGNAL_DIGITAL);
        op->PlaceAt(CPoint{x, 100});
        op->SetName("op" + std::to_string(code));
        x += 150;
        doc.AddObject(std::move(object));
    }
    std::vector<uint8_t> first = doc.SaveToBytes();
    CSchemaDoc back;
    back.LoadFromBytes(first);
    ASSERT_EQ(back.GetObjectCount(), std::size(codes));
    for (size_t i = 0; i < std::size(codes); ++i) {
        const CDisplayObject* a = doc.GetObjectAt(i);
        const CDisplayObject* b = back.GetObjectAt(i);
        EXPECT_EQ(b->GetTypeId(), codes[i]);
        EXPECT_EQ(b->GetInputCount(), a->GetInputCount());
        // Pins are compared as well, so positions and not just counts have to survive the file.
        EXPECT_EQ(b->Pins(), a->Pins());
        EXPECT_EQ(b->AsDisplayOperation()->GetName(), a->AsDisplayOperation()->GetName());
    }
    EXPECT_TRUE(dynamic_cast<const CDisplayDelay*>(back.GetObjectAt(std::size(codes) - 1))->IsDigital());
    // Saving what was read gives the same bytes, but for the last-modified date the writer
    // stamps: header 45, marker 4, flag 4, version 2, five empty texts 10, creation date 4.
    std::vector<uint8_t> second = back.SaveToBytes();
    // Has to hold before the dates are blanked, since the same offset is used in both buffers.
    ASSERT_EQ(second.size(), first.size());
    // Comes to 69, so bytes 69 to 72 are set to zero in both buffers and every other byte has to
    // match.
    constexpr size_t kModifiedDateAt = 45 + 4 + 4 + 2 + 10 + 4;
    std::fill_n(first.begin() + kModifiedDateAt, 4, 0);
    std::fill_n(second.begin() + kModifiedDateAt, 4, 0);
    EXPECT_EQ(second, first);
}

TEST_F(SchemaFileOperatorsTest, GatesRefuseInputCountsOutsideTheirRange)
{
    // One value below and one above what a gate accepts; the round trip above loads the same type
    // with 5 inputs.
    for (const uint32_t inputs : {1u, 7u}) {
        SchemaFileBuilder b(212);
        b.Header().WithProperties({}).WithOptions({}).Count(1).ObjectHeader(8288, inputs, 1, 0, 0);
        b.Pins({}).Marker().Password("", false, false).OperatorFields({0.0f}, "G").Marker();
        b.MenuList({}).MenuList({});
        CSchemaDoc doc;
        // The count comes from the file, so it is refused while loading, with the archive's own
        // exception.
        EXPECT_THROW(doc.LoadFromBytes(b.Bytes()), CArchiveException) << inputs;
    }
}
} // namespace
