#pragma once

namespace vintrak::platform::os {

// Names the system's zone file in TZ when TZ is unset. Without it, the C library looks at
// /etc/localtime again for every local date-time that Qt makes, which costs more than
// reading the rows that carry them. Call first in main(), before Qt starts.
void pinLocalTimeZone();

} // namespace vintrak::platform::os
