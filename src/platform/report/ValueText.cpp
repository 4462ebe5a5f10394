/*
 * Turns a report value into its shown text. Numbers go through a float mask, floatToStr or plain
 * digits. Dates, times and moments go through the given mask, else the kind's mask in masks, else
 * the settings' default form. Booleans become True or False, and anything else uses QVariant's own
 * text.
 */
#include "platform/report/ValueText.h"

#include "platform/format/DateTime.h"
#include "platform/format/DateTimeText.h"
#include "platform/format/FloatText.h"

namespace vintrak::platform::report {

// Only the built-in integer and floating types count: a string holding digits is not a number
// here.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString displayText(const QVariant &value, const QString &displayFormat, bool blankWhenZero,
    const format::FormatSettings &settings, const format::DateMasks &masks)
{
    // Invalid and null values both give empty text before any type is looked at.
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value)) {
        // Every number is compared to zero as a double, so blankWhenZero blanks 0, 0u and 0.0
        // alike.
        const double number = value.toDouble();
        if (blankWhenZero && number == 0)
            return {};
        if (!displayFormat.isEmpty())
            return format::formatFloat(displayFormat, number, settings);
        // Without a mask, only floating values go through floatToStr; integer types print their
        // plain digits.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return format::floatToStr(number, settings);
        return QString::number(value.toLongLong());
    }
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const format::TDateTime day = format::fromQDate(value.toDate());
        // A display format wins over the kind's mask; when both are empty the settings' default
        // date form is used.
        const QString &mask = displayFormat.isEmpty() ? masks.date : displayFormat;
        return mask.isEmpty() ? format::dateToStr(day, settings)
                              : format::formatDateTime(mask, day, settings);
    }
    case QMetaType::QDateTime: {
        const format::TDateTime moment = format::fromQDateTime(value.toDateTime());
        const QString &mask = displayFormat.isEmpty() ? masks.dateTime : displayFormat;
        return mask.isEmpty() ? format::dateTimeToStr(moment, settings)
                              : format::formatDateTime(mask, moment, settings);
    }
    case QMetaType::QTime: {
        const format::TDateTime time = format::fromQTime(value.toTime());
        const QString &mask = displayFormat.isEmpty() ? masks.time : displayFormat;
        return mask.isEmpty() ? format::timeToStr(time, settings)
                              : format::formatDateTime(mask, time, settings);
    }
    case QMetaType::Bool:
        // These words are fixed and do not follow the format settings.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Everything else, strings included, shows as QVariant::toString gives it.
        return value.toString();
    }
}

} // namespace vintrak::platform::report
