#include "platform/os/FreedMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vintrak::platform::os {

bool keepFreedMemory()
{
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD)
    return mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
#else
    return false;
#endif
}

} // namespace vintrak::platform::os
