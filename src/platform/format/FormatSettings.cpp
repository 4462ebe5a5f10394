#include "platform/format/FormatSettings.h"

#include <QLocale>

namespace vintrak::platform::format {

namespace {

    void takeNamesFrom(const QLocale &locale, FormatSettings &settings)
    {
        for (int month = 1; month <= 12; ++month) {
            settings.shortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat);
            settings.longMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
        }
        // QLocale counts Monday as 1 and Sunday as 7; the settings start with Sunday.
        for (int day = 0; day < 7; ++day) {
            const int qtDay = day == 0 ? 7 : day;
            settings.shortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat);
            settings.longDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat);
        }
    }

} // namespace

FormatSettings::FormatSettings()
{
    takeNamesFrom(QLocale(QLocale::English, QLocale::UnitedStates), *this);
}

FormatSettings FormatSettings::usEnglish()
{
    return FormatSettings();
}

FormatSettings FormatSettings::thaiWorkstation()
{
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    FormatSettings settings;
    takeNamesFrom(thai, settings);
    settings.shortDateFormat = QStringLiteral("d/M/yyyy");
    settings.longDateFormat = QStringLiteral("d MMMM yyyy");
    settings.shortTimeFormat = QStringLiteral("H:mm");
    settings.longTimeFormat = QStringLiteral("H:mm:ss");
    settings.currencyString = thai.currencySymbol();
    settings.currencyFormat = 0;
    settings.negCurrFormat = 1;
    settings.alternateCalendar = AlternateCalendar::ThaiBuddhist;
    settings.eraName = QStringLiteral(u"\u0E1E.\u0E28.");
    return settings;
}

DateMasks DateMasks::workstation()
{
    return { QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:nn:ss"),
        QStringLiteral("dd/mm/yyyy hh:nn:ss") };
}

} // namespace vintrak::platform::format
