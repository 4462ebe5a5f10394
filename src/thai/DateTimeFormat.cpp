#include "DateTimeFormat.h"

#include <cmath>

namespace vintrak {

namespace {

QChar separatorOf(const QString &localeFormat, QChar fallback)
{
    for (QChar c : localeFormat) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    }
    return fallback;
}

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// Length of the run of the letter at `at`, in any case.
qsizetype runLength(QStringView pattern, qsizetype at)
{
    const QChar letter = pattern[at].toLower();
    qsizetype end = at;
    while (end < pattern.size() && pattern[end].toLower() == letter)
        ++end;
    return end - at;
}

} // namespace

DateTimeFormat DateTimeFormat::fromLocale(const QLocale &locale)
{
    DateTimeFormat settings;
    for (int month = 1; month <= 12; ++month) {
        settings.shortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        settings.longMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    for (int day : { 7, 1, 2, 3, 4, 5, 6 }) {
        settings.shortDayNames << locale.dayName(day, QLocale::ShortFormat);
        settings.longDayNames << locale.dayName(day, QLocale::LongFormat);
    }
    settings.dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
    settings.timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
    settings.alternateYearOffset = locale.language() == QLocale::Thai ? 543 : 0;
    return settings;
}

QString DateTimeFormat::format(QStringView pattern, const QDateTime &moment) const
{
    if (!moment.isValid())
        return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    const int alternateYear = date.year() + alternateYearOffset;

    QString out;
    QChar lastLetter; // decides whether m means month or minute
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == u'/') {
            out += dateSeparator;
            ++i;
            continue;
        }
        if (c == u':') {
            out += timeSeparator;
            ++i;
            continue;
        }
        if (!c.isLetter() || c.unicode() > 0x7f) {
            out += c;
            ++i;
            continue;
        }

        const qsizetype count = runLength(pattern, i);
        const QChar letter = c.toLower();
        switch (letter.unicode()) {
        case u'd':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += padded(date.day(), 2);
            else
                out += (count == 3 ? shortDayNames : longDayNames).value(date.dayOfWeek() % 7);
            break;
        case u'm':
            if (lastLetter == u'h' && count <= 2)
                out += count == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
            else if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += padded(date.month(), 2);
            else
                out += (count == 3 ? shortMonthNames : longMonthNames).value(date.month() - 1);
            break;
        case u'y':
            out += count <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
        case u'e':
            if (count == 1)
                out += QString::number(alternateYear % 100);
            else if (count == 2)
                out += padded(alternateYear % 100, 2);
            else
                out += padded(alternateYear, 4);
            break;
        case u'h':
            out += count == 1 ? QString::number(time.hour()) : padded(time.hour(), 2);
            break;
        case u'n':
            out += count == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
            break;
        case u's':
            out += count == 1 ? QString::number(time.second()) : padded(time.second(), 2);
            break;
        case u'z':
            out += count == 1 ? QString::number(time.msec()) : padded(time.msec(), 3);
            break;
        default:
            out += pattern.mid(i, count);
            break;
        }
        lastLetter = letter;
        i += count;
    }
    return out;
}

QDateTime fromTDateTime(double days)
{
    constexpr double kFirstDay = -693593.0; // 0001-01-01
    constexpr double kLastDay = 2958466.0; // 10000-01-01
    constexpr qint64 kMsecsPerDay = 86'400'000;
    if (!(days >= kFirstDay && days < kLastDay))
        return {};

    const double wholeDays = std::trunc(days);
    qint64 dayNumber = static_cast<qint64>(wholeDays);
    qint64 msecs = std::llround(std::abs(days - wholeDays) * kMsecsPerDay);
    if (msecs == kMsecsPerDay) {
        ++dayNumber;
        msecs = 0;
    }
    const QDate date = QDate(1899, 12, 30).addDays(dayNumber);
    if (date.year() > 9999)
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::UTC);
}

} // namespace vintrak
