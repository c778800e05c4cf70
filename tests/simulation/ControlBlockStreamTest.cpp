/*
 * Pins the stored byte layout of four control blocks by comparing what Write produces with byte
 * sequences built by hand. Those bytes then go through a fresh factory block's Read and out
 * through Write again, so the two directions are held to the same layout. Three of the blocks keep
 * one layout at the tested controller versions, while the setpoint block gains a field depending
 * on the version. The last test feeds Read streams that end too early and expects an archive
 * exception.
 */
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecLeadLag.h"
#include "simulation/ExecPIDControl.h"
#include "simulation/ExecPIDwExternalFeedback.h"
#include "simulation/ExecSetpointTrack.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Stays fixed for each write, so differences between written streams come from the controller
// version alone.
constexpr uint16_t kProducer = 212;

std::vector<uint8_t> Written(const CExecBlock& block, uint16_t controllerVersion)
{
    CArchive ar;
    block.Write(ar, kProducer, controllerVersion);
    return ar.TakeBuffer();
}

// Reads bytes into a fresh block of the type made by the registered factory, as the image reader
// does, and checks that every byte was taken.
std::unique_ptr<CExecBlock> ReadBack(uint16_t typeCode, const std::vector<uint8_t>& bytes, uint16_t producer,
                                     uint16_t controllerVersion)
{
    CExecBlockFactory factory;
    RegisterAllExecBlocks(factory);
    auto block = factory.Create(typeCode, 0);
    CArchive ar(bytes);
    block->Read(ar, producer, controllerVersion);
    // A failure here is recorded without ending the test, so the caller still gets the block and
    // its own comparison still runs.
    EXPECT_TRUE(ar.AtEnd());
    return block;
}

// The float settings all differ from each other, so two of them swapped in the stream would change
// the bytes.
std::unique_ptr<CExecPIDControl> MakePid()
{
    auto block = std::make_unique<CExecPIDControl>();
    CExecPIDControl& pid = *block;
    pid.SetName("TIC-101");
    CExecPIDControl::Settings s;
    s.directActing = true;
    s.bumpless = false;
    s.derivOnMeasure = true;
    s.useAlphanumerics = false;
    s.outMin = -5.0f;
    s.outMax = 95.5f;
    s.manualIncrement = 2.5f;
    s.manualResetTime = 0.75f;
    s.alpha = 0.125f;
    s.digits = 3;
    pid.SetSettings(s);
    pid.SetInitialValue(12.0f, 0);
    pid.SetInitialValue(1.0f, 1);
    return block;
}

TEST(ControlBlockStreams, PidGoldenBytesAtEveryControllerVersion)
{
    const auto pidBlock = MakePid();
    const CExecPIDControl& pid = *pidBlock;
    const auto expected = ByteBuilder()
                              .f32(12.0f)
                              .f32(1.0f)
                              .counted16("TIC-101")
                              .u16(1)
                              .u16(0)
                              .u16(1)
                              .f32(-5.0f)
                              .f32(95.5f)
                              .f32(2.5f)
                              .f32(0.75f) // the manual reset time comes before alpha
                              .f32(0.125f)
                              .u16(0)
                              .u16(3)
                              .bytes();
    // 114 and 115 lie on either side of the step where the setpoint block's layout changes; the
    // PID layout must not change there.
    for (uint16_t version : {114, 115, 30000}) {
        EXPECT_EQ(Written(pid, version), expected) << version;
        auto back = ReadBack(ExecType::kPIDControl, expected, 0, version);
        EXPECT_EQ(Written(*back, version), expected);
        EXPECT_EQ(back->GetOutputValue(1), 1.0f); // the read initial value is also the output
    }
}

TEST(ControlBlockStreams, ExternalFeedbackAndLeadLagGoldenBytes)
{
    CExecPIDwExternalFeedback external;
    external.SetDirectActing(false);
    external.SetDerivOnMeasure(true);
    external.SetRange(1.0f, 99.0f);
    external.SetAlpha(0.2f);
    external.SetInitialValue(7.0f, 0);
    // One initial value leads this stream, where the PID block stores two, and no name follows it.
    const auto externalBytes = ByteBuilder().f32(7.0f).u16(0).u16(1).f32(1.0f).f32(99.0f).f32(0.2f).bytes();

    CExecLeadLag leadLag;
    leadLag.SetRange(-10.0f, 10.0f);
    leadLag.SetInitialValue(3.0f, 0);
    const auto leadLagBytes = ByteBuilder().f32(3.0f).f32(-10.0f).f32(10.0f).bytes();

    for (uint16_t version : {114, 115, 30000}) {
        EXPECT_EQ(Written(external, version), externalBytes);
        EXPECT_EQ(Written(*ReadBack(ExecType::kPIDwExternalFeedback, externalBytes, 0, version), version),
                  externalBytes);
        EXPECT_EQ(Written(leadLag, version), leadLagBytes);
        EXPECT_EQ(Written(*ReadBack(ExecType::kLeadLag, leadLagBytes, 0, version), version), leadLagBytes);
    }
}

// With producer 0 the controller version decides on reading: 114 has no level, 115 has one. A
// non-zero producer decides by itself: 189 with controller 30000 has none, 190 with controller 100
// has one.
TEST(ControlBlockStreams, SetpointAccessLevelFollowsControllerAndProducerVersions)
{
    CExecSetpointTrack track;
    track.SetName("SP1");
    track.SetAccessLevel(2);
    track.SetIncrement(0.5f);
    track.SetRange(0.0f, 10.0f);
    track.SetDigits(4);
    track.SetInitialValue(6.0f, 0);
    const auto full =
        ByteBuilder().f32(6.0f).counted16("SP1").u16(2).f32(0.5f).f32(0.0f).f32(10.0f).u16(4).bytes();
    const auto old = ByteBuilder().f32(6.0f).counted16("SP1").f32(0.5f).f32(0.0f).f32(10.0f).u16(4).bytes();
    // Writing goes by the controller version: the level is left out at 114 although the producer
    // passed, 212, is above 190.
    EXPECT_EQ(Written(track, 114), old);
    EXPECT_EQ(Written(track, 115), full);
    EXPECT_EQ(Written(track, 30000), full);

    struct Case
    {
        uint16_t producer, controller;
        bool hasLevel;
    } cases[] = {{0, 114, false},     {0, 115, true},   {0, 30000, true},
                 {189, 30000, false}, {190, 100, true}, {1, 30000, false}};
    for (const Case& c : cases) {
        // Reading a level that is not there, or missing one that is, would shift the increment,
        // range and digits by two bytes.
        auto back = ReadBack(ExecType::kSetpointTrack, c.hasLevel ? full : old, c.producer, c.controller);
        auto* entry = back->AsSetMenuEntry();
        ASSERT_NE(entry, nullptr);
        // A stream without the level leaves it at 1, which differs from the stored 2, so the two
        // outcomes can be told apart.
        EXPECT_EQ(entry->GetConstantAccessLevel(), c.hasLevel ? 2 : 1) << c.producer << "/" << c.controller;
        EXPECT_EQ(*entry->GetConstantName(), "SP1");
        EXPECT_EQ(entry->GetConstantDigits(), 4);
        EXPECT_EQ(entry->GetConstantValue(), 6.0f);
    }
}

TEST(ControlBlockStreams, TruncatedStreamsThrow)
{
    const auto bytes = Written(*MakePid(), 30000);
    // The cuts fall inside the first float, one byte past the two leading floats where the name
    // begins, and one byte before the end.
    for (size_t cut : {size_t{3}, size_t{9}, bytes.size() - 1}) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        CExecPIDControl pid;
        CArchive ar(part);
        EXPECT_THROW(pid.Read(ar, 0, 30000), CArchiveException) << cut;
    }
    // A name longer than what follows it.
    const auto lying = ByteBuilder().f32(0.0f).u16(500).raw("abc").bytes();
    CExecSetpointTrack track;
    CArchive ar(lying);
    EXPECT_THROW(track.Read(ar, 0, 30000), CArchiveException);
}

} // namespace
