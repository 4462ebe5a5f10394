/*
 * Gives the base class its text height from the last line bottom, and gives FixedTextMetrics its
 * fixed measures in microns. Plain text counts newline-separated lines, or wraps each paragraph at
 * as many x-widths as fit the box; rich text divides each paragraph's total run width by the box's
 * width.
 */
#include "platform/report/TextMetrics.h"

#include "platform/report/RichText.h"

#include <algorithm>
#include <cmath>

namespace vintrak::platform::report {

namespace {
    // 25400 microns per inch over 72 points per inch: about 352.78 microns a point.
    constexpr double kMicronsPerPoint = 25400.0 / 72.0;
}

qint64 TextMetrics::textHeight(const DrawItem &item) const
{
    const std::vector<qint64> bottoms = lineBottoms(item);
    // Zero when the item yields no lines.
    return bottoms.empty() ? 0 : bottoms.back();
}

qint64 FixedTextMetrics::textWidth(const QString &text, const FontSpec &font) const
{
    // For example, "abc" at 10 points is 3 × 10 × 352.78 / 2, which rounds to 5292.
    return qint64(std::llround(text.size() * font.size * kMicronsPerPoint / 2));
}

qint64 FixedTextMetrics::lineHeight(const FontSpec &font) const
{
    return qint64(std::llround(font.size * kMicronsPerPoint));
}

std::vector<qint64> FixedTextMetrics::lineBottoms(const DrawItem &item) const
{
    std::vector<qint64> bottoms;
    const auto addLines = [&](qint64 count, qint64 height) {
        for (qint64 i = 0; i < count; ++i)
            bottoms.push_back((bottoms.empty() ? 0 : bottoms.back()) + height);
    };
    if (item.richText.isEmpty()) {
        const qint64 height = lineHeight(item.font);
        if (!item.wordWrap && !item.charWrap) {
            addLines(item.text.count(QChar('\n')) + 1, height);
            return bottoms;
        }
        const qint64 perChar = std::max<qint64>(1, textWidth(QStringLiteral("x"), item.font));
        // For example, at 10 points an x is 1764 wide, and a 50000 box fits 28 characters a line,
        // so a 60-character paragraph takes (60 + 27) / 28 = 3 lines.
        const qint64 perLine = std::max<qint64>(1, item.rect.width / perChar);
        for (const QString &paragraph : item.text.split(QChar('\n')))
            addLines(std::max<qint64>(1, (paragraph.size() + perLine - 1) / perLine), height);
        return bottoms;
    }
    // A paragraph's lines are as many as its runs' widths fill, each as high as its largest run.
    for (const RichParagraph &paragraph : item.richText.paragraphs) {
        qint64 width = 0;
        qint64 line = 0;
        for (const TextRun &run : paragraph.runs) {
            width += textWidth(run.text, run.font);
            line = std::max(line, lineHeight(run.font));
        }
        // Ceiling division; a box with no positive width gives each paragraph a single line.
        const qint64 lines = item.rect.width > 0 ? (width + item.rect.width - 1) / item.rect.width : 1;
        addLines(std::max<qint64>(1, lines), line);
    }
    return bottoms;
}

} // namespace vintrak::platform::report
