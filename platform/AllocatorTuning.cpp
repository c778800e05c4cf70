#include "platform/AllocatorTuning.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeAllocationsInProcess()
{
#if defined(__GLIBC__)
    // Blocks below 32 MB come from the heap, and free space at its top is returned to the
    // system only beyond 64 MB. Fixing the limits also ends their adaptation.
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)tuned;
#endif
}
