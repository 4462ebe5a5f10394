#pragma once

#include "platform/format/Clock.h"

#include <QDateTime>
#include <QtGlobal>

namespace vintrak::platform::format {

// Days since 1899-12-30; the fraction is the time of day. Before that day the whole part counts
// backwards while the fraction still counts forwards: -1.25 is 1899-12-29 06:00.
using TDateTime = double;

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const DateParts &) const = default;
};

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const TimeParts &) const = default;
};

// Whole years, months below 12 and days from the earlier date to the later one.
struct DateSpan {
    int years = 0;
    int months = 0;
    int days = 0;
    bool operator==(const DateSpan &) const = default;
};

// Every function here raises ConvertError for parts out of range and for a moment outside the
// years 1 to 9999.
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int millisecond);
bool tryEncodeDate(int year, int month, int day, TDateTime &result);
bool tryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result);
// A date plus a time of day, also for dates before the origin.
TDateTime composeDateTime(TDateTime date, TDateTime time);

DateParts decodeDate(TDateTime moment);
TimeParts decodeTime(TDateTime moment);
TDateTime dateOf(TDateTime moment);
TDateTime timeOf(TDateTime moment);

QDate toQDate(TDateTime moment);
QTime toQTime(TDateTime moment);
QDateTime toQDateTime(TDateTime moment);
TDateTime fromQDate(QDate date);
TDateTime fromQTime(QTime time);
TDateTime fromQDateTime(const QDateTime &moment);

TDateTime now(const Clock &clock);
TDateTime currentDate(const Clock &clock);
TDateTime currentTime(const Clock &clock);

int dayOfWeek(TDateTime moment); // 1 is Sunday, 7 Saturday
int dayOfTheWeek(TDateTime moment); // 1 is Monday, 7 Sunday
int daysInMonth(int year, int month);
bool isLeapYear(int year);

TDateTime incDay(TDateTime moment, qint64 days = 1);
TDateTime incHour(TDateTime moment, qint64 hours = 1);
TDateTime incMinute(TDateTime moment, qint64 minutes = 1);
TDateTime incSecond(TDateTime moment, qint64 seconds = 1);
TDateTime incMilliSecond(TDateTime moment, qint64 milliseconds = 1);
// The day is clamped to the length of the target month; the time of day is kept.
TDateTime incMonth(TDateTime moment, int months = 1);
TDateTime incYear(TDateTime moment, int years = 1);

// Whole units between two moments, in either order. Months and years are the approximate spans
// of 30.4375 and 365.25 days, as the platform counted them.
qint64 millisecondsBetween(TDateTime a, TDateTime b);
qint64 daysBetween(TDateTime a, TDateTime b);
qint64 hoursBetween(TDateTime a, TDateTime b);
qint64 minutesBetween(TDateTime a, TDateTime b);
qint64 secondsBetween(TDateTime a, TDateTime b);
int monthsBetween(TDateTime a, TDateTime b);
int yearsBetween(TDateTime a, TDateTime b);
// The same spans with their fractions.
double daySpan(TDateTime a, TDateTime b);
double monthSpan(TDateTime a, TDateTime b);
double yearSpan(TDateTime a, TDateTime b);

// The calendar difference used for ages: a day count that would be negative borrows the length
// of the earlier date's month. The time of day is ignored.
DateSpan dateDifference(TDateTime a, TDateTime b);
// Whole seconds since 1970-01-01 00:00, the milliseconds dropped.
qint64 dateTimeToUnix(TDateTime moment);

TDateTime startOfTheMonth(TDateTime moment);
TDateTime endOfTheMonth(TDateTime moment); // its last millisecond
TDateTime startOfTheYear(TDateTime moment);
TDateTime endOfTheYear(TDateTime moment); // its last millisecond
int dayOfTheYear(TDateTime moment); // 1 for 1 January
// The ISO 8601 week: weeks start on Monday, and week 1 holds the year's first Thursday.
int weekOfTheYear(TDateTime moment);

} // namespace vintrak::platform::format
