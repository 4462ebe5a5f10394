/*
 * Checks the day-count date type. A moment is a double whose integer part counts days from
 * 1899-12-30 and whose fraction is the share of a day, so 06:00 is 0.25. The tests cover encoding
 * and decoding parts, range checks that throw ConvertError, calendar facts, clock-injected current
 * time, calendar-aware increments, spans between moments and month boundaries. Several cases pin
 * one rule: before the origin the fraction still counts forwards from midnight, so plain
 * arithmetic on the raw value is wrong there.
 */
#include "platform/format/DateTime.h"

#include "platform/format/ConvertError.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vintrak::platform::format;

namespace {

// Builds a moment through composeDateTime instead of adding the two parts. For 1899-12-29 06:00,
// plain addition gives -1 + 0.25 = -0.75, while the expected value is -1.25.
TDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return composeDateTime(encodeDate(year, month, day), encodeTime(hour, minute, second, msec));
}

} // namespace

TEST(DateTime, EncodesDaysSinceTheOrigin)
{
    EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
    // 2024-01-05 is 45296 whole days after 1899-12-30, and 18:00 adds 18/24 = 0.75.
    EXPECT_EQ(encodeDate(2024, 1, 5), 45296.0);
    EXPECT_EQ(encodeDate(1899, 12, 29), -1.0);
    EXPECT_DOUBLE_EQ(encodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(at(2024, 1, 5, 18), 45296.75);
}

TEST(DateTime, DatesBeforeTheOriginCountTheTimeForwards)
{
    EXPECT_DOUBLE_EQ(at(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(decodeDate(-1.25), (DateParts { 1899, 12, 29 }));
    // The magnitude of the fraction, 0.25, is read as 06:00 even though the whole value is
    // negative.
    EXPECT_EQ(decodeTime(-1.25), (TimeParts { 6, 0, 0, 0 }));
    EXPECT_EQ(toQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(DateTime, DecodingRoundsToTheMillisecond)
{
    // Just short of midnight carries into the next day instead of showing 23:59:59.1000.
    const TDateTime almostMidnight = encodeDate(2024, 1, 5) + 0.99999999999;
    // 0.99999999999 of a day is less than a millisecond short of 1. Rounding to whole milliseconds
    // therefore gives midnight of the next day, and the date and the time both take that carry.
    EXPECT_EQ(decodeDate(almostMidnight), (DateParts { 2024, 1, 6 }));
    EXPECT_EQ(decodeTime(almostMidnight), (TimeParts { 0, 0, 0, 0 }));
    EXPECT_EQ(decodeTime(at(2024, 1, 5, 8, 3, 7, 250)), (TimeParts { 8, 3, 7, 250 }));
}

TEST(DateTime, RefusesPartsOutOfRange)
{
    struct Case {
        int year, month, day;
    };
    // 2023 is not a leap year, month 13 and April 31 do not exist, and the years 0 and 10000 lie
    // outside the accepted 1 to 9999.
    for (const Case c : { Case { 2023, 2, 29 }, Case { 2024, 13, 1 }, Case { 2024, 4, 31 }, Case { 0, 1, 1 },
             Case { 10000, 1, 1 } }) {
        // The try form reports failure by returning false instead of throwing.
        TDateTime unused = 0;
        EXPECT_FALSE(tryEncodeDate(c.year, c.month, c.day, unused))
            << c.year << '-' << c.month << '-' << c.day;
    }
    try {
        encodeDate(2023, 2, 29);
        FAIL();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "Invalid argument to date encode");
    }
    EXPECT_THROW(encodeTime(24, 0, 0, 0), ConvertError);
    EXPECT_THROW(encodeTime(0, 60, 0, 0), ConvertError);
    EXPECT_THROW(encodeTime(0, 0, 0, 1000), ConvertError);
}

TEST(DateTime, RefusesMomentsOutsideTheCalendar)
{
    // Huge values, the day after 9999-12-31, the day before 0001-01-01 and NaN all throw.
    for (double moment : { 1e300, -1e300, 2958466.0, -693594.5, std::nan("") })
        EXPECT_THROW(decodeDate(moment), ConvertError) << moment;
    EXPECT_EQ(decodeDate(2958465.5), (DateParts { 9999, 12, 31 }));
    // The integer part -693593 is 0001-01-01, and the .5 is only its time of day.
    EXPECT_EQ(decodeDate(-693593.5), (DateParts { 1, 1, 1 }));
    // An increment that would leave the calendar throws instead of wrapping.
    EXPECT_THROW(incDay(2958465.5, 1), ConvertError);
    try {
        decodeTime(1e300);
        FAIL();
    } catch (const ConvertError &e) {
        // The message shows the value as the number formatter writes it, so 1e300 appears as
        // '1e+300'.
        EXPECT_EQ(e.message(), "'1e+300' is not a valid date and time");
    }
}

TEST(DateTime, CalendarFacts)
{
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_TRUE(isLeapYear(2024));
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 2), 28);
    EXPECT_EQ(daysInMonth(2024, 4), 30);
    // dayOfWeek counts from Sunday as 1, so Friday is 6. dayOfTheWeek counts from Monday, so
    // Sunday is 7.
    EXPECT_EQ(dayOfWeek(encodeDate(2024, 1, 7)), 1); // a Sunday
    EXPECT_EQ(dayOfWeek(encodeDate(2024, 1, 5)), 6);
    EXPECT_EQ(dayOfTheWeek(encodeDate(2024, 1, 7)), 7);
    // Only the day part decides the weekday, so a negative moment still lands on its calendar day.
    EXPECT_EQ(dayOfWeek(-1.25), 6); // 1899-12-29 was a Friday
}

TEST(DateTime, ClockIsInjected)
{
    // A fixed clock stands in for the system clock, so now, currentDate and currentTime give
    // repeatable values.
    const FakeClock fixed { QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7)) };
    EXPECT_DOUBLE_EQ(now(fixed), at(2024, 1, 5, 8, 3, 7));
    EXPECT_EQ(currentDate(fixed), encodeDate(2024, 1, 5));
    EXPECT_DOUBLE_EQ(currentTime(fixed), encodeTime(8, 3, 7, 0));
}

TEST(DateTime, Increments)
{
    const TDateTime start = at(2024, 1, 31, 10, 30);
    EXPECT_DOUBLE_EQ(incDay(start, 1), at(2024, 2, 1, 10, 30));
    EXPECT_DOUBLE_EQ(incDay(start, -31), at(2023, 12, 31, 10, 30));
    // Month steps keep the day where it exists and otherwise clamp to the last day. January 31
    // plus one month is February 29 in 2024, minus two months is November 30, and plus thirteen
    // months is February 28, 2025.
    EXPECT_DOUBLE_EQ(incMonth(start, 1), at(2024, 2, 29, 10, 30));
    EXPECT_DOUBLE_EQ(incMonth(start, -2), at(2023, 11, 30, 10, 30));
    EXPECT_DOUBLE_EQ(incMonth(start, 13), at(2025, 2, 28, 10, 30));
    // A leap day moved into a common year becomes February 28. Moved four years, it stays February
    // 29.
    EXPECT_DOUBLE_EQ(incYear(at(2024, 2, 29, 7), 1), at(2025, 2, 28, 7));
    EXPECT_DOUBLE_EQ(incYear(at(2024, 2, 29), -4), at(2020, 2, 29));
    EXPECT_DOUBLE_EQ(incHour(start, 14), at(2024, 2, 1, 0, 30));
    EXPECT_DOUBLE_EQ(incMinute(start, -31), at(2024, 1, 31, 9, 59));
    EXPECT_DOUBLE_EQ(incSecond(at(2024, 12, 31, 23, 59, 59), 1), at(2025, 1, 1));
    // Across the origin the time keeps counting forwards.
    EXPECT_DOUBLE_EQ(incHour(at(1899, 12, 30, 3), -6), at(1899, 12, 29, 21));
    // -1.25 is 1899-12-29 06:00, and two days later is 1899-12-31 06:00, which encodes as 1.25.
    // Adding 2 to the raw value would give 0.75, which is 18:00 on the 30th.
    EXPECT_DOUBLE_EQ(incDay(-1.25, 2), at(1899, 12, 31, 6));
}

TEST(DateTime, SpansBetweenMoments)
{
    const TDateTime a = at(2024, 1, 1);
    const TDateTime b = at(2024, 3, 1, 12);
    // Spans count whole units whatever the argument order. January 1 to March 1 12:00 is 60.5
    // days, truncated to 60.
    EXPECT_EQ(daysBetween(a, b), 60);
    EXPECT_EQ(daysBetween(b, a), 60);
    EXPECT_EQ(daysBetween(a, at(2024, 1, 1, 23, 59, 59)), 0);
    EXPECT_EQ(hoursBetween(a, b), 60 * 24 + 12);
    // The two moments are 0.001 s apart, which counts as 0 whole seconds.
    EXPECT_EQ(secondsBetween(at(2024, 1, 1, 0, 0, 1), at(2024, 1, 1, 0, 0, 0, 999)), 0);
    EXPECT_EQ(secondsBetween(at(2024, 1, 1, 0, 0, 1), at(2024, 1, 1)), 1);
    // Months and years are approximate spans: 59.5 days fall short of two months of 30.4375.
    EXPECT_EQ(monthsBetween(a, b), 1);
    // 61 days divided by 30.4375 is just over 2.
    EXPECT_EQ(monthsBetween(a, at(2024, 3, 2)), 2);
    // 1460 days divided by 365.25 is just under 4, giving 3. The 1461 days up to the next leap day
    // give exactly 4.
    EXPECT_EQ(yearsBetween(at(2020, 2, 29), at(2024, 2, 28)), 3);
    EXPECT_EQ(yearsBetween(at(2020, 2, 29), at(2024, 2, 29)), 4);
    // -1.25 and 0.25 are both 06:00, on consecutive days, so the real gap is exactly one day.
    EXPECT_EQ(daysBetween(-1.25, 0.25), 1);
}

TEST(DateTime, DateDifferenceForAges)
{
    struct Case {
        TDateTime from, to;
        DateSpan expected;
    };
    // Years, months and days are subtracted field by field, and time of day is ignored. A negative
    // month borrows a year, and a negative day borrows a month plus the length of the earlier
    // date's month. For example, 2022-05-20 to 2024-04-19 gives 2 years and -1 months, so 1 year
    // 11 months, then -1 days, so 10 months and -1 + 31 = 30 days.
    const Case cases[] = {
        { at(2022, 1, 10), at(2024, 4, 20), { 2, 3, 10 } },
        { at(2024, 4, 20), at(2022, 1, 10), { 2, 3, 10 } }, // order does not matter
        { at(2024, 1, 31), at(2024, 3, 1), { 0, 1, 1 } }, // borrows January's 31 days
        { at(2023, 2, 15), at(2023, 3, 10), { 0, 0, 23 } }, // borrows February's 28 days
        { at(2022, 5, 20), at(2024, 4, 19), { 1, 10, 30 } },
        { at(2022, 1, 1), at(2023, 12, 1), { 1, 11, 0 } },
        { at(2024, 1, 15), at(2024, 1, 15, 23), { 0, 0, 0 } },
        { at(2023, 12, 20), at(2024, 1, 5), { 0, 0, 16 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateDifference(c.from, c.to), c.expected) << c.from << " " << c.to;
}

TEST(DateTime, MonthBoundaries)
{
    EXPECT_EQ(startOfTheMonth(at(2024, 2, 17, 13)), encodeDate(2024, 2, 1));
    // The end of the month is the last millisecond of its last day, leap day included.
    EXPECT_DOUBLE_EQ(endOfTheMonth(at(2024, 2, 17, 13)), at(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(dateOf(at(2024, 2, 17, 13)), encodeDate(2024, 2, 17));
    // timeOf keeps only the fraction, so 18:00 is 0.75.
    EXPECT_DOUBLE_EQ(timeOf(at(2024, 2, 17, 18)), 0.75);
}
