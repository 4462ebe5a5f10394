#pragma once

#include <QDate>
#include <QDateTime>

namespace vintrak {

// What the range dialogs show and give back; neither checks that first comes before last.
struct DateRange {
    QDate first;
    QDate last;

    bool operator==(const DateRange &) const = default;
};

struct DateTimeRange {
    QDateTime first;
    QDateTime last;

    bool operator==(const DateTimeRange &) const = default;
};

} // namespace vintrak
