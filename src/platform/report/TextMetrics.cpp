#include "platform/report/TextMetrics.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vintrak::platform::report {

namespace {
    constexpr double kMicronsPerPoint = 25400.0 / 72.0;
}

std::vector<qint64> TextMetrics::lineBottoms(const QString &text, const FontSpec &font, qint64 width) const
{
    const qint64 height = wrappedHeight(text, font, width);
    const qint64 lines
        = std::max<qint64>(1, std::llround(double(height) / std::max<qint64>(1, lineHeight(font))));
    std::vector<qint64> bottoms;
    for (qint64 i = 1; i <= lines; ++i)
        bottoms.push_back(height * i / lines);
    return bottoms;
}

qint64 FixedTextMetrics::textWidth(const QString &text, const FontSpec &font) const
{
    return qint64(std::llround(text.size() * font.size * kMicronsPerPoint / 2));
}

qint64 FixedTextMetrics::lineHeight(const FontSpec &font) const
{
    return qint64(std::llround(font.size * kMicronsPerPoint));
}

qint64 FixedTextMetrics::wrappedHeight(const QString &text, const FontSpec &font, qint64 width) const
{
    const qint64 perChar = std::max<qint64>(1, textWidth(QStringLiteral("x"), font));
    const qint64 perLine = std::max<qint64>(1, width / perChar);
    qint64 lines = 0;
    for (const QString &paragraph : text.split(QChar('\n')))
        lines += std::max<qint64>(1, (paragraph.size() + perLine - 1) / perLine);
    return lines * lineHeight(font);
}

} // namespace vintrak::platform::report
