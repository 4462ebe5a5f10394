/*
 * Implements day arithmetic on TDateTime, a double whose whole part counts days from 1899-12-30
 * and whose fraction is the time of day, taken as a positive part even before the origin, so -1.25
 * is day -1 at 06:00. split and join convert between that double and a day plus milliseconds,
 * checked rejects moments outside years 1 to 9999, and increments go through a straight
 * millisecond line. Calendar questions go to QDate, and invalid input throws ConvertError.
 */
#include "platform/format/DateTime.h"

#include "platform/format/ConvertError.h"

#include <cmath>
#include <cstdlib>

namespace vintrak::platform::format {

namespace {

    constexpr qint64 kMSecsPerDay = 86'400'000;
    constexpr double kApproxDaysPerMonth = 30.4375;
    constexpr double kApproxDaysPerYear = 365.25;

    QDate origin()
    {
        return QDate(1899, 12, 30);
    }

    // A moment as whole days and milliseconds of the day, rounded to the millisecond so that a
    // fraction just below midnight carries into the next day.
    struct DayAndTime {
        qint64 day = 0;
        qint64 msec = 0;
    };

    // 0001-01-01 and 10000-01-01, the range that encodeDate can write.
    constexpr double kFirstDay = -693'593;
    constexpr double kDayAfterLast = 2'958'466;

    TDateTime checked(TDateTime moment)
    {
        // Written as a negated test so that NaN, for which every comparison is false, is rejected
        // too; the lower bound lets the fraction of the first day through.
        if (!(moment > kFirstDay - 1 && moment < kDayAfterLast))
            throw ConvertError(QStringLiteral("'%1' is not a valid date and time").arg(moment));
        return moment;
    }

    DayAndTime split(TDateTime moment)
    {
        checked(moment);
        // Rounding to the millisecond turns a value like 0.9999999999 into 86400000 ms, so it
        // splits as day 1 at 00:00.
        const qint64 total = std::llround(moment * double(kMSecsPerDay));
        // Division truncates toward zero and the remainder keeps the sign, so -1.25 gives day -1
        // and, after llabs, 21600000 ms (06:00).
        return { total / kMSecsPerDay, std::llabs(total % kMSecsPerDay) };
    }

    TDateTime join(qint64 day, qint64 msec)
    {
        const double time = double(msec) / double(kMSecsPerDay);
        // A negative day subtracts its fraction, so join(-1, 21600000) returns -1.25 again.
        return checked(day >= 0 ? double(day) + time : double(day) - time);
    }

    // Milliseconds on one straight line, so that moments before the origin subtract correctly.
    qint64 linearMilliseconds(TDateTime moment)
    {
        const DayAndTime parts = split(moment);
        return parts.day * kMSecsPerDay + parts.msec;
    }

    TDateTime fromLinearMilliseconds(qint64 linear)
    {
        qint64 day = linear / kMSecsPerDay;
        qint64 msec = linear % kMSecsPerDay;
        // Moving a negative remainder up a day keeps msec in 0..86399999, so -64800000 becomes day
        // -1 at 06:00.
        if (msec < 0) {
            msec += kMSecsPerDay;
            --day;
        }
        return join(day, msec);
    }

    TDateTime addMilliseconds(TDateTime moment, qint64 milliseconds)
    {
        return fromLinearMilliseconds(linearMilliseconds(moment) + milliseconds);
    }

} // namespace

bool isLeapYear(int year)
{
    return QDate::isLeapYear(year);
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool tryEncodeDate(int year, int month, int day, TDateTime &result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    // 1900-01-01 lies two days after the origin and encodes as 2.0.
    result = double(origin().daysTo(QDate(year, month, day)));
    return true;
}

bool tryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0
        || millisecond > 999)
        return false;
    // 12:00:00.000 is 43200000 ms and encodes as 0.5.
    const qint64 msec = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    result = double(msec) / double(kMSecsPerDay);
    return true;
}

TDateTime encodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!tryEncodeDate(year, month, day, result))
        throw ConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime encodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime result = 0;
    if (!tryEncodeTime(hour, minute, second, millisecond, result))
        throw ConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime composeDateTime(TDateTime date, TDateTime time)
{
    // Takes the day from date and the time of day from time, so date 45000.7 with time 0.25 gives
    // 45000.25.
    return join(split(date).day, split(time).msec);
}

QDate toQDate(TDateTime moment)
{
    return origin().addDays(split(moment).day);
}

QTime toQTime(TDateTime moment)
{
    return QTime::fromMSecsSinceStartOfDay(int(split(moment).msec));
}

QDateTime toQDateTime(TDateTime moment)
{
    return QDateTime(toQDate(moment), toQTime(moment));
}

TDateTime fromQDate(QDate date)
{
    return double(origin().daysTo(date));
}

TDateTime fromQTime(QTime time)
{
    return double(time.msecsSinceStartOfDay()) / double(kMSecsPerDay);
}

TDateTime fromQDateTime(const QDateTime &moment)
{
    return join(origin().daysTo(moment.date()), moment.time().msecsSinceStartOfDay());
}

DateParts decodeDate(TDateTime moment)
{
    const QDate date = toQDate(moment);
    return { date.year(), date.month(), date.day() };
}

TimeParts decodeTime(TDateTime moment)
{
    const qint64 msec = split(moment).msec;
    return { int(msec / 3'600'000), int(msec / 60'000 % 60), int(msec / 1000 % 60), int(msec % 1000) };
}

TDateTime dateOf(TDateTime moment)
{
    return double(split(moment).day);
}

TDateTime timeOf(TDateTime moment)
{
    return double(split(moment).msec) / double(kMSecsPerDay);
}

TDateTime now(const Clock &clock)
{
    return fromQDateTime(clock.now());
}

TDateTime currentDate(const Clock &clock)
{
    return fromQDate(clock.now().date());
}

TDateTime currentTime(const Clock &clock)
{
    return fromQTime(clock.now().time());
}

int dayOfWeek(TDateTime moment)
{
    // QDate counts Monday 1 to Sunday 7; this moves Sunday to 1 and Saturday to 7.
    return toQDate(moment).dayOfWeek() % 7 + 1;
}

int dayOfTheWeek(TDateTime moment)
{
    return toQDate(moment).dayOfWeek();
}

TDateTime incDay(TDateTime moment, qint64 days)
{
    // Through the millisecond line, incDay(-1.25, 1) goes from -64800000 to 21600000 ms and gives
    // 0.25, the same 06:00 a day later.
    return addMilliseconds(moment, days * kMSecsPerDay);
}

TDateTime incHour(TDateTime moment, qint64 hours)
{
    return addMilliseconds(moment, hours * 3'600'000);
}

TDateTime incMinute(TDateTime moment, qint64 minutes)
{
    return addMilliseconds(moment, minutes * 60'000);
}

TDateTime incSecond(TDateTime moment, qint64 seconds)
{
    return addMilliseconds(moment, seconds * 1000);
}

TDateTime incMilliSecond(TDateTime moment, qint64 milliseconds)
{
    return addMilliseconds(moment, milliseconds);
}

TDateTime incMonth(TDateTime moment, int months)
{
    const DateParts date = decodeDate(moment);
    // Months count on one index from year 0, so 2024-01-31 plus one month is index 24289, February
    // 2024, the day clamps to 29 and the time of day is kept; a result before year 1 or after 9999
    // makes encodeDate throw.
    const int monthIndex = date.year * 12 + (date.month - 1) + months;
    const int year = monthIndex / 12;
    const int month = monthIndex % 12 + 1;
    const int day = std::min(date.day, daysInMonth(year, month));
    return composeDateTime(encodeDate(year, month, day), moment);
}

TDateTime incYear(TDateTime moment, int years)
{
    return incMonth(moment, years * 12);
}

double daySpan(TDateTime a, TDateTime b)
{
    // Before the origin the time of day still counts forward from the day's start.
    auto linearDays = [](TDateTime moment) {
        const double day = std::trunc(checked(moment));
        // -1.25 becomes -0.75, the same point as on the millisecond line, so daySpan(-1.25, 0.5)
        // is 1.25.
        return day + std::fabs(moment - day);
    };
    return std::fabs(linearDays(a) - linearDays(b));
}

// The span is rounded once, not each moment: half a millisecond apart is one millisecond.
qint64 millisecondsBetween(TDateTime a, TDateTime b)
{
    return std::llround(daySpan(a, b) * double(kMSecsPerDay));
}

double monthSpan(TDateTime a, TDateTime b)
{
    // An average month of 365.25 / 12 = 30.4375 days, so the result is approximate.
    return daySpan(a, b) / kApproxDaysPerMonth;
}

double yearSpan(TDateTime a, TDateTime b)
{
    return daySpan(a, b) / kApproxDaysPerYear;
}

qint64 dateTimeToUnix(TDateTime moment)
{
    constexpr TDateTime kUnixEpoch = 25569; // 1970-01-01
    const qint64 linear = linearMilliseconds(moment);
    // Floors to a whole second rather than truncating: -1500 ms becomes -2000, so a moment just
    // before a second never rounds up to it.
    const qint64 wholeSeconds = linear - ((linear % 1000) + 1000) % 1000;
    // Both terms are whole seconds, so the division is exact; 25569.5 gives 43200.
    return (wholeSeconds - linearMilliseconds(kUnixEpoch)) / 1000;
}

qint64 daysBetween(TDateTime a, TDateTime b)
{
    // Truncates: a span of 1 day 23 hours counts as 1 day.
    return millisecondsBetween(a, b) / kMSecsPerDay;
}

qint64 hoursBetween(TDateTime a, TDateTime b)
{
    return millisecondsBetween(a, b) / 3'600'000;
}

qint64 minutesBetween(TDateTime a, TDateTime b)
{
    return millisecondsBetween(a, b) / 60'000;
}

qint64 secondsBetween(TDateTime a, TDateTime b)
{
    return millisecondsBetween(a, b) / 1000;
}

int monthsBetween(TDateTime a, TDateTime b)
{
    return int(double(millisecondsBetween(a, b)) / double(kMSecsPerDay) / kApproxDaysPerMonth);
}

int yearsBetween(TDateTime a, TDateTime b)
{
    return int(double(millisecondsBetween(a, b)) / double(kMSecsPerDay) / kApproxDaysPerYear);
}

DateSpan dateDifference(TDateTime a, TDateTime b)
{
    DateParts from = decodeDate(a);
    DateParts to = decodeDate(b);
    // Orders by whole days only, and decodeDate drops the time of day, so the span is between
    // calendar dates.
    if (split(a).day > split(b).day)
        std::swap(from, to);
    DateSpan span;
    span.years = to.year - from.year;
    span.months = to.month - from.month;
    if (span.months < 0) {
        span.months += 12;
        --span.years;
    }
    span.days = to.day - from.day;
    // Borrowing days uses the length of the earlier month: 2024-01-31 to 2024-03-01 first gives 2
    // months and -30 days, then 1 month and 1 day.
    if (span.days < 0) {
        span.days += daysInMonth(from.year, from.month);
        if (span.months == 0) {
            span.months = 11;
            --span.years;
        } else {
            --span.months;
        }
    }
    return span;
}

TDateTime startOfTheMonth(TDateTime moment)
{
    const DateParts date = decodeDate(moment);
    return encodeDate(date.year, date.month, 1);
}

TDateTime endOfTheMonth(TDateTime moment)
{
    const DateParts date = decodeDate(moment);
    return composeDateTime(
        encodeDate(date.year, date.month, daysInMonth(date.year, date.month)), encodeTime(23, 59, 59, 999));
}

TDateTime startOfTheYear(TDateTime moment)
{
    return encodeDate(decodeDate(moment).year, 1, 1);
}

TDateTime endOfTheYear(TDateTime moment)
{
    return composeDateTime(encodeDate(decodeDate(moment).year, 12, 31), encodeTime(23, 59, 59, 999));
}

int dayOfTheYear(TDateTime moment)
{
    // 1 January counts as day 1.
    return int(daysBetween(startOfTheYear(moment), dateOf(moment))) + 1;
}

int weekOfTheYear(TDateTime moment)
{
    // The week belongs to the year of its Thursday, as ISO weeks do: Friday 2021-01-01 moves back
    // to Thursday 2020-12-31, day 366, giving week 53.
    const TDateTime thursday = incDay(dateOf(moment), 4 - dayOfTheWeek(moment));
    return (dayOfTheYear(thursday) - 1) / 7 + 1;
}

} // namespace vintrak::platform::format
