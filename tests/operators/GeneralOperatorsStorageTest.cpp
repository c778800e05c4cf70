/*
 * Pins down two byte forms of the general operators: the fields they store in a schema file and
 * the form their simulation blocks write. Create, Store and Load take an operator through the
 * archive, with Base building the fields that the types share and each test adding the type's own.
 * The tables pair a change to a new operator with the exact bytes it must give. Further tests read
 * older versions with obsolete bytes and check that fields cut short throw.
 */
#include "operators/BinaryConversionOperators.h"
#include "operators/DisplayADConvert.h"
#include "operators/DisplayCounter.h"
#include "operators/DisplayRampProfile.h"
#include "operators/DisplaySigSelect.h"
#include "operators/GeneralOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecGeneralBlocks.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Registers the types on each call, so the tests can run alone or in any order. The code must
// belong to an operator, since the result of the conversion is used without a check.
std::unique_ptr<CDisplayOperation> Create(int typeCode)
{
    RegisterAllOperators();
    DisplayObjectCreateArgs args;
    args.inputs = typeCode == CDisplaySigSelect::kTypeCode ? 3 : 0;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    // The object is released and taken over through its operator pointer, so exactly one
    // unique_ptr owns it at the end.
    std::unique_ptr<CDisplayOperation> op(object.release()->ToDisplayOperation());
    op->PlaceAt({0, 0});
    return op;
}

// The reference points into the operator and is valid only while op keeps it. A wrong type throws
// std::bad_cast and fails the test.
template <class T> T& As(const std::unique_ptr<CDisplayOperation>& op)
{
    return dynamic_cast<T&>(*op);
}

// Serialize works in both directions: an archive made empty collects bytes, and one made from
// bytes, as in Load, is read.
std::vector<uint8_t> Store(CDisplayOperation& op)
{
    CArchive ar;
    ar.SetObjectSchema(212);
    op.Serialize(ar);
    return ar.TakeBuffer();
}

// Reads the fields into a fresh operator of the same type; throws what the reader throws.
std::unique_ptr<CDisplayOperation> Load(int typeCode, const std::vector<uint8_t>& bytes, uint32_t version)
{
    auto op = Create(typeCode);
    CArchive ar(bytes);
    ar.SetObjectSchema(version);
    op->Serialize(ar);
    // Bytes left over mean that the reader took fewer fields than were written, which values alone
    // might not show.
    EXPECT_TRUE(ar.AtEnd()) << typeCode << " at version " << version;
    return op;
}

// The base fields of an operator: initial values, name and, from version 197, the flipped word.
ByteBuilder Base(const std::vector<float>& initial, const std::string& name, uint32_t version = 212)
{
    // The number of initial values must equal the operator's outputs, because no count is stored.
    // At version 196 the name is the last common field.
    ByteBuilder b;
    for (float f : initial)
        b.f32(f);
    b.counted32(name);
    if (version >= 197)
        b.u32(0);
    return b;
}

// Eight initial values for the types with eight outputs, zero except for the first.
std::vector<float> Bits(float first)
{
    std::vector<float> v(8, 0.0f);
    v[0] = first;
    return v;
}

TEST(GeneralOperatorsStorage, GoldenFieldsAndRoundTrip)
{
    // Built ahead of the table because its eleven points need a loop. The two initial values match
    // the two outputs.
    ByteBuilder ramp = Base({0.5f, 1.0f}, "profile");
    for (int i = 0; i <= 10; ++i)
        ramp.f32(static_cast<float>(i) * 2.0f).f32(100.0f - static_cast<float>(i));
    // Each row has a type code, a change made to a new operator and the bytes expected afterwards.
    const struct
    {
        int code;
        std::function<void(CDisplayOperation&)> set;
        std::vector<uint8_t> bytes;
    } table[] = {
        {8314, [](CDisplayOperation& op) { op.SetName("ab"); }, Base({0.0f}, "ab").bytes()},
        {8311, [](CDisplayOperation&) {}, Base({0.0f}, "").bytes()},
        {8305, [](CDisplayOperation&) {}, Base(std::vector<float>(8, 0.0f), "").bytes()},
        {8306, [](CDisplayOperation&) {}, Base({0.0f}, "").bytes()},
        {8316, [](CDisplayOperation& op) { op.InitialValues()[0] = 1.0f; }, Base({1.0f}, "").bytes()},
        {8315, [](CDisplayOperation&) {}, Base({0.0f}, "").bytes()},
        {8309, [](CDisplayOperation&) {}, Base({0.0f}, "").bytes()},
        {8310, [](CDisplayOperation& op) { dynamic_cast<CDisplayADConvert&>(op).SetLimit(0.25f); },
         Base({0.0f}, "").f32(0.25f).bytes()},
        {8312,
         [](CDisplayOperation& op) {
             op.InitialValues()[0] = 1.0f;
             dynamic_cast<CDisplayDecimalToBinary&>(op).ApplyRange(-4.0, 12.0);
         },
         Base(Bits(1.0f), "").f32(-4.0f).f32(12.0f).bytes()},
        {8313, [](CDisplayOperation& op) { dynamic_cast<CDisplayBinaryToDecimal&>(op).ApplyRange(1.0, 2.0); },
         Base({0.0f}, "").f32(1.0f).f32(2.0f).bytes()},
        {8320, [](CDisplayOperation& op) { dynamic_cast<CDisplayCounter&>(op).ApplyLimits(7.0, 99.0); },
         Base(Bits(0.0f), "").u32(7).u32(99).bytes()},
        {8308, [](CDisplayOperation& op) { dynamic_cast<CDisplaySigSelect&>(op).SetSelectHigh(false); },
         Base({0.0f}, "").u32(0).bytes()},
        {8307,
         [](CDisplayOperation& op) {
             op.SetName("profile");
             // InitialValues gives access to the stored values themselves, so the assignment
             // replaces both at once.
             op.InitialValues() = {0.5f, 1.0f};
             CDisplayRampProfile::Points points;
             for (size_t i = 0; i < points.size(); ++i)
                 points[i] = {static_cast<float>(i) * 2.0f, 100.0f - static_cast<float>(i)};
             dynamic_cast<CDisplayRampProfile&>(op).SetPoints(points);
         },
         ramp.bytes()},
    };
    // Checks writing and reading separately: the changed operator must give the expected bytes,
    // and those bytes, once loaded, must give the same bytes and the same listing. An error made
    // alike in writer and reader would still miss the fixed bytes.
    for (const auto& c : table) {
        SCOPED_TRACE(c.code);
        auto op = Create(c.code);
        c.set(*op);
        EXPECT_EQ(Store(*op), c.bytes);
        auto back = Load(c.code, c.bytes, 212);
        EXPECT_EQ(Store(*back), c.bytes);
        EXPECT_EQ(back->GetPropertyListing(), op->GetPropertyListing());
    }
}

TEST(GeneralOperatorsStorage, OlderFilesCarryObsoleteBytesOnlyWhereTheyWere)
{
    // Version 197: decimal to binary and the counter skip four bytes ahead of their own fields;
    // binary to decimal has none. Version 196 has no flipped word either.
    for (const uint32_t v : {196u, 197u}) {
        SCOPED_TRACE(v);
        // The obsolete word is not zero, so a reader that used it would give a wrong minimum and
        // take -1 for the maximum.
        auto d2b = Load(8312, Base(Bits(0.0f), "d", v).u32(0xDEADBEEF).f32(-1.0f).f32(1.0f).bytes(), v);
        EXPECT_EQ(As<CDisplayDecimalToBinary>(d2b).GetMinimum(), -1.0f);
        EXPECT_EQ(As<CDisplayDecimalToBinary>(d2b).GetMaximum(), 1.0f);
        // No filler here: a reader that skipped four bytes would start at the maximum and then run
        // out of data.
        auto b2d = Load(8313, Base({0.0f}, "b", v).f32(-2.0f).f32(2.0f).bytes(), v);
        EXPECT_EQ(As<CDisplayBinaryToDecimal>(b2d).GetMinimum(), -2.0f);
        EXPECT_EQ(As<CDisplayBinaryToDecimal>(b2d).GetMaximum(), 2.0f);
        // Each limit is the low byte of its 32-bit integer.
        auto counter =
            Load(8320, Base(Bits(0.0f), "c", v).u32(0xFFFFFFFF).u32(0x0105).u32(0xAB09).bytes(), v);
        // 0x0105 ends in the byte 05 and 0xAB09 in 09, so the limits are 5 and 9. The word of all
        // ones before them is skipped.
        EXPECT_EQ(As<CDisplayCounter>(counter).GetMinimum(), 5);
        EXPECT_EQ(As<CDisplayCounter>(counter).GetMaximum(), 9);
    }
    // A non-zero select word of any value reads as high.
    auto select = Load(8308, Base({0.0f}, "").u32(7).bytes(), 212);
    EXPECT_TRUE(As<CDisplaySigSelect>(select).GetSelectHigh());
}

TEST(GeneralOperatorsStorage, FieldsCutShortAreRefused)
{
    // These are the types with fields of their own after the common ones.
    for (const int code : {8310, 8312, 8313, 8320, 8308, 8307}) {
        auto op = Create(code);
        std::vector<uint8_t> bytes = Store(*op);
        // One byte less leaves the last 32-bit field with three bytes, so the error must come from
        // the type's own reader and not from the common part.
        bytes.pop_back();
        auto fresh = Create(code);
        CArchive ar(bytes);
        ar.SetObjectSchema(212);
        EXPECT_THROW(fresh->Serialize(ar), CArchiveException) << code;
    }
}

// The bytes a block writes for itself, which differ from the fields its operator stores in a
// schema file.
std::vector<uint8_t> BlockForm(const CExecBlock& block)
{
    CArchive ar;
    block.Write(ar, 212, 30000);
    return ar.TakeBuffer();
}

TEST(GeneralOperatorsStorage, SimulationBlocksTakeTheOperatorsFields)
{
    // A/D conversion: a high/low alarm with -Z, +Z and no delay, initial value 0; Z = 0 is valid.
    for (const float z : {0.0f, 2.5f}) {
        auto ad = Create(8310);
        As<CDisplayADConvert>(ad).SetLimit(z);
        // Set to 1 so that the zeros expected below show that the operator's value is not passed
        // on.
        ad->InitialValues()[0] = 1.0f;
        std::unique_ptr<CExecBlock> block = ad->CreateSimObject();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(ad->GetExecBlock(), block.get());
        EXPECT_EQ(block->GetTypeCode(), ExecType::kHighLowAlarm);
        // The comparison is by bytes, so for z = 0 the lower limit must be negative zero, whose
        // sign bit differs from that of 0.0f.
        EXPECT_EQ(BlockForm(*block), ByteBuilder().f32(0.0f).f32(0.0f).f32(-z).f32(z).bytes()) << z;
    }
    // D/A conversion: type 0, and no initial value of the operator's.
    auto da = Create(8311);
    da->InitialValues()[0] = 4.0f;
    auto daBlock = da->CreateSimObject();
    ASSERT_NE(daBlock, nullptr);
    EXPECT_EQ(daBlock->GetTypeCode(), ExecType::kDAConvert);
    EXPECT_EQ(daBlock->GetInitialValue(0), 0.0f);

    // The last column is the block's form. The counter's limits take 16 bits each here but 32 in
    // the schema file, and so does the select word of 8308.
    const struct
    {
        int code;
        std::function<void(CDisplayOperation&)> set;
        std::vector<uint8_t> form;
    } cases[] = {
        {8314, [](CDisplayOperation& op) { op.InitialValues()[0] = 3.0f; }, ByteBuilder().f32(3.0f).bytes()},
        {8305,
         [](CDisplayOperation& op) {
             op.InitialValues()[0] = 2.0f;
             // The seventh value is set but expected as 0: the block takes only the first output's
             // initial value.
             op.InitialValues()[6] = 5.0f;
         },
         ByteBuilder().f32(2).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).bytes()},
        {8312,
         [](CDisplayOperation& op) {
             op.InitialValues()[0] = 1.0f;
             op.InitialValues()[3] = 1.0f; // only the first output's initial value is given
             dynamic_cast<CDisplayDecimalToBinary&>(op).ApplyRange(-4.0, 12.0);
         },
         ByteBuilder().f32(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(-4).f32(12).bytes()},
        {8313, [](CDisplayOperation& op) { dynamic_cast<CDisplayBinaryToDecimal&>(op).ApplyRange(1.0, 2.0); },
         ByteBuilder().f32(0).f32(1).f32(2).bytes()},
        {8320, [](CDisplayOperation& op) { dynamic_cast<CDisplayCounter&>(op).ApplyLimits(7.0, 99.0); },
         ByteBuilder().f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).u16(7).u16(99).bytes()},
        {8308, [](CDisplayOperation& op) { dynamic_cast<CDisplaySigSelect&>(op).SetSelectHigh(false); },
         ByteBuilder().f32(0).u16(0).bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto op = Create(c.code);
        c.set(*op);
        auto block = op->CreateSimObject();
        ASSERT_NE(block, nullptr);
        // The block must have as many inputs as the operator it was made from.
        EXPECT_EQ(block->GetInputCount(), static_cast<uint32_t>(op->GetInputCount()));
        EXPECT_EQ(BlockForm(*block), c.form);
    }

    // Here both initial values reach the block. The points are left at their defaults, where time
    // and value both run from 0 to 100 in steps of 10.
    auto ramp = Create(8307);
    ramp->InitialValues() = {2.0f, 1.0f};
    auto rampBlock = ramp->CreateSimObject();
    ByteBuilder form;
    form.f32(2.0f).f32(1.0f);
    for (int i = 0; i <= 10; ++i)
        form.f32(10.0f * static_cast<float>(i)).f32(10.0f * static_cast<float>(i));
    EXPECT_EQ(BlockForm(*rampBlock), form.bytes());
}
} // namespace
