#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vintrak {

// Date-time text in the workstation's format settings, the way the program's formats are written.
// Specifiers (letters in any case): d dd ddd dddd, m mm mmm mmmm (m and mm give minutes right
// after an hour), yy yyyy, e ee (alternate-calendar year, two digits; e without a leading zero)
// eee eeee (four digits), h hh, n nn, s ss, z zzz. "/" and ":" give the separators of the
// settings, text in single or double quotes is copied, and every other character stands for itself.
struct DateTimeFormat
{
    // The settings of a locale; QLocale() is the process-wide one. A Thai locale has the
    // Buddhist era as its alternate calendar.
    static DateTimeFormat fromLocale(const QLocale &locale = QLocale());

    // Empty for an invalid moment.
    QString format(QStringView pattern, const QDateTime &moment) const;

    QStringList shortMonthNames; // January first
    QStringList longMonthNames;
    QStringList shortDayNames; // Sunday first
    QStringList longDayNames;
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    int alternateYearOffset = 0; // alternate-calendar year minus Gregorian year
};

// The wall-clock moment of a TDateTime (days since 1899-12-30, the fraction being the time of
// day, also for days before that date). Kept in UTC so that no time-zone rule moves it; invalid
// outside the years 1 to 9999 and for NaN.
QDateTime fromTDateTime(double days);

} // namespace vintrak
