#pragma once

#include "platform/format/DateTime.h"
#include "platform/format/FormatSettings.h"

#include <QString>

namespace vintrak::platform::format {

// Letters are specifiers without regard to case; "m" after an hour means minutes; "e" gives the
// year of the settings' alternate calendar; text in quotes and every other character is copied.
// An empty format is "c".
QString formatDateTime(const QString &format, TDateTime moment, const FormatSettings &settings = {});
QString formatDateTime(const QString &format, const QDateTime &moment, const FormatSettings &settings = {});

QString dateToStr(TDateTime moment, const FormatSettings &settings = {});
QString timeToStr(TDateTime moment, const FormatSettings &settings = {});
QString dateTimeToStr(TDateTime moment, const FormatSettings &settings = {});

// Dates are read in the order of the settings' short date format, with its date separator; a
// missing year is the clock's, a two-digit year falls into the settings' century window. The
// throwing forms raise ConvertError with the platform's message.
bool tryStrToDate(const QString &text, TDateTime &result, const FormatSettings &settings, const Clock &clock);
bool tryStrToTime(const QString &text, TDateTime &result, const FormatSettings &settings = {});
bool tryStrToDateTime(
    const QString &text, TDateTime &result, const FormatSettings &settings, const Clock &clock);
TDateTime strToDate(const QString &text, const FormatSettings &settings, const Clock &clock);
TDateTime strToTime(const QString &text, const FormatSettings &settings = {});
TDateTime strToDateTime(const QString &text, const FormatSettings &settings, const Clock &clock);

} // namespace vintrak::platform::format
