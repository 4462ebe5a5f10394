#include "thai/ThaiDate.h"

#include "platform/format/DateTimeText.h"

#include <QStringView>

#include <cmath>

namespace vintrak {

namespace {

    const QString kRefusalMessage = QStringLiteral("Options not found for Format Thaidate function ! ");

    constexpr int kBuddhistEraOffset = 543;

    // Each fixed format and the layout that writes it: {BE4} stands for the four-digit Buddhist year,
    // {BE2} for its last two digits, and the rest is formatted by the settings. A quoted '/' stays a
    // slash where a bare one would be the settings' date separator.
    struct FixedFormat {
        QStringView format;
        QStringView layout;
    };

    constexpr FixedFormat kFixedFormats[] = {
        { u"ddmmyy", u"ddmm{BE2}" },
        { u"yymmdd", u"{BE2}mmdd" },
        { u"dd/mm/yy", u"dd'/'mm'/'{BE2}" },
        { u"dd/mm/ee", u"dd'/'mm'/'{BE2}" },
        { u"dd/mm/yyyy", u"dd'/'mm'/'{BE4}" },
        { u"dd/mm/yyyy hh:nn:ss", u"dd'/'mm'/'{BE4} hh:nn:ss" },
        { u"yy-mm-dd hh:nn:ss.zzz", u"yy-mm-dd hh:nn:ss.zzz" }, // keeps the Gregorian year
        { u"dd-mm-yyyy", u"dd-mm-{BE4}" },
        { u"d/m/yyyy", u"d'/'m'/'{BE4}" },
        { u"dd mmmm yyyy", u"dd mmmm {BE4}" },
        { u"d m yyyy", u"d m {BE4}" },
        { u"d mmmm yyyy", u"d mmmm {BE4}" },
        { u"d mmm yy", u"d mmm {BE2}" },
        { u"d mmmm yy", u"d mmmm {BE2}" },
        { u"mmmm yyyy", u"mmmm {BE4}" },
        { u"d mmm yyyy", u"d mmm {BE4}" },
        { u"yyyy", u"{BE4}" },
        { u"yy/mm/dd", u"{BE2}'/'mm'/'dd" },
        { u"mm/yy", u"mm'/'{BE2}" },
        { u"yy/mm", u"{BE2}'/'mm" },
        { u"ee", u"{BE2}" },
        { u"mmyy", u"mm{BE2}" },
        { u"mm/ee", u"mm'/'{BE2}" },
        { u"yymm", u"{BE2}mm" },
        { u"yy", u"{BE2}" },
        { u"mm", u"mm" },
        { u"eemmddhhnnss", u"{BE2}mmddhhnnss" },
        { u"eeee", u"{BE4}" },
    };

} // namespace

QString FormatThaiDateTime(const QString &format, const QDateTime &moment, const ErrorMessageSink &showError,
    const platform::format::FormatSettings &settings)
{
    if (!moment.isValid())
        return {};
    const QString year4 = QString::number(moment.date().year() + kBuddhistEraOffset).rightJustified(4, u'0');
    const QString year2 = year4.right(2);

    for (const FixedFormat &fixed : kFixedFormats) {
        if (format == fixed.format) {
            QString layout = fixed.layout.toString();
            layout.replace(QStringLiteral("{BE4}"), year4).replace(QStringLiteral("{BE2}"), year2);
            return platform::format::formatDateTime(layout, moment, settings);
        }
    }
    if (format.contains(u"ee")) {
        if (showError)
            showError(kRefusalMessage + format);
        return {};
    }
    QString layout = format;
    if (layout.contains(u"yyyy"))
        layout.replace(QStringLiteral("yyyy"), year4);
    else
        layout.replace(QStringLiteral("yy"), year2);
    return platform::format::formatDateTime(layout, moment, settings);
}

QString FormatThaiDateTime(const QString &format, double moment, const ErrorMessageSink &showError,
    const platform::format::FormatSettings &settings)
{
    // Outside the years 1 to 9999 (and for NaN) there is no date to write.
    if (!std::isfinite(moment) || moment < -693593.0 || moment >= 2958466.0)
        return {};
    return FormatThaiDateTime(format, platform::format::toQDateTime(moment), showError, settings);
}

} // namespace vintrak
