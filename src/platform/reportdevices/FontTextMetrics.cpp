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

    TextBlock blockOf(const QString &text, const report::FontSpec &font)
    {
        return TextBlock(text, layoutFont(font), 0, TextBlock::Wrap::None);
    }
} // namespace

qint64 FontTextMetrics::textWidth(const QString &text, const report::FontSpec &font) const
{
    return microns(blockOf(text, font).naturalWidth());
}

qint64 FontTextMetrics::lineHeight(const report::FontSpec &font) const
{
    return microns(blockOf(QString(), font).lineHeight());
}

qint64 FontTextMetrics::textHeight(const report::DrawItem &item) const
{
    return microns(TextBlock::of(item).height());
}

} // namespace vintrak::platform::reportdevices
