#include "platform/reportdevices/FontTextMetrics.h"

#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/TextBlock.h"

#include <cmath>

namespace vintrak::platform::reportdevices {

namespace {
    qint64 microns(double dots)
    {
        return qint64(std::llround(dots * 25400.0 / kDeviceDotsPerInch));
    }

    TextBlock blockOf(const QString &text, const report::FontSpec &font, double width, bool wrap)
    {
        return TextBlock(text, qtFont(font, kDeviceDotsPerInch), width, wrap);
    }
} // namespace

qint64 FontTextMetrics::textWidth(const QString &text, const report::FontSpec &font) const
{
    return microns(blockOf(text, font, 0, false).naturalWidth());
}

qint64 FontTextMetrics::lineHeight(const report::FontSpec &font) const
{
    return microns(blockOf(QString(), font, 0, false).lineHeight());
}

qint64 FontTextMetrics::wrappedHeight(const QString &text, const report::FontSpec &font, qint64 width) const
{
    return microns(blockOf(text, font, width * kDeviceDotsPerInch / 25400.0, true).height());
}

} // namespace vintrak::platform::reportdevices
