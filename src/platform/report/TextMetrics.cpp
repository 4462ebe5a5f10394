#include "platform/report/TextMetrics.h"

#include "platform/report/RichText.h"

#include <algorithm>
#include <cmath>

namespace vintrak::platform::report {

namespace {
    constexpr double kMicronsPerPoint = 25400.0 / 72.0;
}

qint64 FixedTextMetrics::textWidth(const QString &text, const FontSpec &font) const
{
    return qint64(std::llround(text.size() * font.size * kMicronsPerPoint / 2));
}

qint64 FixedTextMetrics::lineHeight(const FontSpec &font) const
{
    return qint64(std::llround(font.size * kMicronsPerPoint));
}

qint64 FixedTextMetrics::textHeight(const DrawItem &item) const
{
    if (item.richText.isEmpty()) {
        if (!item.wordWrap && !item.charWrap)
            return (item.text.count(QChar('\n')) + 1) * lineHeight(item.font);
        const qint64 perChar = std::max<qint64>(1, textWidth(QStringLiteral("x"), item.font));
        const qint64 perLine = std::max<qint64>(1, item.rect.width / perChar);
        qint64 lines = 0;
        for (const QString &paragraph : item.text.split(QChar('\n')))
            lines += std::max<qint64>(1, (paragraph.size() + perLine - 1) / perLine);
        return lines * lineHeight(item.font);
    }
    // A paragraph's lines are as many as its runs' widths fill, each as high as its largest run.
    qint64 height = 0;
    for (const RichParagraph &paragraph : item.richText.paragraphs) {
        qint64 width = 0;
        qint64 line = 0;
        for (const TextRun &run : paragraph.runs) {
            width += textWidth(run.text, run.font);
            line = std::max(line, lineHeight(run.font));
        }
        const qint64 lines = item.rect.width > 0 ? (width + item.rect.width - 1) / item.rect.width : 1;
        height += std::max<qint64>(1, lines) * line;
    }
    return height;
}

} // namespace vintrak::platform::report
