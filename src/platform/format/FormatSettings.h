#pragma once

#include <QChar>
#include <QString>

#include <array>

namespace vintrak::platform::format {

// Which calendar the e-specifiers (and g, the era) of date formatting use.
enum class AlternateCalendar { None, ThaiBuddhist };

// The locale values that every formatting and parsing routine reads. A default-constructed value
// holds what a program saw on a US-English workstation; thaiWorkstation() what it saw on a Thai one.
struct FormatSettings {
    FormatSettings();

    static FormatSettings usEnglish();
    static FormatSettings thaiWorkstation();

    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString shortDateFormat = QStringLiteral("M/d/yyyy");
    QString longDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:mm AMPM");
    QString longTimeFormat = QStringLiteral("h:mm:ss AMPM");
    QString timeAmString = QStringLiteral("AM");
    QString timePmString = QStringLiteral("PM");
    // Index 0 is January, respectively Sunday.
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames;
    std::array<QString, 7> longDayNames;
    QString currencyString = QStringLiteral("$");
    int currencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int negCurrFormat = 0; // 0 to 15, the Windows table of negative currency forms
    int currencyDecimals = 2;
    // Two-digit years in parsed dates fall within this many years before the current year and
    // the rest of the century after it.
    int twoDigitYearCenturyWindow = 50;
    AlternateCalendar alternateCalendar = AlternateCalendar::None;
    QString eraName = QStringLiteral("A.D.");
};

// The masks a moment is shown with where nothing names one. Empty masks leave it to the
// settings (DateToStr, TimeToStr, DateTimeToStr); workstation() holds the masks this program's
// screens and printed pages both use: day first, four-digit year, 24-hour time.
struct DateMasks {
    QString date;
    QString time;
    QString dateTime;

    static DateMasks workstation();
};

} // namespace vintrak::platform::format
