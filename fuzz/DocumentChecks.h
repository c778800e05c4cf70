#pragma once

#include <cstdint>
#include <span>
#include <string>

class CSchemaDoc;

// What reading a schema document, writing it, reading that and writing again gave.
enum class RoundTripOutcome
{
    notLoaded,   // the bytes are refused: nothing to compare
    stable,      // the second write gave the bytes of the first
    notWritable, // the loaded document cannot be written
    notReadBack, // the program's own written form is refused
    unstable,    // the second write differs from the first
};

struct RoundTripResult
{
    RoundTripOutcome outcome = RoundTripOutcome::notLoaded;
    // Why, for every outcome but stable.
    std::string detail;
};

RoundTripResult ReadWriteRead(std::span<const uint8_t> bytes);

// Checks a seed that is a schema document beyond "no crash": a seed named good* must load, and
// whatever loads must read back from the program's own written form to the same bytes when
// written again. Returns the fault found, or an empty text.
std::string CheckSchemaSeed(const std::string& name, std::span<const uint8_t> bytes);

// Writes the document, unless the writer refuses what cannot be stored, and aborts (a finding for
// the fuzzer) when the written form does not read back.
void AbortUnlessWrittenFormReadsBack(CSchemaDoc& doc);
