// Feeds bytes to the execution-image reader as if a controller had sent them back, then runs
// one scan of whatever was accepted, so that a damaged image can neither crash the reader nor
// leave the compiled schema in a state that breaks a scan. What was accepted is written back and
// read again: the writer must store it, the reader must take its own form, and the second write
// must give the same bytes.
#include "platform/Archive.h"
#include "platform/ManualClockSource.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecSchema.h"
#include "simulation/RegisterExecBlocks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CExecBlockFactory& factory = []() -> const CExecBlockFactory& {
        static CExecBlockFactory f;
        RegisterAllExecBlocks(f);
        return f;
    }();
    static CManualClockSource clock;
    static CScopedClockSource useClock(clock);

    // The first byte picks the controller code version the image is read for.
    static const uint16_t kVersions[] = {103, 104, 109, 110, 149, 150, 179, 180, 30000,
                                         105, 106, 151, 170, 171, 175, 176, 177};
    if (size == 0)
        return 0;
    const uint16_t version = kVersions[data[0] % (sizeof(kVersions) / sizeof(kVersions[0]))];

    CExecSchema schema(0, 0);
    schema.Image().controllerVersion = version;
    if (schema.LoadFromBuffer(std::span<const uint8_t>(data + 1, size - 1), factory)) {
        std::vector<uint8_t> written;
        try {
            written = schema.SaveToBuffer();
        } catch (const CArchiveException&) {
            std::abort(); // an image that was read can always be stored again
        }
        CExecSchema again(0, 0);
        again.Image().controllerVersion = version;
        if (!again.LoadFromBuffer(written, factory))
            std::abort();
        if (again.SaveToBuffer() != written)
            std::abort();
        schema.Image().loopTimeMs = 0;
        schema.Start();
        schema.Step();
    }
    return 0;
}
