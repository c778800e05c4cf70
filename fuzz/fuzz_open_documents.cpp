// Feeds bytes to the reader of a workspace's open-documents list; what it accepts must write
// back to the same list.
#include "app/OpenDocumentsList.h"
#include "platform/ArchiveException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto paths = COpenDocumentsList::Read(std::span<const uint8_t>(data, size));
        if (COpenDocumentsList::Read(COpenDocumentsList::Write(paths)) != paths)
            std::abort();
    } catch (const CArchiveException&) {
    }
    return 0;
}
