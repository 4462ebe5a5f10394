#include "platform/os/FreedMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vintrak::platform::os {

bool keepFreedMemory()
{
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    // Setting the trim threshold stops the C library raising its mapping threshold as it
    // learns, so blocks from 128 kB up would be mapped and unmapped at every use: blocks
    // up to 32 MB (its own ceiling) come from the heap instead.
    return mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1
        && mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1;
#else
    return false;
#endif
}

} // namespace vintrak::platform::os
