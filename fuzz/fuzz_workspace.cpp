// Feeds bytes to the workspace reader as a workspace file, then writes what was accepted and
// reads it back: the writer must store it, the reader must take its own form, and the second
// write must give the same bytes.
#include "platform/Archive.h"
#include "workspace/Workspace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {
const char* const kPath = "/fuzz/plant/plant.qsw";

bool Load(CWorkspace& ws, std::span<const uint8_t> bytes)
{
    ws.SetPathName(kPath);
    try {
        CArchive ar(bytes);
        ws.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

std::vector<uint8_t> Store(CWorkspace& ws)
{
    CArchive ar;
    ws.Serialize(ar);
    return ar.TakeBuffer();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWorkspace ws;
    if (!Load(ws, std::span<const uint8_t>(data, size)))
        return 0;
    const std::vector<uint8_t> written = Store(ws);
    CWorkspace again;
    if (!Load(again, written))
        std::abort();
    if (Store(again) != written)
        std::abort();
    return 0;
}
