/*
 * Checks text conversion of day-count moments. formatDateTime expands a format made of letter
 * specifiers, quoted literals and named formats. It takes names, separators and an optional
 * alternate calendar from FormatSettings. strToDate, strToTime and strToDateTime parse text back,
 * and they take a clock: a date without a year gets the clock's year, and two-digit years are
 * placed in a window around it. Failures throw ConvertError quoting the text, while the try forms
 * return false.
 */
#include "platform/format/DateTimeText.h"

#include "platform/format/ConvertError.h"
#include "vintrak_test/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::format;

namespace {

// Composes day and time through composeDateTime, so moments before 1899-12-30 keep their time
// counted forwards.
TDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return composeDateTime(encodeDate(year, month, day), encodeTime(hour, minute, second, msec));
}

// A single-digit hour, minute and second and 45 ms show where one-letter and padded specifiers
// differ.
const TDateTime kMorning = at(2024, 1, 5, 8, 3, 7, 45);
// A December evening gives two-digit fields everywhere and a PM time.
const TDateTime kEvening = at(2024, 12, 25, 20, 9, 5);

struct FormatCase {
    const char *format;
    TDateTime moment;
    const char *expected;
};

void expectFormats(const FormatSettings &settings, std::initializer_list<FormatCase> cases)
{
    for (const FormatCase &c : cases)
        EXPECT_EQ(
            formatDateTime(QString::fromUtf8(c.format), c.moment, settings), QString::fromUtf8(c.expected))
            << c.format;
}

} // namespace

TEST(FormatDateTime, NumericSpecifiers)
{
    // Letters are case-insensitive. One letter gives no padding and two give two digits. Longer
    // runs of n, s or h still give two digits, four z give the same three as zzz, y and yy give
    // the two-digit year, and yyy gives four digits.
    expectFormats(FormatSettings(),
        {
            { "yyyy-mm-dd H:n:s", kMorning, "2024-01-05 8:3:7" },
            { "yyyy-mm-dd hh:nn:ss", kMorning, "2024-01-05 08:03:07" },
            { "yyyy_mm_dd", kMorning, "2024_01_05" },
            { "d/m/yy", kMorning, "5/1/24" },
            { "y yyy", kMorning, "24 2024" },
            { "z zzz zzzz", kMorning, "45 045 045" },
            { "nnn sss hhh", kMorning, "03 07 08" },
            { "YYYY-MM-DD HH:NN:SS", kEvening, "2024-12-25 20:09:05" },
            // Repeats count one character, so "Hh" is two single-letter hours.
            { "Hh", kMorning, "88" },
        });
}

TEST(FormatDateTime, MonthOrMinute)
{
    // An m run means minutes only when it follows an hour specifier, with literals in between not
    // counting. Otherwise it means the month, so in hh:mm:mm the second run shows month 01, and
    // mmm after an hour still shows minutes.
    expectFormats(FormatSettings(),
        {
            { "hh:mm", kMorning, "08:03" },
            { "h mm", kMorning, "8 03" },
            { "hh:mm:mm", kMorning, "08:03:01" }, // only the first m after an hour is minutes
            { "mm:ss", kMorning, "01:07" },
            { "dd/mm hh:nn", kMorning, "05/01 08:03" },
            { "hh 'x' mmm", kMorning, "08 x 03" },
        });
}

TEST(FormatDateTime, NamesAndNamedFormats)
{
    // ddddd and dddddd expand to the settings' short and long date formats, and t and tt to the
    // short and long time. c gives the short date plus the long time and leaves the time out at
    // midnight. An empty format acts like c, and aaa and aaaa give the day names like ddd and
    // dddd.
    expectFormats(FormatSettings(),
        {
            { "ddd dddd mmm mmmm", kMorning, "Fri Friday Jan January" },
            { "ddddd", kMorning, "1/5/2024" },
            { "dddddd", kMorning, "Friday, January 5, 2024" },
            { "t", kMorning, "8:03 AM" },
            { "tt", kEvening, "8:09:05 PM" },
            { "c", kMorning, "1/5/2024 8:03:07 AM" },
            { "c", at(2024, 1, 5), "1/5/2024" },
            { "", kEvening, "12/25/2024 8:09:05 PM" },
            { "aaa aaaa", kMorning, "Fri Friday" },
            { "g", kMorning, "A.D." },
        });
}

TEST(FormatDateTime, TwelveHourClock)
{
    // am/pm and a/p keep the case as written, while ampm takes its strings from the settings. A
    // mark switches only the nearest hour before it to the twelve-hour clock, so 00:30 shows 12 AM
    // and 12:30 shows 12 PM. A quoted mark, or a lone a or b, is plain text.
    expectFormats(FormatSettings(),
        {
            { "h:nn am/pm", kEvening, "8:09 pm" },
            { "h:nn AM/PM", kMorning, "8:03 AM" },
            { "hh a/p", kEvening, "08 p" },
            { "h ampm", kEvening, "8 PM" },
            { "h ampm", at(2024, 1, 1, 0, 30), "12 AM" },
            { "h ampm", at(2024, 1, 1, 12, 30), "12 PM" },
            { "h 'am/pm' h", kEvening, "20 am/pm 20" }, // a quoted mark does not count
            { "h h am/pm", kEvening, "20 8 pm" }, // the mark belongs to the nearest hour before it
            { "a b", kMorning, "a b" },
        });
}

TEST(FormatDateTime, LiteralsAndSeparators)
{
    // / and : in a format become the settings' date and time separators. Text in single or double
    // quotes is copied without expansion, an unclosed quote runs to the end, and brackets, # and !
    // are plain text.
    FormatSettings dashes;
    dashes.dateSeparator = u'-';
    dashes.timeSeparator = u'.';
    expectFormats(dashes,
        {
            { "dd/mm/yyyy hh:nn", kMorning, "05-01-2024 08.03" },
            { "'dd/mm' \"hh\" dd", kMorning, "dd/mm hh 05" },
            { "'unclosed", kMorning, "unclosed" },
            { "[dd] #!", kMorning, "[05] #!" },
        });
}

TEST(FormatDateTime, AlternateCalendarYears)
{
    // These settings number alternate-calendar years 543 above the Gregorian ones: 2024 shows as
    // 2567 and 1960 as 2503. e gives the last two digits without a leading zero, ee gives two
    // digits, eee and eeee give the full year, and yyyy stays Gregorian. Their c is a day-first
    // date with a 24-hour time, and g gives their own era. With default settings, the e specifiers
    // fall back to the Gregorian year.
    const FormatSettings thai = FormatSettings::thaiWorkstation();
    expectFormats(thai,
        {
            { "eemmddhhnnss", kMorning, "670105080307" },
            { "d/mm/eeee", kMorning, "5/01/2567" },
            { "dd-mm-eeee", kMorning, "05-01-2567" },
            { "eee yyyy", kMorning, "2567 2024" },
            { "e", at(1960, 6, 1), "3" }, // 2503: one e drops the leading zero
            { "ee", at(1960, 6, 1), "03" },
            { "c", kEvening, "25/12/2024 20:09:05" },
            { "g", kMorning, "\u0E1E.\u0E28." },
        });
    // Without an alternate calendar the e-specifiers give the Gregorian year.
    expectFormats(FormatSettings(),
        {
            { "eemmdd", kMorning, "240105" },
            { "eeee", kMorning, "2024" },
        });
}

TEST(FormatDateTime, BeforeTheOrigin)
{
    // -0.25 has whole part 0, so it is 1899-12-30, and the magnitude of its fraction, 0.25, is
    // 06:00.
    expectFormats(FormatSettings(),
        {
            { "yyyy-mm-dd hh:nn:ss", -1.25, "1899-12-29 06:00:00" },
            { "yyyy-mm-dd hh:nn:ss", -0.25, "1899-12-30 06:00:00" },
            { "dddd", -1.25, "Friday" },
        });
}

TEST(FormatDateTime, NamedFormatsDoNotRecurseEndlessly)
{
    // This short date format contains ddddd itself. The nested ddddd expands to nothing, which
    // leaves |5 instead of recursing.
    FormatSettings looping;
    looping.shortDateFormat = QStringLiteral("ddddd|d");
    EXPECT_EQ(formatDateTime(QStringLiteral("ddddd"), kMorning, looping), "|5");
}

TEST(FormatDateTime, TakesQDateTime)
{
    // The QDateTime overload uses the default settings.
    EXPECT_EQ(formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"),
                  QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7, 45))),
        "2024-01-05 08:03:07.045");
}

TEST(DateTimeToText, UsesTheNamedFormats)
{
    // Default settings give month-first dates and twelve-hour times. The Thai workstation settings
    // give day-first dates and a 24-hour clock.
    EXPECT_EQ(dateToStr(kMorning), "1/5/2024");
    EXPECT_EQ(timeToStr(kMorning), "8:03:07 AM");
    EXPECT_EQ(dateTimeToStr(kMorning), "1/5/2024 8:03:07 AM");
    const FormatSettings thai = FormatSettings::thaiWorkstation();
    EXPECT_EQ(dateToStr(kMorning, thai), "5/1/2024");
    EXPECT_EQ(timeToStr(kMorning, thai), "8:03:07");
}

namespace {

// Parsing reads the current year from this clock, which fixes it at 2025.
const FakeClock kIn2025 { QDateTime(QDate(2025, 6, 15), QTime(9, 0)) };

} // namespace

TEST(TextToDateTime, ReadsDatesInTheShortDateOrder)
{
    struct Case {
        const char *shortDateFormat;
        const char *text;
        TDateTime expected;
    };
    // The order of day, month and year comes from the short date format. Spaces around numbers and
    // a trailing separator are accepted, and two numbers take the clock's year. Two-digit years
    // land in 1975 to 2074, which is fifty years before 2025 and forty-nine after. A year written
    // with four digits, even 0024, is taken as written.
    const Case cases[] = {
        { "M/d/yyyy", "1/5/2024", at(2024, 1, 5) },
        { "M/d/yyyy", " 12 / 25 / 2024 ", at(2024, 12, 25) },
        { "d/M/yyyy", "5/1/2024", at(2024, 1, 5) },
        { "dd/mm/yy", "05/01/24", at(2024, 1, 5) },
        { "yyyy/mm/dd", "2024/1/5", at(2024, 1, 5) },
        { "M/d/yyyy", "3/4", at(2025, 3, 4) }, // the clock's year
        { "d/M/yyyy", "3/4", at(2025, 4, 3) },
        { "M/d/yy", "1/5/75", at(1975, 1, 5) }, // the century window: 1975 to 2074
        { "M/d/yy", "1/5/74", at(2074, 1, 5) },
        { "M/d/yyyy", "1/5/0024", at(24, 1, 5) },
        { "M/d/yyyy", "1/5/2024/", at(2024, 1, 5) },
    };
    for (const Case &c : cases) {
        // Fresh settings for each case, so only the short date format differs from the defaults.
        FormatSettings settings;
        settings.shortDateFormat = QString::fromUtf8(c.shortDateFormat);
        EXPECT_EQ(strToDate(QString::fromUtf8(c.text), settings, kIn2025), c.expected) << c.text;
    }
}

TEST(TextToDateTime, RefusesWhatIsNotADate)
{
    // These are refused: a lone number, month 13, February 30, a separator other than the
    // settings' date separator, trailing text, a five-digit year and non-digits.
    for (const char *text :
        { "", "2024", "13/1/2024", "2/30/2024", "1-5-2024", "1/5/2024x", "1/5/12345", "a/b/c" }) {
        TDateTime unused = 0;
        // {} passes default settings, whose month-first order makes 13 an invalid month.
        EXPECT_FALSE(tryStrToDate(QString::fromUtf8(text), unused, {}, kIn2025)) << text;
    }
    try {
        strToDate(QStringLiteral("31/31/2020"), {}, kIn2025);
        FAIL();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "'31/31/2020' is not a valid date");
    }
}

TEST(TextToDateTime, ReadsTimes)
{
    struct Case {
        const char *text;
        TDateTime expected;
    };
    // A time needs an hour and may add minutes, seconds, and milliseconds after a dot. An AM or PM
    // mark may come before or after the time, and 12 AM is midnight.
    const Case cases[] = {
        { "8:03", encodeTime(8, 3, 0, 0) },
        { "08:03:07", encodeTime(8, 3, 7, 0) },
        { "8:03:07.250", encodeTime(8, 3, 7, 250) },
        { "8:03 PM", encodeTime(20, 3, 0, 0) },
        { "12:00 am", encodeTime(0, 0, 0, 0) },
        { "12:30 PM", encodeTime(12, 30, 0, 0) },
        { "PM 1:15", encodeTime(13, 15, 0, 0) },
        { "17", encodeTime(17, 0, 0, 0) },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(strToTime(QString::fromUtf8(c.text)), c.expected) << c.text;
    // With a mark the hour must be 1 to 12, so 13:00 PM and 0:30 AM fail. Without a mark, hour 24
    // and minute 60 are out of range, and the hour may not be missing.
    for (const char *text : { "", "24:00", "8:60", "13:00 PM", "0:30 AM", "8:03x", ":30" }) {
        TDateTime unused = 0;
        EXPECT_FALSE(tryStrToTime(QString::fromUtf8(text), unused)) << text;
    }
    EXPECT_THROW(strToTime(QStringLiteral("x")), ConvertError);
}

TEST(TextToDateTime, ReadsDateAndTime)
{
    // A missing time means midnight. A lone time gives day 0 plus its fraction.
    EXPECT_DOUBLE_EQ(
        strToDateTime(QStringLiteral("1/5/2024 8:03:07 PM"), {}, kIn2025), at(2024, 1, 5, 20, 3, 7));
    EXPECT_DOUBLE_EQ(strToDateTime(QStringLiteral("1/5/2024"), {}, kIn2025), at(2024, 1, 5));
    EXPECT_DOUBLE_EQ(strToDateTime(QStringLiteral("20:15"), {}, kIn2025), encodeTime(20, 15, 0, 0));
    // The date before the origin combines with 06:00 counted forwards, giving -1.25.
    EXPECT_DOUBLE_EQ(strToDateTime(QStringLiteral("12/29/1899 6:00"), {}, kIn2025), -1.25);
    try {
        strToDateTime(QStringLiteral("1/5/2024 25:00"), {}, kIn2025);
        FAIL();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "'1/5/2024 25:00' is not a valid date and time");
    }
    // What dateTimeToStr writes reads back.
    const FormatSettings thai = FormatSettings::thaiWorkstation();
    // Text written with the Thai settings' day-first date and 24-hour time reads back to the same
    // moment.
    EXPECT_DOUBLE_EQ(strToDateTime(dateTimeToStr(kEvening, thai), thai, kIn2025), kEvening);
}

TEST(FormatDateTime, RefusesMomentsOutsideTheCalendar)
{
    // A moment outside the calendar makes formatting throw the same ConvertError as decoding does.
    EXPECT_THROW(formatDateTime(QStringLiteral("mmm"), 1e300), ConvertError);
    EXPECT_THROW(formatDateTime(QStringLiteral("yyyy"), -1e9), ConvertError);
}
