#pragma once

namespace vintrak::platform::os {

// Keeps up to 64 MB of freed memory at the top of the heap in the process instead of
// handing it back to the system at every free. A query of 10,000 rows makes and drops
// some 40,000 small blocks; handed back, their pages fault in again for the next query,
// which costs several times the decoding itself. Blocks up to 32 MB come from the heap,
// not from mappings of their own. Call first in main(), beside
// pinLocalTimeZone. False when the C library has no such setting.
bool keepFreedMemory();

} // namespace vintrak::platform::os
