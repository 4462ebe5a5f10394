#pragma once

#include "platform/format/Clock.h"

namespace vintrak::test {

// A clock that stands at one moment, for tests that need a clock but not a particular moment.
inline const platform::format::Clock &fixedClock()
{
    static const platform::format::FakeClock clock { QDateTime(QDate(2024, 3, 15), QTime(10, 30, 45)) };
    return clock;
}

} // namespace vintrak::test
