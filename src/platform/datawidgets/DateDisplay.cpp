#include "platform/datawidgets/DateDisplay.h"

#include "platform/format/DateTimeText.h"

namespace vintrak::platform::datawidgets {

namespace {

    struct Display {
        QString text; // formatDateTime's specifiers ("n" is minutes), as the printed page shows them
        const char16_t *edit; // the same in QDateTimeEdit's letters; the two change together
    };

    Display displayOf(DateDisplay display)
    {
        const format::DateMasks masks = format::DateMasks::workstation();
        switch (display) {
        case DateDisplay::Date:
            return { masks.date, u"dd/MM/yyyy" };
        case DateDisplay::Time:
            return { masks.time, u"HH:mm:ss" };
        case DateDisplay::DateTimeMinutes:
            return { masks.date + QStringLiteral(" hh:nn"), u"dd/MM/yyyy HH:mm" };
        case DateDisplay::DateTimeSeconds:
            return { masks.dateTime, u"dd/MM/yyyy HH:mm:ss" };
        }
        return { {}, u"" };
    }

    // '/' and ':' are the separators of the settings: these are the ones the display keeps.
    const format::FormatSettings &displaySettings()
    {
        static const format::FormatSettings settings;
        return settings;
    }

} // namespace

QString displayText(const QDateTime &moment, DateDisplay display)
{
    return format::formatDateTime(displayOf(display).text, moment, displaySettings());
}

QString editFormat(DateDisplay display)
{
    return QString::fromUtf16(displayOf(display).edit);
}

} // namespace vintrak::platform::datawidgets
