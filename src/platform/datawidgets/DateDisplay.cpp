#include "platform/datawidgets/DateDisplay.h"

#include "platform/format/DateTimeText.h"

namespace vintrak::platform::datawidgets {

namespace {

    struct Display {
        const char16_t *text; // formatDateTime's specifiers ("n" is minutes)
        const char16_t *edit; // the same in QDateTimeEdit's letters; the two change together
    };

    Display displayOf(DateDisplay display)
    {
        switch (display) {
        case DateDisplay::Date:
            return { u"dd/mm/yyyy", u"dd/MM/yyyy" };
        case DateDisplay::Time:
            return { u"hh:nn:ss", u"HH:mm:ss" };
        case DateDisplay::DateTimeMinutes:
            return { u"dd/mm/yyyy hh:nn", u"dd/MM/yyyy HH:mm" };
        case DateDisplay::DateTimeSeconds:
            return { u"dd/mm/yyyy hh:nn:ss", u"dd/MM/yyyy HH:mm:ss" };
        }
        return { u"", u"" };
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
    return format::formatDateTime(QString::fromUtf16(displayOf(display).text), moment, displaySettings());
}

QString editFormat(DateDisplay display)
{
    return QString::fromUtf16(displayOf(display).edit);
}

} // namespace vintrak::platform::datawidgets
