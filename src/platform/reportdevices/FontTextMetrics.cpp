#include "platform/reportdevices/FontTextMetrics.h"

#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/PageRenderer.h"

#include <QFontMetricsF>

#include <cmath>

namespace vintrak::platform::reportdevices {

namespace {
    qint64 microns(double dots)
    {
        return qint64(std::llround(dots * 25400.0 / kDeviceDotsPerInch));
    }
} // namespace

qint64 FontTextMetrics::textWidth(const QString &text, const report::FontSpec &font) const
{
    return microns(QFontMetricsF(qtFont(font, kDeviceDotsPerInch)).horizontalAdvance(text));
}

qint64 FontTextMetrics::lineHeight(const report::FontSpec &font) const
{
    return microns(QFontMetricsF(qtFont(font, kDeviceDotsPerInch)).height());
}

qint64 FontTextMetrics::wrappedHeight(const QString &text, const report::FontSpec &font, qint64 width) const
{
    const QFontMetricsF metrics(qtFont(font, kDeviceDotsPerInch));
    const QRectF bounds(0, 0, width * kDeviceDotsPerInch / 25400.0, 1e9);
    return microns(metrics.boundingRect(bounds, Qt::TextWordWrap, text).height());
}

} // namespace vintrak::platform::reportdevices
