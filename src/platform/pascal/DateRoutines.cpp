// Date and time routines of the built-in library, over the format library's TDateTime arithmetic.

#include "platform/format/DateTime.h"
#include "platform/format/DateTimeText.h"
#include "platform/pascal/Library.h"

#include <cmath>

namespace vintrak::platform::pascal {

namespace {

    using namespace vintrak::platform::format;

    // Settings are fetched from the engine on every call, so DateToStr, FormatDateTime and the
    // parsers follow whatever format settings the engine holds at that moment.
    const FormatSettings &settingsOf(Arguments &a)
    {
        return a.engine().formatSettings();
    }

    // Every routine here that needs the current date or time, including Yesterday, Tomorrow,
    // IsToday and the string parsers, reads it through the runtime's clock.
    const Clock &clockOf(Arguments &a)
    {
        return a.engine().runtime().clock;
    }

    // Results typed TDateTime are wrapped with Value::dateTime; numeric and boolean results use
    // the plain Value constructor instead.
    Value date(double d)
    {
        return Value::dateTime(d);
    }

    qint64 daysInYear(int year)
    {
        // For example 2024 gives 366 and 2023 gives 365; the qint64 result builds a Value directly
        // for DaysInAYear and DaysInYear.
        return isLeapYear(year) ? 366 : 365;
    }

    // Moments closer than a millisecond are the same.
    bool sameMoment(TDateTime a, TDateTime b)
    {
        // One millisecond as a fraction of a day, 1/86,400,000, since a TDateTime counts whole
        // days in its integer part and the time of day in its fraction.
        constexpr double kOneMillisecond = 1.0 / 86'400'000;
        // Strictly below one millisecond: 12:00:00.000 and 12:00:00.0004 are the same moment,
        // while values two milliseconds apart are not.
        return std::fabs(a - b) < kOneMillisecond;
    }

    Value compareMoments(TDateTime a, TDateTime b)
    {
        // The tolerance is checked before ordering, so two moments half a millisecond apart
        // compare as 0 even though a < b; otherwise the result is -1 or 1.
        return Value(qint64(sameMoment(a, b) ? 0 : (a < b ? -1 : 1)));
    }

    // Each entry pairs a Pascal declaration with a handler; the handler reads arguments by their
    // position in that declaration through a.integer, a.dateTime and a.text, writes var and out
    // parameters back with a.set at their index, and procedures return an empty Value. Yesterday
    // and Tomorrow shift the current date by one whole day, and IncWeek passes seven times its
    // count to incDay, so IncWeek(d, 2) adds 14 days.
    constexpr LibraryEntry kDateRoutines[] = {
        { u"function Now: TDateTime;", [](Arguments &a) { return date(now(clockOf(a))); } },
        { u"function Date: TDateTime;", [](Arguments &a) { return date(currentDate(clockOf(a))); } },
        { u"function Time: TDateTime;", [](Arguments &a) { return date(currentTime(clockOf(a))); } },
        { u"function Today: TDateTime;", [](Arguments &a) { return date(currentDate(clockOf(a))); } },
        { u"function Yesterday: TDateTime;", [](Arguments &a) { return date(currentDate(clockOf(a)) - 1); } },
        { u"function Tomorrow: TDateTime;", [](Arguments &a) { return date(currentDate(clockOf(a)) + 1); } },
        { u"function EncodeDate(Year, Month, Day: Word): TDateTime;",
            [](Arguments &a) {
                // Word arguments arrive as 64-bit integers and are narrowed to int for the format
                // library's encoder.
                return date(encodeDate(int(a.integer(0)), int(a.integer(1)), int(a.integer(2))));
            } },
        { u"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;",
            [](Arguments &a) {
                return date(
                    encodeTime(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)), int(a.integer(3))));
            } },
        { u"function EncodeDateTime(const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): "
          u"TDateTime;",
            [](Arguments &a) {
                // Date and time are encoded separately and then joined by composeDateTime, date
                // part first.
                return date(composeDateTime(
                    encodeDate(int(a.integer(0)), int(a.integer(1)), int(a.integer(2))),
                    encodeTime(int(a.integer(3)), int(a.integer(4)), int(a.integer(5)), int(a.integer(6)))));
            } },
        { u"procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);",
            [](Arguments &a) {
                // The input is argument 0; year, month and day go to the var parameters 1, 2 and 3
                // in declaration order, each as a qint64.
                const DateParts parts = decodeDate(a.dateTime(0));
                a.set(1, qint64(parts.year));
                a.set(2, qint64(parts.month));
                a.set(3, qint64(parts.day));
                return Value();
            } },
        { u"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);",
            [](Arguments &a) {
                // Hour, minute, second and millisecond go to the var parameters 1 to 4, in
                // declaration order.
                const TimeParts parts = decodeTime(a.dateTime(0));
                a.set(1, qint64(parts.hour));
                a.set(2, qint64(parts.minute));
                a.set(3, qint64(parts.second));
                a.set(4, qint64(parts.millisecond));
                return Value();
            } },
        { u"function DateOf(const AValue: TDateTime): TDateTime;",
            [](Arguments &a) { return date(dateOf(a.dateTime(0))); } },
        { u"function TimeOf(const AValue: TDateTime): TDateTime;",
            [](Arguments &a) { return date(timeOf(a.dateTime(0))); } },
        { u"function YearOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeDate(a.dateTime(0)).year)); } },
        { u"function MonthOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeDate(a.dateTime(0)).month)); } },
        { u"function DayOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeDate(a.dateTime(0)).day)); } },
        { u"function HourOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeTime(a.dateTime(0)).hour)); } },
        { u"function MinuteOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeTime(a.dateTime(0)).minute)); } },
        { u"function SecondOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeTime(a.dateTime(0)).second)); } },
        { u"function MilliSecondOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeTime(a.dateTime(0)).millisecond)); } },
        { u"function DayOfWeek(const DateTime: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(dayOfWeek(a.dateTime(0)))); } },
        { u"function DayOfTheWeek(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(dayOfTheWeek(a.dateTime(0)))); } },
        { u"function IsLeapYear(Year: Word): Boolean;",
            [](Arguments &a) { return Value(isLeapYear(int(a.integer(0)))); } },
        { u"function DaysInAMonth(const AYear, AMonth: Word): Word;",
            [](Arguments &a) { return Value(qint64(daysInMonth(int(a.integer(0)), int(a.integer(1))))); } },
        { u"function DaysInMonth(const AValue: TDateTime): Word;",
            [](Arguments &a) {
                const DateParts parts = decodeDate(a.dateTime(0));
                // Same helper as DaysInAMonth, fed with the year and month decoded from the value;
                // any date in February 2024 gives 29.
                return Value(qint64(daysInMonth(parts.year, parts.month)));
            } },
        { u"function IncDay(const AValue: TDateTime; const ANumberOfDays: Integer = 1): TDateTime;",
            [](Arguments &a) { return date(incDay(a.dateTime(0), a.integer(1))); } },
        { u"function IncHour(const AValue: TDateTime; const ANumberOfHours: Int64 = 1): TDateTime;",
            [](Arguments &a) { return date(incHour(a.dateTime(0), a.integer(1))); } },
        { u"function IncMinute(const AValue: TDateTime; const ANumberOfMinutes: Int64 = 1): TDateTime;",
            [](Arguments &a) { return date(incMinute(a.dateTime(0), a.integer(1))); } },
        { u"function IncSecond(const AValue: TDateTime; const ANumberOfSeconds: Int64 = 1): TDateTime;",
            [](Arguments &a) { return date(incSecond(a.dateTime(0), a.integer(1))); } },
        { u"function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer = 1): TDateTime;",
            [](Arguments &a) { return date(incMonth(a.dateTime(0), int(a.integer(1)))); } },
        { u"function IncYear(const AValue: TDateTime; const ANumberOfYears: Integer = 1): TDateTime;",
            [](Arguments &a) { return date(incYear(a.dateTime(0), int(a.integer(1)))); } },
        { u"function DaysBetween(const ANow, AThen: TDateTime): Integer;",
            [](Arguments &a) { return Value(daysBetween(a.dateTime(0), a.dateTime(1))); } },
        { u"function HoursBetween(const ANow, AThen: TDateTime): Int64;",
            [](Arguments &a) { return Value(hoursBetween(a.dateTime(0), a.dateTime(1))); } },
        { u"function MinutesBetween(const ANow, AThen: TDateTime): Int64;",
            [](Arguments &a) { return Value(minutesBetween(a.dateTime(0), a.dateTime(1))); } },
        { u"function SecondsBetween(const ANow, AThen: TDateTime): Int64;",
            [](Arguments &a) { return Value(secondsBetween(a.dateTime(0), a.dateTime(1))); } },
        { u"function MonthsBetween(const ANow, AThen: TDateTime): Integer;",
            [](Arguments &a) { return Value(qint64(monthsBetween(a.dateTime(0), a.dateTime(1)))); } },
        { u"function YearsBetween(const ANow, AThen: TDateTime): Integer;",
            [](Arguments &a) { return Value(qint64(yearsBetween(a.dateTime(0), a.dateTime(1)))); } },
        { u"function MilliSecondsBetween(const ANow, AThen: TDateTime): Int64;",
            [](Arguments &a) { return Value(millisecondsBetween(a.dateTime(0), a.dateTime(1))); } },
        { u"function DaySpan(const ANow, AThen: TDateTime): Double;",
            [](Arguments &a) { return Value(daySpan(a.dateTime(0), a.dateTime(1))); } },
        { u"function MonthSpan(const ANow, AThen: TDateTime): Double;",
            [](Arguments &a) { return Value(monthSpan(a.dateTime(0), a.dateTime(1))); } },
        { u"function YearSpan(const ANow, AThen: TDateTime): Double;",
            [](Arguments &a) { return Value(yearSpan(a.dateTime(0), a.dateTime(1))); } },
        { u"function DaysInAYear(const AYear: Word): Word;",
            [](Arguments &a) { return Value(daysInYear(int(a.integer(0)))); } },
        { u"function DaysInYear(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(daysInYear(decodeDate(a.dateTime(0)).year)); } },
        { u"function HourOfTheDay(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeTime(a.dateTime(0)).hour)); } },
        { u"function MinuteOfTheDay(const AValue: TDateTime): Word;",
            [](Arguments &a) {
                const TimeParts parts = decodeTime(a.dateTime(0));
                // Minutes since midnight: 14:35 gives 14 * 60 + 35 = 875.
                return Value(qint64(parts.hour * 60 + parts.minute));
            } },
        { u"function MinuteOfTheHour(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeTime(a.dateTime(0)).minute)); } },
        { u"function NthDayOfWeek(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64((decodeDate(a.dateTime(0)).day - 1) / 7 + 1)); } },
        { u"function CompareDateTime(const A, B: TDateTime): Integer;",
            [](Arguments &a) { return compareMoments(a.dateTime(0), a.dateTime(1)); } },
        { u"function SameDateTime(const A, B: TDateTime): Boolean;",
            [](Arguments &a) { return Value(sameMoment(a.dateTime(0), a.dateTime(1))); } },
        { u"function CompareTime(const A, B: TDateTime): Integer;",
            [](Arguments &a) { return compareMoments(timeOf(a.dateTime(0)), timeOf(a.dateTime(1))); } },
        { u"function SameTime(const A, B: TDateTime): Boolean;",
            [](Arguments &a) { return Value(sameMoment(timeOf(a.dateTime(0)), timeOf(a.dateTime(1)))); } },
        { u"function DateTimeToUnix(const AValue: TDateTime): Int64;",
            [](Arguments &a) { return Value(dateTimeToUnix(a.dateTime(0))); } },
        { u"function IsToday(const AValue: TDateTime): Boolean;",
            [](Arguments &a) { return Value(dateOf(a.dateTime(0)) == currentDate(clockOf(a))); } },
        { u"function StartOfTheMonth(const AValue: TDateTime): TDateTime;",
            [](Arguments &a) { return date(startOfTheMonth(a.dateTime(0))); } },
        { u"function EndOfTheMonth(const AValue: TDateTime): TDateTime;",
            [](Arguments &a) { return date(endOfTheMonth(a.dateTime(0))); } },
        { u"function StartOfTheYear(const AValue: TDateTime): TDateTime;",
            [](Arguments &a) { return date(startOfTheYear(a.dateTime(0))); } },
        { u"function EndOfTheYear(const AValue: TDateTime): TDateTime;",
            [](Arguments &a) { return date(endOfTheYear(a.dateTime(0))); } },
        { u"function DayOfTheYear(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(dayOfTheYear(a.dateTime(0)))); } },
        { u"function DayOfTheMonth(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(decodeDate(a.dateTime(0)).day)); } },
        { u"function WeekOf(const AValue: TDateTime): Word;",
            [](Arguments &a) { return Value(qint64(weekOfTheYear(a.dateTime(0)))); } },
        { u"function IncWeek(const AValue: TDateTime; const ANumberOfWeeks: Integer = 1): TDateTime;",
            [](Arguments &a) { return date(incDay(a.dateTime(0), 7 * a.integer(1))); } },
        { u"function IncMilliSecond(const AValue: TDateTime; const ANumberOfMilliSeconds: Int64 = 1): "
          u"TDateTime;",
            [](Arguments &a) { return date(incMilliSecond(a.dateTime(0), a.integer(1))); } },
        { u"function WeeksBetween(const ANow, AThen: TDateTime): Integer;",
            [](Arguments &a) { return Value(daysBetween(a.dateTime(0), a.dateTime(1)) / 7); } },
        { u"function CompareDate(const A, B: TDateTime): Integer;",
            [](Arguments &a) {
                // Only the date parts are compared, and exactly, with none of the millisecond
                // tolerance CompareDateTime uses; 10:00 and 23:59 of one day give 0.
                const TDateTime x = dateOf(a.dateTime(0));
                const TDateTime y = dateOf(a.dateTime(1));
                return Value(qint64(x < y ? -1 : (y < x ? 1 : 0)));
            } },
        { u"function SameDate(const A, B: TDateTime): Boolean;",
            [](Arguments &a) { return Value(dateOf(a.dateTime(0)) == dateOf(a.dateTime(1))); } },
        { u"function RecodeDate(const AValue: TDateTime; const AYear, AMonth, ADay: Word): TDateTime;",
            [](Arguments &a) {
                // The new date comes from arguments 1 to 3, and the original value takes the
                // second composeDateTime argument, the place EncodeDateTime gives its time part.
                return date(composeDateTime(
                    encodeDate(int(a.integer(1)), int(a.integer(2)), int(a.integer(3))), a.dateTime(0)));
            } },
        { u"function IsValidDate(const AYear, AMonth, ADay: Word): Boolean;",
            [](Arguments &a) {
                // Only the success flag is returned; the encoded value is dropped.
                TDateTime ignored = 0;
                return Value(tryEncodeDate(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)), ignored));
            } },
        { u"function TryEncodeDate(Year, Month, Day: Word; out Date: TDateTime): Boolean;",
            [](Arguments &a) {
                // result starts at 0 only so it is initialized; its value is used only when
                // tryEncodeDate reports success.
                TDateTime result = 0;
                const bool ok
                    = tryEncodeDate(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)), result);
                // The out parameter is written only on success; on failure Date is left unwritten
                // and the caller sees False.
                if (ok)
                    a.set(3, date(result));
                return Value(ok);
            } },
        { u"function DateToStr(const DateTime: TDateTime): string;",
            [](Arguments &a) { return Value(dateToStr(a.dateTime(0), settingsOf(a))); } },
        { u"function TimeToStr(const DateTime: TDateTime): string;",
            [](Arguments &a) { return Value(timeToStr(a.dateTime(0), settingsOf(a))); } },
        { u"function DateTimeToStr(const DateTime: TDateTime): string;",
            [](Arguments &a) { return Value(dateTimeToStr(a.dateTime(0), settingsOf(a))); } },
        { u"function FormatDateTime(const Format: string; DateTime: TDateTime): string;",
            [](Arguments &a) { return Value(formatDateTime(a.text(0), a.dateTime(1), settingsOf(a))); } },
        { u"function StrToDate(const S: string): TDateTime;",
            [](Arguments &a) { return date(strToDate(a.text(0), settingsOf(a), clockOf(a))); } },
        { u"function StrToTime(const S: string): TDateTime;",
            [](Arguments &a) { return date(strToTime(a.text(0), settingsOf(a))); } },
        { u"function StrToDateTime(const S: string): TDateTime;",
            [](Arguments &a) { return date(strToDateTime(a.text(0), settingsOf(a), clockOf(a))); } },
        { u"function StrToDateDef(const S: string; const Default: TDateTime): TDateTime;",
            [](Arguments &a) {
                // result is read only when tryStrToDate reports success.
                TDateTime result = 0;
                // An unparsable string makes the result argument 1, the Default, passed through as
                // a TDateTime.
                return date(
                    tryStrToDate(a.text(0), result, settingsOf(a), clockOf(a)) ? result : a.dateTime(1));
            } },
        { u"function TryStrToDate(const S: string; out Value: TDateTime): Boolean;",
            [](Arguments &a) {
                TDateTime result = 0;
                const bool ok = tryStrToDate(a.text(0), result, settingsOf(a), clockOf(a));
                // As in TryEncodeDate, the out parameter is set only when parsing succeeds.
                if (ok)
                    a.set(1, date(result));
                return Value(ok);
            } },
    };

} // namespace

// The span views the static table, so it stays valid for the program's lifetime; callers get every
// entry in table order.
std::span<const LibraryEntry> dateRoutines()
{
    return kDateRoutines;
}

} // namespace vintrak::platform::pascal
