#pragma once

#include <QDateTime>
#include <QString>

namespace vintrak::platform::datawidgets {

// How grids and edit controls show dates and times: day first, four-digit year, 24-hour time.
enum class DateDisplay { Date, Time, DateTimeMinutes, DateTimeSeconds };

// The text of a moment, through the formatter of platform/format.
QString displayText(const QDateTime &moment, DateDisplay display);
// The same display as a QDateTimeEdit display format.
QString editFormat(DateDisplay display);

} // namespace vintrak::platform::datawidgets
