/*
 * Pins down how a text block is sized, dragged, copied, and written to and read from an archive. A
 * new block is empty and holds its bottom-right grip, so the first MoveCornerTo gives it its size
 * and Deselect then lets go of the grip. HitTestGrip picks the corner that a following MoveBy or
 * MoveCornerTo drags. The archive body holds the width and height but no position, so a reader
 * must construct the block at its origin before calling Serialize.
 */
#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayTextBlock.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Block = CDisplayTextBlock;

// Signs and flags are mixed on purpose of comparison: -13 and -900 show whether narrow numbers
// widen with their sign, and 900 against -900 or the flags 1, 0, 1 show neighbouring fields being
// swapped.
LogFont SampleFont()
{
    LogFont f;
    f.m_height = -13;
    f.m_width = 5;
    f.m_escapement = 900;
    f.m_orientation = -900;
    f.m_weight = 700;
    f.m_italic = 1;
    f.m_underline = 0;
    f.m_strikeOut = 1;
    f.m_charSet = 0;
    f.m_outPrecision = 3;
    f.m_clipPrecision = 2;
    f.m_quality = 1;
    f.m_pitchAndFamily = 0x22;
    f.m_faceName = "Arial";
    return f;
}

// The face name as the font record stores it, in exactly 32 bytes: "Arial" becomes five letters
// and 27 zero bytes. A name of 32 or more characters would leave no terminator.
std::string Face(const std::string& name)
{
    std::string face = name;
    face.resize(32, '\0');
    return face;
}

// A block with its rectangle (10, 20)-(110, 60).
std::unique_ptr<Block> SizedBlock()
{
    // The new block is the empty rectangle at (10, 20) with its bottom-right grip held, so
    // MoveCornerTo stretches it to 100 by 40. Without Deselect, a later MoveBy would drag that
    // corner instead of the whole block.
    auto b = std::make_unique<Block>(CPoint{10, 20});
    b->MoveCornerTo(CPoint{110, 60});
    b->Deselect();
    return b;
}

// Reads a body that must be used up to its last byte. The version has to be set before Serialize,
// since it decides the width of the font numbers.
std::unique_ptr<Block> ReadBlock(const std::vector<uint8_t>& bytes, uint32_t version,
                                 CPoint origin = {10, 20})
{
    CArchive ar(bytes);
    ar.SetObjectSchema(version);
    auto b = std::make_unique<Block>(origin);
    b->Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());
    return b;
}

TEST(TextBlock, NewBlockIsEmptyAndSizedFromItsBottomRightCorner)
{
    const Block b(CPoint{30, 40});
    EXPECT_EQ(b.GetTypeId(), 8199);
    EXPECT_EQ(b.GetTypeName(), "Text Block");
    EXPECT_EQ(b.GetRequiredVersion(), 0);
    EXPECT_EQ(b.Bounds(), (CRect{30, 40, 30, 40}));
    EXPECT_EQ(b.GetBoundingRect(), (CRect{30, 40, 30, 40}));
    // The grip is already held, so the first drag sizes the block.
    EXPECT_EQ(b.GetGripState(), Block::kGripBottomRight);
    EXPECT_EQ(b.GetText(), "");
    EXPECT_EQ(b.GetColour(), 0u);
    EXPECT_EQ(b.GetFormat(), 0u);
    EXPECT_EQ(b.GetFont().m_faceName, "MS Sans Serif");
    EXPECT_EQ(b.GetFont().CellHeight(), 9);
    EXPECT_EQ(b.GetInputCount(), 0);
    EXPECT_EQ(b.GetOutputCount(), 0);
    EXPECT_TRUE(b.Pins().empty());
    ASSERT_EQ(b.GetOutlinePoints().size(), 1u);
    EXPECT_EQ(b.GetOutlinePoints()[0], (CPoint{30, 40}));
}

TEST(TextBlock, WritesItsBodyByteForByte)
{
    auto bp = SizedBlock();
    Block& b = *bp;
    b.SetText("Feed pump\r\nline 2");
    b.SetFormat(Block::kAlignRight | Block::kWordBreak);
    b.SetColour(0x00FF8040);
    b.CreateFontFrom(SampleFont());
    CArchive ar;
    ar.SetObjectSchema(212);
    b.Serialize(ar);

    ByteBuilder expected;
    // After the counted text come width and height, not the right and bottom edges: 110 - 10 = 100
    // and 60 - 20 = 40. The 0x12 is the two format flags combined.
    expected.counted32("Feed pump\r\nline 2").u32(100).u32(40).u32(0x12).u32(0x00FF8040);
    // The font record takes 60 bytes at this version: five 4-byte numbers, eight single bytes and
    // the 32-byte face.
    expected.i32(-13).i32(5).i32(900).i32(-900).i32(700);
    expected.u8(1).u8(0).u8(1).u8(0).u8(3).u8(2).u8(1).u8(0x22).raw(Face("Arial"));
    EXPECT_EQ(ar.Buffer(), expected.bytes());
}

TEST(TextBlock, EmptyPinArrayIsWrittenAsACountOfZero)
{
    const auto bp = SizedBlock();
    Block& b = *bp;
    CArchive ar;
    // With no pins there is nothing to look up, so an empty index table will do.
    b.WritePins(ar, ObjectIndexTable{});
    ByteBuilder expected;
    expected.u32(0);
    EXPECT_EQ(ar.Buffer(), expected.bytes());
}

TEST(TextBlock, ReadingSizesTheRectangleFromTheOriginAndReleasesTheGrip)
{
    auto wp = SizedBlock();
    Block& written = *wp;
    written.SetText(std::string(300, 'q'));
    written.SetFormat(Block::kAlignCenter);
    written.SetColour(0x123456);
    written.CreateFontFrom(SampleFont());
    CArchive ar;
    ar.SetObjectSchema(212);
    written.Serialize(ar);

    // The default origin matches the written block's; any other would shift the rectangle, as only
    // its size is in the bytes.
    const auto rp = ReadBlock(ar.Buffer(), 212);
    const Block& read = *rp;
    EXPECT_EQ(read.Bounds(), (CRect{10, 20, 110, 60}));
    EXPECT_EQ(read.GetRepaintBounds(), read.Bounds());
    // Construction left the bottom-right grip held, so it is Serialize that releases it.
    EXPECT_EQ(read.GetGripState(), Block::kGripWholeBlock);
    EXPECT_EQ(read.GetText(), std::string(300, 'q'));
    EXPECT_EQ(read.GetFormat(), Block::kAlignCenter);
    EXPECT_EQ(read.GetColour(), 0x123456u);
    EXPECT_EQ(read.GetFont(), SampleFont());
}

// Files before version 190 keep the five font numbers in 16 bits; they widen with their sign.
TEST(TextBlock, OlderFilesHoldANarrowFontRecord)
{
    // 189 and 190 stand on either side of the change in width.
    for (uint32_t version : {91u, 150u, 189u, 190u, 212u}) {
        SCOPED_TRACE(version);
        ByteBuilder b;
        b.counted32("Hi").u32(50).u32(16).u32(0).u32(0xFF);
        // -13 is stored as 0xFFF3; widened without its sign it would read as 65523.
        if (version < 190)
            b.u16(static_cast<uint16_t>(-13)).u16(5).u16(900).u16(static_cast<uint16_t>(-900)).u16(700);
        else
            b.i32(-13).i32(5).i32(900).i32(-900).i32(700);
        b.u8(1).u8(0).u8(1).u8(0).u8(3).u8(2).u8(1).u8(0x22).raw(Face("Arial"));
        const auto bp = ReadBlock(b.bytes(), version, CPoint{-5, 7});
        const Block& block = *bp;
        EXPECT_EQ(block.GetFont(), SampleFont());
        // The edges follow from the origin (-5, 7) and the size 50 by 16: -5 + 50 = 45 and 7 + 16
        // = 23.
        EXPECT_EQ(block.Bounds(), (CRect{-5, 7, 45, 23}));
        EXPECT_EQ(block.GetText(), "Hi");
    }
}

TEST(TextBlock, FaceNameStopsAtItsTerminatorAndKeepsRoomForIt)
{
    ByteBuilder b;
    b.counted32("").u32(1).u32(1).u32(0).u32(0);
    b.i32(-8).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    // The explicit length carries the bytes past the inner zero into the string; without it the
    // string would end after "Tahoma". The 32nd byte is the literal's own terminator.
    b.raw(std::string("Tahoma\0garbage after the end!!!", 32));
    EXPECT_EQ(ReadBlock(b.bytes(), 212)->GetFont().m_faceName, "Tahoma");

    ByteBuilder full;
    full.counted32("").u32(1).u32(1).u32(0).u32(0);
    full.i32(-8).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    // No terminator in all 32 bytes: the last one gives way to it, which leaves 31 characters.
    full.raw(std::string(32, 'F'));
    EXPECT_EQ(ReadBlock(full.bytes(), 212)->GetFont().m_faceName, std::string(31, 'F'));
}

TEST(TextBlock, DamagedBodiesAreArchiveErrors)
{
    struct Case
    {
        const char* what;
        ByteBuilder bytes;
        CArchiveException::Cause cause;
    };
    std::vector<Case> cases;
    {
        ByteBuilder b;
        // The count claims almost 4 GiB with 16 bytes behind it.
        b.u32(0xFFFFFFF0).raw("only a few bytes");
        cases.push_back({"text length beyond the data", b, CArchiveException::endOfFile});
    }
    {
        ByteBuilder b;
        // One byte short of the 60-byte font record.
        b.counted32("x").u32(10).u32(10).u32(0).u32(0).raw(std::string(59, '\0'));
        cases.push_back({"font record cut short", b, CArchiveException::endOfFile});
    }
    {
        ByteBuilder b;
        // The font record is complete here, so the width alone causes the error; 0x80000000 is one
        // past the largest signed 32-bit value.
        b.counted32("x").u32(0x80000000u).u32(10).u32(0).u32(0).raw(std::string(60, '\0'));
        cases.push_back({"width beyond the coordinate range", b, CArchiveException::badIndex});
    }
    {
        ByteBuilder b;
        // The height itself fits in 32 signed bits, but the block's top of 20 takes the bottom
        // edge to 0x80000004, which doesn't. The check therefore depends on the origin given
        // below.
        b.counted32("x").u32(10).u32(0x7FFFFFF0u).u32(0).u32(0).raw(std::string(60, '\0'));
        cases.push_back({"bottom edge beyond the coordinate range", b, CArchiveException::badIndex});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive ar(c.bytes.bytes());
        ar.SetObjectSchema(212);
        Block b(CPoint{10, 20});
        try {
            b.Serialize(ar);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(TextBlock, GripSquaresChooseTheCornerToDrag)
{
    struct Case
    {
        CRect rect;
        CPoint point;
        bool hit;
        uint32_t grip;
    };
    // Grip squares are 4 pixels wide and leave out their right and bottom edges. At the top left
    // that covers x 10 to 13, so 14 misses; at the top right it starts at 110 - 4 = 106. A miss
    // leaves the grip at kGripWholeBlock.
    const Case cases[] = {
        {{10, 20, 110, 60}, {10, 20}, true, Block::kGripTopLeft},
        {{10, 20, 110, 60}, {13, 23}, true, Block::kGripTopLeft},
        {{10, 20, 110, 60}, {14, 20}, false, Block::kGripWholeBlock},
        {{10, 20, 110, 60}, {106, 20}, true, Block::kGripTopRight},
        {{10, 20, 110, 60}, {109, 59}, true, Block::kGripBottomRight},
        {{10, 20, 110, 60}, {110, 59}, false, Block::kGripWholeBlock},
        {{10, 20, 110, 60}, {10, 56}, true, Block::kGripBottomLeft},
        {{10, 20, 110, 60}, {50, 40}, false, Block::kGripWholeBlock},
        // A block 3 pixels wide has grip squares 3 pixels wide; top-left wins where they overlap.
        {{10, 20, 13, 60}, {12, 20}, true, Block::kGripTopLeft},
        {{10, 20, 13, 60}, {12, 58}, true, Block::kGripBottomRight},
        {{10, 20, 13, 60}, {13, 58}, false, Block::kGripWholeBlock},
        // An empty block has no grips.
        {{10, 20, 10, 20}, {10, 20}, false, Block::kGripWholeBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " in width " << c.rect.Width());
        Block b(CPoint{c.rect.left, c.rect.top});
        // Still the bottom-right grip from construction, so this gives the block the row's
        // rectangle.
        b.MoveCornerTo(CPoint{c.rect.right, c.rect.bottom});
        b.Deselect();
        EXPECT_EQ(b.HitTestGrip(c.point), c.hit);
        EXPECT_EQ(b.GetGripState(), c.grip);
    }
    Block narrow(CPoint{10, 20});
    narrow.MoveCornerTo(CPoint{13, 60});
    // Four pixels back from the right edge would be 9, outside the block, so the square is cut to
    // start at 10.
    EXPECT_EQ(narrow.GripSquare(Block::kGripTopRight), (CRect{10, 20, 13, 24}));
}

TEST(TextBlock, DraggingACornerPastTheOppositeEdgeKeepsDraggingTheSameVisualCorner)
{
    auto bp = SizedBlock();
    Block& b = *bp;
    ASSERT_TRUE(b.HitTestGrip(CPoint{109, 59}));
    // The corner passes both the left edge at 10 and the top edge at 20, so the edges swap to keep
    // the rectangle in order, and the held grip becomes top-left.
    b.MoveBy(-150, -60); // bottom-right (110, 60) to (-40, 0)
    EXPECT_EQ(b.Bounds(), (CRect{-40, 0, 10, 20}));
    EXPECT_EQ(b.GetGripState(), Block::kGripTopLeft);
    // While a corner is dragged, the bounding rectangle covers the block before and after the
    // step. The next step starts from the latest bounds, so the first rectangle drops out of it.
    EXPECT_EQ(b.GetBoundingRect(), (CRect{-40, 0, 110, 60}));

    b.MoveBy(5, 5); // the same corner goes on moving
    EXPECT_EQ(b.Bounds(), (CRect{-35, 5, 10, 20}));
    EXPECT_EQ(b.GetBoundingRect(), (CRect{-40, 0, 10, 20}));

    // Only the right edge crosses: the grip flips to the other side, the row stays.
    auto cp = SizedBlock();
    Block& c = *cp;
    ASSERT_TRUE(c.HitTestGrip(CPoint{108, 21}));
    // The held corner lands on the point itself, whatever spot of the grip was hit. The right edge
    // goes from 110 to 0, past the left edge at 10, while the top at 30 stays above the bottom at
    // 60.
    c.MoveCornerTo(CPoint{0, 30});
    EXPECT_EQ(c.Bounds(), (CRect{0, 30, 10, 60}));
    EXPECT_EQ(c.GetGripState(), Block::kGripTopLeft);
}

TEST(TextBlock, MovingTheWholeBlockAndTheSelectionResets)
{
    auto bp = SizedBlock();
    Block& b = *bp;
    b.SelectToMove();
    ASSERT_EQ(b.GetGripState(), Block::kGripWholeBlock);
    b.MoveBy(7, -3);
    EXPECT_EQ(b.Bounds(), (CRect{17, 17, 117, 57}));
    // Unlike a corner drag, moving the whole block leaves its old place out of the bounding
    // rectangle.
    EXPECT_EQ(b.GetBoundingRect(), b.Bounds());
    EXPECT_EQ(b.GetOutlinePoints()[0], (CPoint{17, 17}));

    ASSERT_TRUE(b.HitTestGrip(CPoint{17, 17}));
    // Lets go of the grip but keeps the selection, whereas Deselect below drops both. The grip is
    // taken again in between so that the second release shows.
    b.ClearMoveMark();
    EXPECT_EQ(b.GetGripState(), Block::kGripWholeBlock);
    EXPECT_TRUE(b.IsSelected());
    ASSERT_TRUE(b.HitTestGrip(CPoint{17, 17}));
    b.Deselect();
    EXPECT_EQ(b.GetGripState(), Block::kGripWholeBlock);
    EXPECT_FALSE(b.IsSelected());
}

TEST(TextBlock, HitTestCoversTheRectangleAndPinsNeverConnect)
{
    auto bp = SizedBlock();
    Block& b = *bp;
    EXPECT_TRUE(b.HitTest(CPoint{10, 20}));
    EXPECT_TRUE(b.HitTest(CPoint{109, 59}));
    // The right and bottom edges lie outside the block, as with the grip squares.
    EXPECT_FALSE(b.HitTest(CPoint{110, 40}));
    EXPECT_FALSE(b.HitTest(CPoint{50, 60}));
    // The record links to the block and sits on its corner, yet both calls refuse it, as the block
    // has no pins.
    PinRecord record;
    record.m_link = &b;
    record.SetPoint(CPoint{10, 20});
    EXPECT_FALSE(b.ConnectPinAt(record));
    EXPECT_FALSE(b.DisconnectPinAt(record));
}

TEST(TextBlock, CopyTakesEveryFieldAlsoThroughTheBaseSlot)
{
    auto sp = SizedBlock();
    Block& source = *sp;
    source.SetText("copied");
    source.SetColour(0xABCDEF);
    source.SetFormat(Block::kAlignRight);
    source.CreateFontFrom(SampleFont());
    source.Select();
    // Takes the top-left grip, since a new target holds the bottom-right one and an uncopied grip
    // must show.
    ASSERT_TRUE(source.HitTestGrip(CPoint{10, 20}));

    Block target(CPoint{0, 0});
    CDisplayObject& asBase = target;
    // Both sides are seen as the base type, so the call has to reach the text block's own copy to
    // carry over text, font and colour.
    asBase.CopyFrom(static_cast<const CDisplayObject&>(source));
    EXPECT_EQ(target.Bounds(), source.Bounds());
    EXPECT_EQ(target.GetRepaintBounds(), source.GetRepaintBounds());
    EXPECT_EQ(target.GetGripState(), Block::kGripTopLeft);
    EXPECT_EQ(target.GetText(), "copied");
    EXPECT_EQ(target.GetColour(), 0xABCDEFu);
    EXPECT_EQ(target.GetFormat(), Block::kAlignRight);
    EXPECT_EQ(target.GetFont(), SampleFont());
    EXPECT_TRUE(target.IsSelected());
    EXPECT_EQ(target.GetTypeId(), 8199);

    // The target must hold its own text, not share the source's.
    source.SetText("changed");
    EXPECT_EQ(target.GetText(), "copied");
}

TEST(TextBlock, FactoryCreatesABlockAtTheHeaderOrigin)
{
    // The factory is looked up by type number, so the types have to be registered before the call;
    // the other tests construct the block directly.
    RegisterAllSchemaObjects();
    DisplayObjectCreateArgs args;
    args.origin = CPoint{12, 34};
    const auto object = CreateDisplayObject(8199, args);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->ToDisplayTextBlock(), nullptr);
    EXPECT_EQ(object->GetOrigin(), (CPoint{12, 34}));
}

} // namespace
