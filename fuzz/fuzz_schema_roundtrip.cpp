// Reads bytes as a schema file, writes the document, reads that and writes again. The program
// must read its own written form, and the second write must give the same bytes (a file the
// program saved does not change when it is opened and saved again). Refusing to write what cannot
// be stored is allowed.
// QS_FUZZ_ALLOW_UNSTABLE=1 lets unstable round trips pass, so that a run can look past them for
// crashes while the wire clean-up is being made stable; the replay test sets it and checks
// stability itself against its list of known faults.
#include "fuzz/DocumentChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool allowUnstable = std::getenv("QS_FUZZ_ALLOW_UNSTABLE") != nullptr;
    const RoundTripResult result = ReadWriteRead(std::span<const uint8_t>(data, size));
    switch (result.outcome) {
    case RoundTripOutcome::notLoaded:
    case RoundTripOutcome::stable:
    case RoundTripOutcome::notWritable:
        return 0;
    case RoundTripOutcome::unstable:
        if (allowUnstable)
            return 0;
        break;
    case RoundTripOutcome::notReadBack:
        break;
    }
    std::fprintf(stderr, "%s\n", result.detail.c_str());
    std::abort();
}
