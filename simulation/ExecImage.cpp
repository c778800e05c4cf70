/*
 * Turns a compiled schema into a flat stream of words and rebuilds a schema from it. Both
 * directions walk the same sections in the same order: station words, counts, block headers, block
 * parameters, input links, timing and display settings, menu lists, texts. Optional fields carry
 * no marker; each side decides on them from controllerVersion in the schema's image, so reading
 * with a different version than was used for writing can shift all that follows. Pointers to cells
 * and blocks are stored as indexes, which the reader resolves once all blocks exist.
 */
#include "simulation/ExecImage.h"

#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecSchema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace {
constexpr uint16_t kImageFormat = 212;
constexpr uint16_t kProducerVersion = 212;
// Serves both as the floor for a stored value and as the value used when the image has no such
// field.
constexpr uint32_t kMinSetActivationMs = 100;
// The reader takes counts as signed words, so 32767 is the largest that survives; 32768 would come
// back as -32768.
constexpr uint32_t kMaxWordCount = INT16_MAX;

// Controller versions from which optional fields are present.
constexpr uint16_t kStationWordsFrom = 150;
constexpr uint16_t kSetActivationFrom = 104;
constexpr uint16_t kAMRepeatFrom = 110;
constexpr uint16_t kEngineeringPasswordFrom = 110;
constexpr uint16_t kCommPasswordFrom = 180;

// Checks the full-width count before narrowing it, so an oversized count raises an exception
// instead of being cut to its low 16 bits.
void WriteCount(CArchive& ar, size_t count, const char* what)
{
    if (count > kMaxWordCount)
        throw CArchiveException(CArchiveException::genericException,
                                std::string("too many ") + what + " for an execution image");
    ar.WriteU16(static_cast<uint16_t>(count));
}

// Stores a length word followed by the bare characters, without a terminator. An empty text and an
// absent one both store 0, so an empty text reads back as absent.
void WriteText(CArchive& ar, const std::optional<std::string>& text)
{
    if (!text) {
        ar.WriteU16(0);
        return;
    }
    WriteCount(ar, text->size(), "characters");
    ar.Write(text->data(), text->size());
}

// Counts and indexes are signed words.
int ReadSignedWord(CArchive& ar)
{
    // The cast restores the sign: the stored word 0xFFFF becomes -1, which callers can then reject
    // with a plain range test.
    return static_cast<int16_t>(ar.ReadU16());
}

int ReadCount(CArchive& ar, const char* what)
{
    const int count = ReadSignedWord(ar);
    if (count < 0)
        throw CArchiveException(CArchiveException::badIndex, std::string("negative ") + what);
    return count;
}

// A length of 0 or less means no text.
std::optional<std::string> ReadText(CArchive& ar)
{
    const int length = ReadSignedWord(ar);
    // A negative length is accepted as absent text here, whereas ReadCount throws on a negative
    // value.
    if (length <= 0)
        return std::nullopt;
    std::string text(static_cast<size_t>(length), '\0');
    ar.Read(text.data(), text.size());
    return text;
}

// Station words and the brightness take a full word in the stream, but the reader keeps the low 8
// bits: 0x0102 becomes 2.
uint8_t LowByte(uint16_t word)
{
    return static_cast<uint8_t>(word & 0xFF);
}
} // namespace

void WriteExecSchema(CArchive& ar, const CExecSchema& schema)
{
    const ControllerImage& image = schema.Image();
    const uint16_t v = image.controllerVersion;
    const uint32_t blockCount = schema.GetBlockCount();

    ar.WriteU16(kImageFormat);
    if (v >= kStationWordsFrom) {
        ar.WriteU16(schema.GetStationType(0));
        ar.WriteU16(schema.GetStationType(1));
        ar.WriteU16(schema.GetStationId(0));
        ar.WriteU16(schema.GetStationId(1));
        ar.WriteU16(schema.IsRS485Present() ? 1 : 0);
    }
    WriteCount(ar, blockCount, "blocks");
    WriteCount(ar, schema.GetCellCount(), "cells");

    // Reverse lookups for the pointers held by the schema: owner gives the index of the block that
    // produces a cell, position the index of a block. They must be complete before the link
    // section, because an input may be fed by a block that comes later.
    std::unordered_map<const ExecValueCell*, uint32_t> owner;
    std::unordered_map<const CExecBlock*, uint32_t> position;
    owner.reserve(blockCount * 2);
    position.reserve(blockCount);
    for (uint32_t i = 0; i < blockCount; ++i) {
        const CExecBlock* block = schema.GetBlock(i);
        position.emplace(block, i);
        for (uint32_t o = 0; o < block->GetOutputCount(); ++o)
            owner.emplace(block->GetOutputCell(o), i);
    }

    // All headers precede all parameters, because the reader needs the type and input count to
    // create a block before that block can read its own part.
    for (uint32_t i = 0; i < blockCount; ++i) {
        const CExecBlock* block = schema.GetBlock(i);
        ar.WriteU16(block->GetTypeCode());
        WriteCount(ar, block->GetStoredInputCount(0, v), "inputs");
    }
    for (uint32_t i = 0; i < blockCount; ++i) {
        PlatformNoOp();
        schema.GetBlock(i)->Write(ar, kProducerVersion, v);
        PlatformNoOp();
    }
    // A connected input takes two words, the source block's index and its output index; an
    // unconnected one takes a single word equal to the block count. With 3 blocks, a link to
    // output 0 of block 1 is stored as 1, 0 and an open input as 3.
    for (uint32_t i = 0; i < blockCount; ++i) {
        const CExecBlock* block = schema.GetBlock(i);
        // The reader calls this with the same arguments, 0 and the controller version; both sides
        // must agree on the number of links or the stream goes out of step.
        const uint32_t stored = block->GetStoredInputCount(0, v);
        for (uint32_t k = 0; k < stored; ++k) {
            // The stored count may exceed the inputs the block has; the surplus places are written
            // as unconnected.
            const ExecValueCell* source = k < block->GetInputCount() ? block->GetInputLink(k) : nullptr;
            const auto it = source != nullptr ? owner.find(source) : owner.end();
            // Also covers a source cell that is not an output of a block in this schema: it has no
            // index, so the input is stored as unconnected.
            if (it == owner.end()) {
                ar.WriteU16(static_cast<uint16_t>(blockCount));
                continue;
            }
            ar.WriteU16(static_cast<uint16_t>(it->second));
            ar.WriteU16(static_cast<uint16_t>(schema.GetBlock(it->second)->FindOutput(source)));
        }
    }

    ar.WriteU32(image.loopTimeMs);
    if (v >= kSetActivationFrom)
        ar.WriteU32(image.setActivationMs);
    ar.WriteU32(image.setTimeoutMs);
    ar.WriteU32(image.setRepeatDelayMs);
    ar.WriteU32(image.setRepeatMs);
    if (v >= kAMRepeatFrom) {
        ar.WriteU32(image.amRepeatDelayMs);
        ar.WriteU32(image.amRepeatMs);
    }
    ar.WriteU32(image.displayUpdateMs);
    ar.WriteU16(image.showAMState != 0 ? 1 : 0);
    ar.WriteU16(image.textBrightness);

    // Menu entries are block positions. An entry that names no block of this schema (never
    // filled) has no position, so it is left out rather than written as an index no reader accepts.
    auto writeList = [&](uint32_t count, auto entryAt) {
        // Collected first because the count precedes the entries and must match what is left after
        // filtering. Of 5 entries with 2 unfilled, the count written is 3 and the later entries
        // move up to close the gaps.
        std::vector<uint16_t> indexes;
        for (uint32_t i = 0; i < count; ++i) {
            const auto it = position.find(entryAt(i));
            if (it != position.end())
                indexes.push_back(static_cast<uint16_t>(it->second));
        }
        WriteCount(ar, indexes.size(), "menu entries");
        for (const uint16_t index : indexes)
            ar.WriteU16(index);
    };
    writeList(schema.GetConstantCount(), [&](uint32_t i) { return schema.GetConstantEntry(i); });
    writeList(schema.GetAMCount(), [&](uint32_t i) { return schema.GetAMEntry(i); });

    if (v >= kEngineeringPasswordFrom)
        WriteText(ar, schema.GetEngineeringPassword());
    if (v >= kCommPasswordFrom)
        WriteText(ar, schema.GetCommPasswordRecord());
}

void ReadExecSchema(CArchive& ar, CExecSchema& schema)
{
    ReadExecSchema(ar, schema, TheExecBlockFactory());
}

void ReadExecSchema(CArchive& ar, CExecSchema& schema, const CExecBlockFactory& factory)
{
    ControllerImage& image = schema.Image();
    const uint16_t v = image.controllerVersion;
    schema.Rebuild(0, 0);

    // The word still has to be consumed, or each field after it would be read one word too early.
    ar.ReadU16(); // format, not used
    if (v >= kStationWordsFrom) {
        schema.SetStationType(0, LowByte(ar.ReadU16()));
        schema.SetStationType(1, LowByte(ar.ReadU16()));
        schema.SetStationId(0, LowByte(ar.ReadU16()));
        schema.SetStationId(1, LowByte(ar.ReadU16()));
        schema.SetRS485Present(ar.ReadU16() != 0);
    }

    const int blockCount = ReadCount(ar, "block count");
    const int cellCount = ReadCount(ar, "cell count");
    // A block header is two words, so 1000 blocks need at least 4000 bytes. Checking this before
    // Rebuild keeps a damaged count from sizing the schema beyond what the data could describe.
    ar.RequireItems(static_cast<uint64_t>(blockCount), 4);
    schema.Rebuild(static_cast<uint32_t>(cellCount), static_cast<uint32_t>(blockCount));

    // Every stored input takes at least one word of the link section: blocks are only made
    // while the data left can still hold their links.
    uint64_t storedLinks = 0;
    for (int i = 0; i < blockCount; ++i) {
        const uint16_t type = ar.ReadU16();
        const int inputs = ReadSignedWord(ar);
        // Tested before the factory sees the number, since the gates and several-input math blocks
        // are constructed with it.
        if (inputs < 0 || static_cast<uint32_t>(inputs) > kMaxVariableInputs)
            throw CArchiveException(CArchiveException::badIndex, "bad input count in a block header");
        std::unique_ptr<CExecBlock> block = factory.Create(type, static_cast<uint32_t>(inputs));
        if (!block)
            throw CArchiveException(CArchiveException::badClass,
                                    "unknown execution type " + std::to_string(type));
        // The total grows with each block: after blocks with 3 and 5 stored inputs, 16 bytes must
        // remain. Blocks of fixed shape may ignore the header's input count, so the block itself
        // is asked.
        storedLinks += block->GetStoredInputCount(0, v);
        ar.RequireItems(storedLinks, 2);
        if (schema.AddBlock(std::move(block)) == nullptr)
            throw CArchiveException(CArchiveException::badIndex, "the cell count does not cover the outputs");
    }

    // Parameters are read in creation order, each block consuming exactly its own part; a block
    // whose Read and Write differ in length would displace all later sections.
    for (int i = 0; i < blockCount; ++i) {
        PlatformNoOp();
        schema.GetBlock(static_cast<uint32_t>(i))->Read(ar, 0, v);
        PlatformNoOp();
    }

    // Runs after all blocks exist, so a link may point forward, or back to the block itself.
    for (int i = 0; i < blockCount; ++i) {
        CExecBlock* block = schema.GetBlock(static_cast<uint32_t>(i));
        const uint32_t stored = block->GetStoredInputCount(0, v);
        for (uint32_t k = 0; k < stored; ++k) {
            const int from = ReadSignedWord(ar);
            // The block count marks an unconnected input and has no output word after it, so
            // reading one here would swallow the next link.
            if (from == blockCount)
                continue;
            if (from < 0 || from > blockCount)
                throw CArchiveException(CArchiveException::badIndex, "link to a block that is not there");
            const CExecBlock* source = schema.GetBlock(static_cast<uint32_t>(from));
            const int output = ReadSignedWord(ar);
            if (output < 0 || static_cast<uint32_t>(output) >= source->GetOutputCount())
                throw CArchiveException(CArchiveException::badIndex, "link to an output that is not there");
            block->ConnectInput(source->GetOutputCell(static_cast<uint32_t>(output)), k);
        }
    }

    image.loopTimeMs = ar.ReadU32();
    image.setActivationMs = v >= kSetActivationFrom ? ar.ReadU32() : kMinSetActivationMs;
    // Raises small stored values as well: 40 becomes 100, while 250 stays as it is.
    if (image.setActivationMs < kMinSetActivationMs)
        image.setActivationMs = kMinSetActivationMs;
    image.setTimeoutMs = ar.ReadU32();
    image.setRepeatDelayMs = ar.ReadU32();
    image.setRepeatMs = ar.ReadU32();
    if (v >= kAMRepeatFrom) {
        image.amRepeatDelayMs = ar.ReadU32();
        image.amRepeatMs = ar.ReadU32();
    } else {
        // Images for controllers before version 110 have no separate A/M repeat times, so the SET
        // times read just above stand in for them.
        image.amRepeatDelayMs = image.setRepeatDelayMs;
        image.amRepeatMs = image.setRepeatMs;
    }
    image.displayUpdateMs = ar.ReadU32();
    image.showAMState = ar.ReadU16() != 0 ? 1 : 0;
    image.textBrightness = LowByte(ar.ReadU16());

    // Resolves one menu word to a block and lets the caller's predicate decide on the type. Unlike
    // in the link section, an index equal to the block count is an error here, as a menu has no
    // mark for an empty entry.
    auto readEntry = [&](auto isEntryType) -> CExecBlock* {
        const int index = ReadSignedWord(ar);
        if (index < 0 || index >= blockCount)
            throw CArchiveException(CArchiveException::badIndex, "menu entry that is not a block");
        CExecBlock* block = schema.GetBlock(static_cast<uint32_t>(index));
        if (!isEntryType(block->GetTypeCode()))
            throw CArchiveException(CArchiveException::badIndex, "menu entry of the wrong type");
        return block;
    };

    const int setCount = ReadCount(ar, "SET count");
    // Each entry is one word, so the list is sized only after the data is known to hold that many.
    ar.RequireItems(static_cast<uint64_t>(setCount), 2);
    schema.SetConstantListSize(static_cast<uint32_t>(setCount));
    for (int i = 0; i < setCount; ++i) {
        CExecBlock* block = readEntry([](uint16_t t) {
            return t == ExecType::kSetpointTrack || t == ExecType::kConstant ||
                   t == ExecType::kRemoteConstant;
        });
        schema.SetConstantEntry(block, static_cast<uint32_t>(i));
    }
    // Placed after the loop so that the whole constant list is filled when the count is taken.
    schema.CountOperatorAccessConstants();

    const int amCount = ReadCount(ar, "A/M count");
    ar.RequireItems(static_cast<uint64_t>(amCount), 2);
    schema.SetAMListSize(static_cast<uint32_t>(amCount));
    for (int i = 0; i < amCount; ++i) {
        CExecBlock* block = readEntry([](uint16_t t) {
            return t == ExecType::kAM || t == ExecType::kPIDControl || t == ExecType::kRemoteAMButton;
        });
        schema.SetAMEntry(block, static_cast<uint32_t>(i));
    }

    if (v >= kEngineeringPasswordFrom)
        schema.SetEngineeringPassword(ReadText(ar));
    if (v >= kCommPasswordFrom)
        schema.SetCommPasswordRecord(ReadText(ar));
}
