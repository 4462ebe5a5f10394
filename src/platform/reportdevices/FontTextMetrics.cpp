/*
 * Converts TextBlock's measures, in dots at kDeviceDotsPerInch, into microns. Single runs are
 * measured unwrapped in the per-thread layout font, and whole items are measured through
 * TextBlock::of, as the devices lay them out.
 */
#include "platform/reportdevices/FontTextMetrics.h"

#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/TextBlock.h"

#include <cmath>

namespace vintrak::platform::reportdevices {

namespace {
    qint64 microns(double dots)
    {
        // At 1200 dots per inch one dot is about 21.17 microns, so 120 dots give 2540.
        return qint64(std::llround(dots * 25400.0 / kDeviceDotsPerInch));
    }

    TextBlock blockOf(const QString &text, const report::FontSpec &font)
    {
        // Zero width and no wrapping keep the text on one line, so naturalWidth is its full width.
        return TextBlock(text, layoutFont(font), 0, TextBlock::Wrap::None);
    }
} // namespace

qint64 FontTextMetrics::textWidth(const QString &text, const report::FontSpec &font) const
{
    return microns(blockOf(text, font).naturalWidth());
}

qint64 FontTextMetrics::lineHeight(const report::FontSpec &font) const
{
    // An empty text still gives the font's line height.
    return microns(blockOf(QString(), font).lineHeight());
}

bool FontTextMetrics::drawnToItsBox(const report::FontSpec &font) const
{
    return isDraftFace(font.name);
}

std::vector<qint64> FontTextMetrics::lineBottoms(const report::DrawItem &item) const
{
    const TextBlock block = TextBlock::of(item);
    std::vector<qint64> bottoms;
    for (const double bottom : block.lineBottoms())
        bottoms.push_back(microns(bottom));
    return bottoms;
}

} // namespace vintrak::platform::reportdevices
