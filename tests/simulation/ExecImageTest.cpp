/*
 * Pins down the binary image of a compiled schema byte by byte, and how reading copes with older
 * controllers and damaged data. Small schemas are built in code and their expected bytes laid out
 * by hand, so writing is checked on its own before round trips combine it with reading. Read
 * returns the schema together with the error cause, which lets a test look at what had been built
 * when reading stopped. The controller version goes into the schema before reading, because it
 * decides which fields the bytes hold. The damage tests cut, patch or randomly overwrite good
 * images.
 */
#include "simulation/ExecImage.h"
#include "platform/Archive.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecHardware.h"
#include "simulation/ExecHardwareDisplays.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ByteBuilder.h"
#include "support/ExecImageLayout.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace exec_image;

namespace {
// Each optional field's first version and the one below it.
const uint16_t kVersions[] = {103, 104, 109, 110, 149, 150, 179, 180, 30000};

// Built on the first call and shared from then on; a local static is initialised once even when
// several threads arrive together.
CExecBlockFactory& Factory()
{
    // Registration needs an existing factory, so it runs in the constructor body, after the member
    // has been constructed. The test blocks go into the same factory, as the images of MenuSchema
    // contain them and have to be read back.
    struct Registered
    {
        Registered()
        {
            RegisterAllExecBlocks(factory);
            RegisterExecTestBlocks(factory);
        }
        CExecBlockFactory factory;
    };
    static Registered registered;
    return registered.factory;
}

// Feeds an output of one block into an input of another. The link is the address of the output
// cell, so the source block has to live as long as the link is in use; here both blocks end up in
// the same schema.
void Link(CExecBlock& to, uint32_t input, CExecBlock& from, uint32_t output = 0)
{
    to.ConnectInput(from.GetOutputCell(output), input);
}

// Two wire cells, then: addition (inputs unconnected), multiplication of the sum by itself,
// absolute value of the product.
std::unique_ptr<CExecSchema> ArithmeticChain(uint16_t version)
{
    // The 5 cells are the two wire cells plus one output for each of the three blocks. With less
    // room the last AddBlock would be refused.
    auto s = std::make_unique<CExecSchema>(5, 3);
    auto* add = new CExecAddition(2);
    auto* mul = new CExecMultiplication(2);
    auto* abs = new CExecAbsoluteValue;
    add->SetInitialValue(1.5f, 0);
    mul->SetInitialValue(-2.0f, 0);
    abs->SetInitialValue(0.25f, 0);
    Link(*mul, 0, *add);
    Link(*mul, 1, *add);
    Link(*abs, 0, *mul);
    s->AddCell(nullptr);
    s->AddCell(nullptr);
    // The blocks go in from last to first, so the order expected in the image, addition,
    // multiplication, absolute value, has to come from OrderBlocks following the links. Ownership
    // passes to the schema here.
    s->AddBlock(std::unique_ptr<CExecBlock>(abs));
    s->AddBlock(std::unique_ptr<CExecBlock>(mul));
    s->AddBlock(std::unique_ptr<CExecBlock>(add));
    s->OrderBlocks();
    SetOptions(*s, version);
    return s;
}

// NOT (input unconnected); AND of 3 with inputs 0 and 2 from the NOT; RS flip-flop reset by the
// AND and set by the NOT.
std::unique_ptr<CExecSchema> LogicChain(uint16_t version)
{
    // There are no wire cells here, so 3 cells cover the three outputs exactly and the cell count
    // survives a round trip unchanged.
    auto s = std::make_unique<CExecSchema>(3, 3);
    auto* notGate = new CExecNOTGate;
    auto* andGate = new CExecANDGate(3);
    auto* rs = new CExecRSFlipFlop;
    rs->SetInitialValue(1.0f, 0);
    Link(*andGate, 0, *notGate);
    // Input 1 stays unconnected between two connected ones, which the image has to record as a
    // single word in the middle of the AND's links.
    Link(*andGate, 2, *notGate);
    Link(*rs, 0, *andGate);
    Link(*rs, 1, *notGate);
    s->AddBlock(std::unique_ptr<CExecBlock>(rs));
    s->AddBlock(std::unique_ptr<CExecBlock>(andGate));
    s->AddBlock(std::unique_ptr<CExecBlock>(notGate));
    s->OrderBlocks();
    SetOptions(*s, version);
    return s;
}

// The layout is the head with block and cell counts, a type code and input count per block, the
// stored values, the links, the options, the two menu counts and the passwords. The cell count is
// a parameter because a schema read back has 3 cells where the one built in code has 5.
std::vector<uint8_t> ExpectedArithmetic(uint16_t v, uint16_t cells = 5)
{
    ByteBuilder b = Head(v, 3, cells);
    b.u16(4176).u16(2).u16(4178).u16(2).u16(4184).u16(1);
    b.f32(1.5f).f32(-2.0f).f32(0.25f);
    // A link takes two words, block index and output index. An unconnected input is one word equal
    // to the block count, here 3, which cannot be mistaken for one of the block indexes 0 to 2.
    b.u16(3).u16(3);               // addition: both unconnected
    b.u16(0).u16(0).u16(0).u16(0); // multiplication: twice the sum
    b.u16(1).u16(0);               // absolute value: the product
    Options(b, v);
    b.u16(0).u16(0); // no SET or A/M entries
    Passwords(b, v);
    return b.bytes();
}

// The links use the sorted positions NOT 0, AND 1 and RS 2. The RS therefore stores 1, 0 for its
// reset input and 0, 0 for its set input.
std::vector<uint8_t> ExpectedLogic(uint16_t v)
{
    ByteBuilder b = Head(v, 3, 3);
    b.u16(4196).u16(1).u16(4192).u16(3).u16(4199).u16(2);
    b.f32(0.0f).f32(0.0f).f32(1.0f);
    b.u16(3);                             // NOT: unconnected
    b.u16(0).u16(0).u16(3).u16(0).u16(0); // AND: NOT, unconnected, NOT
    b.u16(1).u16(0).u16(0).u16(0);        // RS: reset by AND, set by NOT
    Options(b, v);
    b.u16(0).u16(0);
    Passwords(b, v);
    return b.bytes();
}

// Reads bytes into a fresh compiled schema for version v; the error cause, or none.
std::pair<std::unique_ptr<CExecSchema>, CArchiveException::Cause> Read(const std::vector<uint8_t>& bytes,
                                                                       uint16_t v)
{
    auto s = std::make_unique<CExecSchema>(0, 0);
    // Has to come before ReadExecSchema: the version decides which optional fields are expected,
    // and a wrong one would shift the reading of what follows.
    s->Image().controllerVersion = v;
    CArchive ar(bytes);
    try {
        ReadExecSchema(ar, *s, Factory());
    } catch (const CArchiveException& e) {
        // The schema is returned on failure too, holding what was read before the error. The test
        // that cuts inside the links depends on this.
        return {std::move(s), e.m_cause};
    }
    return {std::move(s), CArchiveException::none};
}

// A schema with the two test menu entries, a delay and a multi-output link, for round trips.
std::unique_ptr<CExecSchema> MenuSchema(uint16_t v)
{
    // Six cells give the A/M block two outputs, the second of which feeds the addition, and each
    // of the other four blocks one.
    auto s = std::make_unique<CExecSchema>(6, 5);
    auto* k = new CTestConstantBlock;
    auto* am = new CTestAMBlock;
    auto* d = new CExecDelay(4);
    auto* add = new CExecAddition(3);
    auto* k2 = new CTestConstantBlock;
    k->m_name = "SETPT";
    k->m_accessLevel = 1;
    k->SetInitialValue(12.5f, 0);
    k2->m_accessLevel = 2;
    am->SetInitialValue(1.0f, 0);
    am->SetInitialValue(33.0f, 1);
    Link(*am, 0, *k);
    Link(*add, 0, *am, 1);
    Link(*add, 2, *d);
    // Closes a loop from the addition through the delay and back. OrderBlocks can break this loop
    // because a delay lies on it.
    Link(*d, 0, *add);
    for (CExecBlock* b : std::initializer_list<CExecBlock*>{add, d, am, k, k2})
        s->AddBlock(std::unique_ptr<CExecBlock>(b));
    s->OrderBlocks();
    s->SetConstantListSize(2);
    // The menu lists k2 before k, although k is added to the schema first. A round trip that put
    // the entries in block order would be noticed, as SETPT has to come back at index 1.
    s->SetConstantEntry(k2, 0);
    s->SetConstantEntry(k, 1);
    s->SetAMListSize(1);
    s->SetAMEntry(am, 0);
    SetOptions(*s, v);
    return s;
}
} // namespace

// Compares with bytes laid out by hand, so a mistake made alike in writing and reading, which a
// round trip would miss, shows up here.
TEST(ExecImageGolden, ChainsAtEveryVersionCondition)
{
    for (const uint16_t v : kVersions) {
        EXPECT_EQ(WriteImage(*ArithmeticChain(v)), ExpectedArithmetic(v)) << "arithmetic, version " << v;
        EXPECT_EQ(WriteImage(*LogicChain(v)), ExpectedLogic(v)) << "logic, version " << v;
    }
}

TEST(ExecImageGolden, ReadBackWritesTheSameBytes)
{
    // A compiled schema read from an image holds the cells of its blocks only (the wire cells of
    // the processed schema are not in the image), so its own image counts those: 3 here, not 5.
    for (const uint16_t v : kVersions) {
        // Each pair is an image and what it becomes once read and written again. The logic chain
        // stays as it is, the arithmetic chain drops from 5 cells to 3, and an image already at 3
        // does not change any more.
        const std::pair<std::vector<uint8_t>, std::vector<uint8_t>> cases[] = {
            {ExpectedLogic(v), ExpectedLogic(v)},
            {ExpectedArithmetic(v), ExpectedArithmetic(v, 3)},
            {ExpectedArithmetic(v, 3), ExpectedArithmetic(v, 3)},
        };
        for (const auto& [image, rewritten] : cases) {
            auto [s, cause] = Read(image, v);
            ASSERT_EQ(cause, CArchiveException::none) << v;
            EXPECT_EQ(WriteImage(*s), rewritten) << v;
            // Reading leaves the schema stopped; starting it is up to Start or the first Step.
            EXPECT_FALSE(s->IsStarted());
        }
    }
}

TEST(ExecImageRead, ReadBackSchemaComputesLikeTheOriginal)
{
    auto [s, cause] = Read(ExpectedArithmetic(30000), 30000);
    ASSERT_EQ(cause, CArchiveException::none);
    ASSERT_EQ(s->GetBlockCount(), 3u);
    s->Start(); // add = 0, mul = 0 * 0, abs = 0
    CExecBlock* add = s->GetBlock(0);
    // Unconnected inputs count as 0, so starting replaces the stored initial value 1.5 with 0 + 0.
    EXPECT_EQ(add->GetOutputValue(0), 0.0f);
    EXPECT_EQ(s->GetBlock(1)->GetInputLink(0), add->GetOutputCell(0));
    EXPECT_EQ(s->GetBlock(1)->GetInputLink(1), add->GetOutputCell(0));
    EXPECT_EQ(s->GetBlock(2)->GetInputLink(0), s->GetBlock(1)->GetOutputCell(0));
    EXPECT_EQ(s->GetBlock(0)->GetInputLink(1), nullptr);
    // The cell count 5 in the image becomes the capacity, while 3 cells are in use, one per block
    // output.
    EXPECT_EQ(s->GetCellCount(), 3u);
    EXPECT_EQ(s->GetCellCapacity(), 5u);
}

TEST(ExecImageRead, OptionalFieldsTakeTheirDefaults)
{
    // The values expected at each version. The activation time is stored from 104, the A/M repeat
    // times and the engineering password from 110, the station data from 150 and the communication
    // password from 180. At 149, for example, the repeat delay is the stored 700, while the
    // station type falls back to none.
    struct Case
    {
        uint16_t v;
        uint32_t activation, amDelay, amRepeat;
        bool station, engineering, comm;
    } cases[] = {
        {103, 100, 600, 150, false, false, false},  {104, 1500, 600, 150, false, false, false},
        {109, 1500, 600, 150, false, false, false}, {110, 1500, 700, 160, false, true, false},
        {149, 1500, 700, 160, false, true, false},  {150, 1500, 700, 160, true, true, false},
        {179, 1500, 700, 160, true, true, false},   {180, 1500, 700, 160, true, true, true},
        {30000, 1500, 700, 160, true, true, true},
    };
    for (const auto& c : cases) {
        auto [s, cause] = Read(ExpectedLogic(c.v), c.v);
        ASSERT_EQ(cause, CArchiveException::none) << c.v;
        const ControllerImage& im = s->Image();
        EXPECT_EQ(im.loopTimeMs, 250u);
        EXPECT_EQ(im.setActivationMs, c.activation) << c.v;
        EXPECT_EQ(im.amRepeatDelayMs, c.amDelay) << c.v;
        EXPECT_EQ(im.amRepeatMs, c.amRepeat) << c.v;
        EXPECT_EQ(im.displayUpdateMs, 300u);
        EXPECT_EQ(im.showAMState, 1);
        EXPECT_EQ(im.textBrightness, 12);
        EXPECT_EQ(s->GetStationType(0), c.station ? kStationTypeSlave : kStationTypeNone) << c.v;
        EXPECT_EQ(s->GetStationId(1), c.station ? 9 : kStationIdNone) << c.v;
        EXPECT_EQ(s->IsRS485Present(), c.station) << c.v;
        EXPECT_EQ(s->GetEngineeringPassword().has_value(), c.engineering) << c.v;
        EXPECT_EQ(s->GetCommPasswordRecord().has_value(), c.comm) << c.v;
    }

    auto low = LogicChain(30000);
    // An activation time below 100 ms does not survive the round trip: 50 comes back as 100, which
    // is also the default when the field is absent.
    low->Image().setActivationMs = 50;
    auto [back, cause] = Read(WriteImage(*low), 30000);
    ASSERT_EQ(cause, CArchiveException::none);
    EXPECT_EQ(back->Image().setActivationMs, 100u);
}

TEST(ExecImageRead, PasswordsAndMenuEntriesRoundTrip)
{
    for (const uint16_t v : kVersions) {
        auto original = MenuSchema(v);
        const auto bytes = WriteImage(*original);
        auto [s, cause] = Read(bytes, v);
        ASSERT_EQ(cause, CArchiveException::none) << v;
        EXPECT_EQ(WriteImage(*s), bytes) << v;
        ASSERT_EQ(s->GetConstantCount(), 2u);
        // The two constants have access levels 2 and 1, and one of them counts as an operator
        // constant. The count is available straight after reading.
        EXPECT_EQ(s->GetOperatorConstantCount(), 1u);
        EXPECT_EQ(*s->GetConstantName(1), "SETPT");
        EXPECT_EQ(s->GetConstantValue(1), 12.5f);
        ASSERT_EQ(s->GetAMCount(), 1u);
        // The A/M block's initial values 1 and 33 come back as manual mode and the value 33.
        EXPECT_EQ(s->GetAMMode(0), kAMModeManual);
        EXPECT_EQ(s->GetAMValue(0), 33.0f);
        // Below the version that stores it the optional is empty, and dereferencing it would be
        // undefined behaviour.
        if (v >= 180) {
            EXPECT_EQ(*s->GetCommPasswordRecord(), "\x85pw");
        }
        if (v >= 110) {
            EXPECT_EQ(*s->GetEngineeringPassword(), "4711");
        }
    }

    // No password is a text of length 0.
    auto none = LogicChain(30000);
    none->SetEngineeringPassword(std::nullopt);
    none->SetCommPasswordRecord(std::nullopt);
    const auto bytes = WriteImage(*none);
    // Guards the step back by 4 from the end. Those 4 bytes are the two password lengths, one zero
    // word each.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
    auto [back, cause] = Read(bytes, 30000);
    EXPECT_EQ(cause, CArchiveException::none);
    EXPECT_FALSE(back->GetEngineeringPassword());
}

TEST(ExecImageRead, UnfilledMenuEntryIsLeftOutOfTheImage)
{
    auto s = MenuSchema(30000);
    // Fetched before the resize, because resizing empties the list. The constant goes back in at
    // index 1 while 0 and 2 stay unfilled, so the image keeps a single entry, which moves to index
    // 0.
    CExecBlock* constant = s->GetConstantEntry(1);
    s->SetConstantListSize(3);
    s->SetConstantEntry(constant, 1);
    auto [back, cause] = Read(WriteImage(*s), 30000);
    ASSERT_EQ(cause, CArchiveException::none);
    ASSERT_EQ(back->GetConstantCount(), 1u);
    EXPECT_EQ(*back->GetConstantName(0), "SETPT");
}

TEST(ExecImageDamaged, EveryTruncationIsRefused)
{
    for (const uint16_t v : kVersions) {
        const auto full = WriteImage(*MenuSchema(v));
        // Runs from the empty buffer up to one byte short of the whole image, so a reader that
        // tolerated a missing tail would fail at the highest n.
        for (size_t n = 0; n < full.size(); ++n) {
            const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            CExecSchema s(0, 0);
            s.Image().controllerVersion = v;
            EXPECT_FALSE(s.LoadFromBuffer(cut, Factory())) << "version " << v << ", " << n << " bytes";
        }
    }
}

TEST(ExecImageDamaged, RandomlyDamagedImagesNeverCrash)
{
    // Whatever a damaged image holds, reading ends in success or a format error, and a compiled
    // schema that was read can be started and scanned without reading through a bad link.
    CManualClockSource clock{1000};
    // Declared after the clock so that it is destroyed first, while the source it was given still
    // exists.
    CScopedClockSource scoped{clock};
    // With a fixed seed the damage is the same on every run, so a failing round can be repeated.
    std::mt19937 rng(99);
    const auto good = WriteImage(*MenuSchema(30000));
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        // Between one and four bytes are overwritten; a remainder of 3 means four. A new byte may
        // equal the old one, so a round can also leave the image as it was.
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f)
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        auto [s, cause] = Read(bytes, 30000);
        if (cause != CArchiveException::none) {
            ++refused;
            continue;
        }
        // The stored loop time may itself be damaged. Setting it to 0 leaves the scan no long
        // interval to wait for.
        s->Image().loopTimeMs = 0;
        s->Start();
        s->Step();
    }
    // If no image were refused, the loop would have tried the success path alone and shown nothing
    // about errors.
    EXPECT_GT(refused, 0);
}

TEST(ExecImageDamaged, CutInsideTheLinksKeepsTheBlocksAndTheLinksRead)
{
    auto full = ExpectedLogic(30000);
    // Up to the AND's first link (NOT: 1 word; AND: block 0 output 0).
    const size_t linksStart = 2 + 10 + 4 + 12 + 12;
    // The links begin at byte 40. Two bytes for the NOT's unconnected input and four for the AND's
    // first link make 46, so the data run out at the AND's second input.
    const std::vector<uint8_t> cut(full.begin(), full.begin() + linksStart + 2 + 4);
    auto [s, cause] = Read(cut, 30000);
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    // Types, input counts and stored values of all blocks come before the first link, so the three
    // blocks exist by now. Links that were not reached stay null.
    ASSERT_EQ(s->GetBlockCount(), 3u);
    EXPECT_EQ(s->GetBlock(1)->GetInputLink(0), s->GetBlock(0)->GetOutputCell(0));
    EXPECT_EQ(s->GetBlock(1)->GetInputLink(2), nullptr);
    EXPECT_EQ(s->GetBlock(2)->GetInputLink(0), nullptr);
}

TEST(ExecImageDamaged, BadCountsIndexesAndTypesAreRefused)
{
    // The logic chain at 179 (no station words past 150... they are there; no comm record).
    const uint16_t v = 179;
    const auto good = ExpectedLogic(v);
    // Offsets into the good image: counts at 12, headers at 16, links at 40, options at 60, SET
    // count at 96. The 2 + 10 + 8 are the link bytes of NOT, AND and RS. If ExpectedLogic or
    // Options changes size, these have to follow, or the patches hit other fields.
    const size_t countsAt = 2 + 10;
    const size_t headersAt = countsAt + 4;
    const size_t linksAt = headersAt + 12 + 12;
    const size_t optionsAt = linksAt + 2 + 10 + 8;
    const size_t setCountAt = optionsAt + 4 * 8 + 4;

    // Returns a changed copy, so each case starts from the good image. Words go in low byte first.
    // Overwriting keeps the length; inserting 1, 3 at the SET count makes a list of one entry,
    // block 3, and pushes the old zero counts back.
    auto patch = [&](size_t at, std::vector<uint16_t> words, bool insert = false) {
        std::vector<uint8_t> bytes = good;
        std::vector<uint8_t> raw;
        for (uint16_t w : words) {
            raw.push_back(static_cast<uint8_t>(w & 0xFF));
            raw.push_back(static_cast<uint8_t>(w >> 8));
        }
        if (insert)
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), raw.begin(), raw.end());
        else
            std::copy(raw.begin(), raw.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        CArchiveException::Cause cause;
    };
    // Counts and indexes are signed words, so 0xFFFF is -1 and 0x8000 is -32768. In a link, 3
    // equals the block count and means unconnected, so 4 is the first index refused; in a menu
    // list 3 is refused already. An input count of 64 is allowed in itself, but its links need at
    // least 128 bytes, more than the image has left.
    const Case cases[] = {
        {"block count beyond the data", patch(countsAt, {0x7FFF}), CArchiveException::endOfFile},
        {"negative block count", patch(countsAt, {0xFFFF}), CArchiveException::badIndex},
        {"negative cell count", patch(countsAt + 2, {0x8000}), CArchiveException::badIndex},
        {"cell count below the outputs", patch(countsAt + 2, {2}), CArchiveException::badIndex},
        {"unknown type first", patch(headersAt, {6144}), CArchiveException::badClass},
        {"negative input count", patch(headersAt + 6, {0xFFFF}), CArchiveException::badIndex},
        {"excessive input count", patch(headersAt + 6, {5000}), CArchiveException::badIndex},
        {"link input count beyond the data", patch(headersAt + 6, {64}), CArchiveException::endOfFile},
        {"link to block beyond B", patch(linksAt + 2, {4}), CArchiveException::badIndex},
        {"link to a negative block", patch(linksAt + 2, {0xFFFE}), CArchiveException::badIndex},
        {"link to a missing output", patch(linksAt + 4, {1}), CArchiveException::badIndex},
        {"link to a negative output", patch(linksAt + 4, {0x8000}), CArchiveException::badIndex},
        {"SET count beyond the data", patch(setCountAt, {0x4000}), CArchiveException::endOfFile},
        {"negative SET count", patch(setCountAt, {0xFFFF}), CArchiveException::badIndex},
        {"SET entry beyond B", patch(setCountAt, {1, 3}, true), CArchiveException::badIndex},
        {"SET entry of a gate", patch(setCountAt, {1, 0}, true), CArchiveException::badIndex},
        {"A/M entry of a gate", patch(setCountAt + 2, {1, 2}, true), CArchiveException::badIndex},
        {"negative A/M count", patch(setCountAt + 2, {0x8001}), CArchiveException::badIndex},
    };
    // The unpatched image has to read without error, or the refusals below would say nothing about
    // the patches.
    ASSERT_EQ(Read(good, v).second, CArchiveException::none);
    for (const auto& c : cases) {
        auto [s, cause] = Read(c.bytes, v);
        EXPECT_EQ(cause, c.cause) << c.what;
    }

    // A SET entry of a constant is accepted where the gate was refused.
    auto menu = MenuSchema(v);
    EXPECT_EQ(Read(WriteImage(*menu), v).second, CArchiveException::none);
}

TEST(ExecImageDamaged, NegativePasswordLengthMeansNone)
{
    // With no blocks, the password lengths come right after the two menu counts. The length 0xFFFF
    // has to be taken as -1; as 65,535 it would run past the end of the data.
    ByteBuilder b = Head(180, 0, 0);
    Options(b, 180);
    b.u16(0).u16(0).u16(0xFFFF).u16(0);
    auto [s, cause] = Read(b.bytes(), 180);
    EXPECT_EQ(cause, CArchiveException::none);
    EXPECT_FALSE(s->GetEngineeringPassword());
    EXPECT_FALSE(s->GetCommPasswordRecord());
}

TEST(ExecImageVersions, OlderControllerGetsFewerLinksOfAGrownBlock)
{
    // An alphanumeric line enabled by a NOT gate and numbered by an addition. Below controller
    // version 103 the line stores one link (no number input), no trailing text and no digits.
    for (const uint16_t v : {uint16_t(102), uint16_t(103)}) {
        const bool full = v >= 103;
        // Two cells are enough for three blocks, because the line has no output.
        auto s = std::make_unique<CExecSchema>(2, 3);
        auto* add = new CExecAddition(2);
        auto* notGate = new CExecNOTGate;
        auto* line = new CExecAlphaNumeric(0xA01);
        line->SetLeadingText("T=");
        line->SetTrailingText("C");
        line->SetDigits(1);
        Link(*line, 0, *notGate);
        Link(*line, 1, *add);
        s->AddBlock(std::unique_ptr<CExecBlock>(line));
        s->AddBlock(std::unique_ptr<CExecBlock>(add));
        s->AddBlock(std::unique_ptr<CExecBlock>(notGate));
        s->OrderBlocks();
        SetOptions(*s, v);

        ByteBuilder b = Head(v, 3, 2);
        b.u16(4176).u16(2).u16(4196).u16(1).u16(4121).u16(full ? 2 : 1);
        b.f32(0.0f).f32(0.0f);
        b.u16(0xA01).counted16("T=");
        if (full)
            b.counted16("C").u16(1);
        b.u16(10).u16(112).u16(128).u16(0).u16(2000).u16(5000).u16(2);
        b.u16(3).u16(3); // addition: unconnected
        b.u16(3);        // NOT: unconnected
        b.u16(1).u16(0); // line enable: the NOT
        if (full)
            b.u16(0).u16(0); // line number: the addition
        Options(b, v);
        b.u16(0).u16(0);
        Passwords(b, v);
        EXPECT_EQ(WriteImage(*s), b.bytes()) << v;

        auto [back, cause] = Read(b.bytes(), v);
        ASSERT_EQ(cause, CArchiveException::none) << v;
        ASSERT_EQ(back->GetBlockCount(), 3u);
        // The cast gives null for a block of another class, and the assertion stops the test
        // before the pointer is used.
        const auto* readLine = dynamic_cast<const CExecAlphaNumeric*>(back->GetBlock(2));
        ASSERT_NE(readLine, nullptr);
        EXPECT_EQ(readLine->GetInputLink(0), back->GetBlock(1)->GetOutputCell(0)) << v;
        EXPECT_EQ(readLine->GetInputLink(1), full ? back->GetBlock(0)->GetOutputCell(0) : nullptr) << v;
        // At 102 the image holds no digits, so the 1 set above is lost and the block read back has
        // 2.
        EXPECT_EQ(readLine->GetDigits(), full ? 1 : 2) << v;
        EXPECT_EQ(readLine->GetTrailingText(), full ? "C" : "") << v;
        EXPECT_EQ(WriteImage(*back), b.bytes()) << v;
    }
}

TEST(ExecImageRead, ProbeBecomesAStubWithItsStoredInputs)
{
    ByteBuilder b = Head(30000, 2, 1);
    // The probe has no output, so one cell serves both blocks. With two blocks, the word for an
    // unconnected input is 2.
    b.u16(4196).u16(1).u16(4098).u16(2);
    b.f32(0.0f);            // NOT; the probe stores nothing
    b.u16(2);               // NOT: unconnected
    b.u16(0).u16(0).u16(2); // probe: the NOT, then unconnected
    Options(b, 30000);
    b.u16(0).u16(0);
    Passwords(b, 30000);

    auto [s, cause] = Read(b.bytes(), 30000);
    ASSERT_EQ(cause, CArchiveException::none);
    ASSERT_EQ(s->GetBlockCount(), 2u);
    const CExecBlock* stub = s->GetBlock(1);
    EXPECT_EQ(stub->GetTypeCode(), 4098);
    EXPECT_EQ(stub->GetInputCount(), 2u);
    EXPECT_EQ(stub->GetOutputCount(), 0u);
    EXPECT_EQ(stub->GetInputLink(0), s->GetBlock(0)->GetOutputCell(0));
    EXPECT_EQ(stub->GetInputLink(1), nullptr);
    // The stub has to keep its type code and links, or reading and writing an image would lose the
    // probe.
    EXPECT_EQ(WriteImage(*s), b.bytes());
    s->Image().loopTimeMs = 0;
    s->Step(); // a stub scans as nothing
}

// A delay holds at most the samples its operator can ask for (100 loop times); a larger count
// would make every reset allocate up to 65,535 samples.
TEST(ExecImageDamaged, DelayCountBeyondWhatTheOperatorMakesIsRefused)
{
    const uint16_t v = 212;
    // Builds the image of a single delay with the given sample count. The block has index 0, so
    // the word 1 marks its input as unconnected.
    auto image = [&](uint16_t samples) {
        ByteBuilder b = Head(v, 1, 1);
        b.u16(4208).u16(1);
        b.f32(0.0f).u16(samples);
        b.u16(1); // the input is unconnected
        Options(b, v);
        b.u16(0).u16(0);
        Passwords(b, v);
        return b.bytes();
    };
    // 100 is the last count accepted and 101 the first refused. A count of 0 is valid as well.
    const struct
    {
        uint16_t samples;
        CArchiveException::Cause cause;
    } cases[] = {
        {0, CArchiveException::none},
        {100, CArchiveException::none},
        {101, CArchiveException::badIndex},
        {0xFFFF, CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        auto [s, cause] = Read(image(c.samples), v);
        EXPECT_EQ(cause, c.cause) << c.samples;
        if (cause == CArchiveException::none) {
            EXPECT_EQ(static_cast<const CExecDelay*>(s->GetBlock(0))->GetDelaySamples(), c.samples);
        }
    }
}
