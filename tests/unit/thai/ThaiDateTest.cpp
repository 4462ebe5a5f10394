// Buddhist-era dates: the fixed formats, the substitution paths and the refusal.
#include "thai/ThaiDate.h"

#include "vintrak_test/QtPrinters.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vintrak;

namespace {

const QDateTime kMoment(QDate(2024, 1, 5), QTime(8, 3, 7, 123));

// English names keep the expectations readable; the Thai locale has its own test.
using vintrak::platform::format::FormatSettings;

FormatSettings englishSettings()
{
    return FormatSettings::usEnglish();
}

class ThaiDateTest : public ::testing::Test {
protected:
    QString format(const QString &pattern, const QDateTime &moment = kMoment,
        const FormatSettings &settings = englishSettings())
    {
        return FormatThaiDateTime(
            pattern, moment, [this](const QString &message) { messages << message; }, settings);
    }

    QStringList messages;
};

} // namespace

TEST_F(ThaiDateTest, FixedFormats)
{
    const std::pair<const char *, const char *> cases[] = {
        { "ddmmyy", "050167" },
        { "yymmdd", "670105" },
        { "dd/mm/yy", "05/01/67" },
        { "dd/mm/ee", "05/01/67" },
        { "dd/mm/yyyy", "05/01/2567" },
        { "dd/mm/yyyy hh:nn:ss", "05/01/2567 08:03:07" },
        { "yy-mm-dd hh:nn:ss.zzz", "24-01-05 08:03:07.123" },
        { "dd-mm-yyyy", "05-01-2567" },
        { "d/m/yyyy", "5/1/2567" },
        { "dd mmmm yyyy", "05 January 2567" },
        { "d m yyyy", "5 1 2567" },
        { "d mmmm yyyy", "5 January 2567" },
        { "d mmm yy", "5 Jan 67" },
        { "d mmmm yy", "5 January 67" },
        { "mmmm yyyy", "January 2567" },
        { "d mmm yyyy", "5 Jan 2567" },
        { "yyyy", "2567" },
        { "yy/mm/dd", "67/01/05" },
        { "mm/yy", "01/67" },
        { "yy/mm", "67/01" },
        { "ee", "67" },
        { "mmyy", "0167" },
        { "mm/ee", "01/67" },
        { "yymm", "6701" },
        { "yy", "67" },
        { "mm", "01" },
        { "eemmddhhnnss", "670105080307" },
        { "eeee", "2567" },
    };
    for (const auto &[pattern, expected] : cases)
        EXPECT_EQ(format(pattern), expected) << pattern;
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ThaiDateTest, OtherFormatsTakeTheBuddhistYearInPlaceOfYyyyOrElseYy)
{
    const std::pair<const char *, const char *> cases[] = {
        { "dd/mm/yyyy hh:nn", "05/01/2567 08:03" }, { "yyyy-mm-dd", "2567-01-05" },
        { "yy.mm.dd", "67.01.05" },
        { "yyyy yy", "2567 24" }, // once yyyy is replaced, yy is the platform's Gregorian year
        { "DD/MM/YYYY", "05/01/2024" }, // the checks are case-sensitive
        { "d/m/e", "5/1/24" }, // no alternate calendar in this locale
        { "hh:nn", "08:03" }, { "", "1/5/2024 8:03:07 AM" }, // the platform writes "c" for an empty format
    };
    for (const auto &[pattern, expected] : cases)
        EXPECT_EQ(format(pattern), expected) << pattern;
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ThaiDateTest, RefusesOtherFormatsThatHoldEe)
{
    for (const char *pattern : { "d/mm/eeee", "dd-mm-eeee", "ee/mm", "EEee" }) {
        messages.clear();
        EXPECT_EQ(format(pattern), QString()) << pattern;
        EXPECT_EQ(messages,
            QStringList { QStringLiteral("Options not found for Format Thaidate function ! ")
                + QString::fromLatin1(pattern) });
    }
}

TEST_F(ThaiDateTest, YearChangesAtNewYear)
{
    EXPECT_EQ(format("ee", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))), "66");
    EXPECT_EQ(format("ee", QDateTime(QDate(2024, 1, 1), QTime(0, 0))), "67");
}

TEST_F(ThaiDateTest, LiteralSlashesOfFixedFormatsIgnoreTheDateSeparator)
{
    FormatSettings settings = englishSettings();
    settings.dateSeparator = u'.';
    settings.timeSeparator = u'.';
    EXPECT_EQ(format("dd/mm/yyyy", kMoment, settings), "05/01/2567");
    EXPECT_EQ(format("dd/mm/yyyy hh:nn:ss", kMoment, settings), "05/01/2567 08.03.07");
    EXPECT_EQ(format("dd/mm/yyyy hh:nn", kMoment, settings), "05.01.2567 08.03");
}

TEST_F(ThaiDateTest, ThaiLocaleGivesThaiMonthNamesAndBuddhistE)
{
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    const FormatSettings settings = FormatSettings::thaiWorkstation();
    EXPECT_EQ(format("d mmmm yyyy", kMoment, settings), "5 " + thai.monthName(1) + " 2567");
    EXPECT_EQ(format("d mmm yy", kMoment, settings), "5 " + thai.monthName(1, QLocale::ShortFormat) + " 67");
    EXPECT_EQ(format("d/m/e", kMoment, settings), "5/1/67");
}

TEST_F(ThaiDateTest, TakesTDateTime)
{
    const double days = 45296 + QTime(8, 3, 7, 123).msecsSinceStartOfDay() / 86'400'000.0;
    EXPECT_EQ(FormatThaiDateTime("eemmddhhnnss", days, {}, englishSettings()), "670105080307");
    // Before 1899-12-30 the fraction is still the time of day.
    EXPECT_EQ(FormatThaiDateTime("dd/mm/yyyy hh:nn:ss", -1.25, {}, englishSettings()), "29/12/2442 06:00:00");
    EXPECT_EQ(FormatThaiDateTime("yyyy", std::nan(""), {}, englishSettings()), "");
}
