/*
 * Tests that a schema document survives storage: bytes are loaded, written, loaded again and
 * written again, and the two written forms are compared. Once runs that chain and names the stage
 * that failed, ReadWriteRead repeats it when the clock may be to blame, and CheckSchemaSeed turns
 * the outcome into a fault text for a seed. AbortUnlessWrittenFormReadsBack starts from a document
 * in memory and stops after loading its written form.
 */
#include "fuzz/DocumentChecks.h"

#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/SchemaDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {
struct WritePair
{
    std::vector<uint8_t> first;  // written from the document of the bytes
    std::vector<uint8_t> second; // written from the document read back from first
    size_t firstObjects = 0;
    size_t secondObjects = 0;
    CSchemaProperties::Time firstDate = 0;
    CSchemaProperties::Time secondDate = 0;
};

std::string Describe(const WritePair& pair)
{
    // With both ends given, mismatch stops at the end of the shorter form. If the second write
    // repeats the first one's 100 bytes and adds 4 more, the reported position is 100.
    const auto [a, b] =
        std::mismatch(pair.first.begin(), pair.first.end(), pair.second.begin(), pair.second.end());
    (void)b;
    return "read, write, read is not stable: the second write differs from the first at byte " +
           std::to_string(a - pair.first.begin()) + " (" + std::to_string(pair.first.size()) + " and " +
           std::to_string(pair.second.size()) + " bytes, " + std::to_string(pair.firstObjects) + " and " +
           std::to_string(pair.secondObjects) + " objects)";
}

RoundTripResult Once(std::span<const uint8_t> bytes, WritePair& pair)
{
    CSchemaDoc doc;
    try {
        doc.LoadFromBytes(bytes);
    } catch (const std::exception& e) {
        return {RoundTripOutcome::notLoaded, e.what()};
    }
    try {
        pair.first = doc.SaveToBytes();
    } catch (const std::exception& e) {
        return {RoundTripOutcome::notWritable,
                std::string("a loaded document cannot be written: ") + e.what()};
    }
    // Count and date are read after the save, since the save sets the date: it must be the one
    // inside the written bytes.
    pair.firstObjects = doc.GetObjectCount();
    pair.firstDate = doc.GetProperties().GetLastModifiedDate();
    CSchemaDoc again;
    try {
        again.LoadFromBytes(pair.first);
        pair.second = again.SaveToBytes();
    } catch (const std::exception& e) {
        return {RoundTripOutcome::notReadBack,
                std::string("the program's own written form does not read back: ") + e.what()};
    }
    pair.secondObjects = again.GetObjectCount();
    pair.secondDate = again.GetProperties().GetLastModifiedDate();
    if (pair.first == pair.second)
        return {RoundTripOutcome::stable, {}};
    return {RoundTripOutcome::unstable, Describe(pair)};
}
} // namespace

RoundTripResult ReadWriteRead(std::span<const uint8_t> bytes)
{
    // The comma expression gives the void call a value, so the static's initialiser registers the
    // operators once, before the first load, however often this runs.
    static const bool registered = (RegisterAllOperators(), true);
    (void)registered;
    WritePair pair;
    RoundTripResult result = Once(bytes, pair);
    // Each write stamps the time of day as the modification date: a pair of writes that
    // straddles a second differs there alone, so such a pair is made again.
    if (result.outcome == RoundTripOutcome::unstable && pair.firstDate != pair.secondDate)
        result = Once(bytes, pair);
    return result;
}

std::string CheckSchemaSeed(const std::string& name, std::span<const uint8_t> bytes)
{
    const RoundTripResult result = ReadWriteRead(bytes);
    switch (result.outcome) {
    case RoundTripOutcome::notLoaded:
        // Refusing a seed not named good is a valid result, so it yields no fault.
        return name.starts_with("good") ? "a seed named good does not load: " + result.detail : std::string();
    case RoundTripOutcome::stable:
        return {};
    default:
        return result.detail;
    }
}

void AbortUnlessWrittenFormReadsBack(CSchemaDoc& doc)
{
    std::vector<uint8_t> saved;
    try {
        // Only the archive's exception counts as a refusal to store; another type leaves the
        // function and reaches the caller.
        saved = doc.SaveToBytes();
    } catch (const CArchiveException&) {
        return;
    }
    CSchemaDoc again;
    try {
        again.LoadFromBytes(saved);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the written form does not read back: %s\n", e.what());
        std::abort();
    }
}
