// The platform's date-time formatting beneath the Buddhist-era dates, and TDateTime values.
#include "thai/DateTimeFormat.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vintrak;

namespace {

const QDateTime kMoment(QDate(2024, 1, 5), QTime(8, 3, 7, 7));

DateTimeFormat englishSettings()
{
    return DateTimeFormat::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace

TEST(DateTimeFormat, Specifiers)
{
    DateTimeFormat settings = englishSettings();
    settings.alternateYearOffset = 543;
    const std::pair<const char *, const char *> cases[] = {
        { "yyyy-mm-dd H:n:s", "2024-01-05 8:3:7" },
        { "YYYY-MM-DD HH:NN:SS", "2024-01-05 08:03:07" },
        { "d/m/yy", "5/1/24" },
        { "ddd dddd mmm mmmm", "Fri Friday Jan January" },
        { "z zzz", "7 007" },
        { "e ee eee eeee", "67 67 2567 2567" },
        { "hh:mm", "08:03" }, // minutes right after an hour
        { "h mm", "8 03" },
        { "hh:nn:ss mm", "08:03:07 01" }, // after the seconds mm is the month again
        { "'yyyy' \"dd\" yyyy", "yyyy dd 2024" },
        { "'open", "open" },
        { "dd/mm x2567", "05/01 x2567" },
    };
    for (const auto &[pattern, expected] : cases)
        EXPECT_EQ(settings.format(QString::fromLatin1(pattern), kMoment), expected) << pattern;
}

TEST(DateTimeFormat, AlternateYearWithoutLeadingZero)
{
    DateTimeFormat settings = englishSettings();
    settings.alternateYearOffset = 543;
    const QDateTime moment(QDate(2058, 3, 1), QTime(0, 0));
    EXPECT_EQ(settings.format(u"e|ee", moment), "1|01");
}

TEST(DateTimeFormat, SeparatorsComeFromTheSettings)
{
    DateTimeFormat settings = englishSettings();
    settings.dateSeparator = u'-';
    settings.timeSeparator = u'.';
    EXPECT_EQ(settings.format(u"dd/mm/yyyy hh:nn", kMoment), "05-01-2024 08.03");
}

TEST(DateTimeFormat, LocaleSettings)
{
    const DateTimeFormat thai = DateTimeFormat::fromLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    EXPECT_EQ(thai.alternateYearOffset, 543);
    EXPECT_EQ(thai.dateSeparator, u'/');
    EXPECT_EQ(thai.timeSeparator, u':');
    EXPECT_EQ(DateTimeFormat::fromLocale(QLocale(QLocale::German)).dateSeparator, u'.');
    EXPECT_EQ(englishSettings().alternateYearOffset, 0);
}

TEST(DateTimeFormat, InvalidMomentGivesEmptyText)
{
    EXPECT_EQ(englishSettings().format(u"dd mmmm yyyy", QDateTime()), "");
}

TEST(FromTDateTime, DaysSince18991230WithTheTimeOfDayAsFraction)
{
    const auto wallClock
        = [](double days) { return fromTDateTime(days).toString("yyyy-MM-dd HH:mm:ss.zzz"); };
    EXPECT_EQ(wallClock(0), "1899-12-30 00:00:00.000");
    EXPECT_EQ(wallClock(45296.5), "2024-01-05 12:00:00.000");
    EXPECT_EQ(wallClock(-1.25), "1899-12-29 06:00:00.000");
    EXPECT_EQ(wallClock(0.9999999999), "1899-12-31 00:00:00.000"); // rounds to the millisecond
    EXPECT_EQ(wallClock(-693593), "0001-01-01 00:00:00.000");
    EXPECT_EQ(wallClock(2958465.5), "9999-12-31 12:00:00.000");
    for (double outside : { -693594.0, 2958466.0, std::nan(""), HUGE_VAL })
        EXPECT_FALSE(fromTDateTime(outside).isValid()) << outside;
}
