#include "Allocator.h"
#include <cstdlib>   // defines __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelo {

bool TuneAllocator()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (glibc's largest threshold) come from the heap, and
    // up to 256 MiB of freed heap is kept for the next bulk read.
    const bool mmap = mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024) == 1;
    return mmap && trim;
#else
    return false;
#endif
}

} // namespace kelo
