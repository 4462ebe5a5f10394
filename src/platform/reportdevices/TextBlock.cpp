#include "platform/reportdevices/TextBlock.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <limits>

namespace vintrak::platform::reportdevices {

namespace {

    Qt::Alignment horizontal(report::TextAlignment alignment)
    {
        switch (alignment) {
        case report::TextAlignment::Left:
            return Qt::AlignLeft;
        case report::TextAlignment::Center:
            return Qt::AlignHCenter;
        case report::TextAlignment::Right:
            return Qt::AlignRight;
        case report::TextAlignment::Justify:
            return Qt::AlignJustify;
        }
        return Qt::AlignLeft;
    }

    QString linesOf(QString text)
    {
        text.remove(QChar('\r'));
        text.replace(QChar('\n'), QChar::LineSeparator);
        return text;
    }

} // namespace

TextBlock::TextBlock(
    const QString &text, const QFont &font, double width, bool wrap, report::TextAlignment alignment)
    : m_layout(linesOf(text), font)
{
    // The first family's metrics are the layout font's: the Thai face's taller ones never space
    // the lines.
    const QFontMetricsF metrics(font);
    m_lineHeight = metrics.height();
    QTextOption option(horizontal(alignment));
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // Unhinted advances, so a line breaks alike at every resolution.
    option.setUseDesignMetrics(true);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrap || alignment != report::TextAlignment::Left ? width : 1e9);
        line.setPosition(QPointF(0, n * m_lineHeight + metrics.ascent() - line.ascent()));
    }
    m_layout.endLayout();
}

double TextBlock::naturalWidth() const
{
    double width = 0;
    for (int i = 0; i < m_layout.lineCount(); ++i)
        width = std::max(width, m_layout.lineAt(i).naturalTextWidth());
    return width;
}

QRectF TextBlock::inkRect() const
{
    QRectF ink;
    for (const QGlyphRun &run : m_layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs[i]);
            if (!glyph.isEmpty())
                ink |= glyph.translated(positions[i]);
        }
    }
    return ink;
}

void TextBlock::draw(QPainter &painter, const QRectF &box, report::VerticalAlignment alignment, Clip clip,
    const QRectF &shown) const
{
    double top = box.top();
    if (alignment == report::VerticalAlignment::Center)
        top += (box.height() - height()) / 2;
    else if (alignment == report::VerticalAlignment::Bottom)
        top += box.height() - height();
    const QRectF ink = inkRect().translated(box.left(), top);
    if (!ink.isEmpty()) {
        if (ink.bottom() > box.bottom())
            top -= std::min(ink.bottom() - box.bottom(), std::max(0.0, ink.top() - box.top()));
        else if (ink.top() < box.top())
            top += std::min(box.top() - ink.top(), std::max(0.0, box.bottom() - ink.bottom()));
    }
    painter.save();
    if (clip == Clip::ToBox)
        painter.setClipRect(box, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QPointF origin(box.left(), top);
    if (!shown.isValid()) {
        m_layout.draw(&painter, origin);
    } else {
        // Of a text running over pages, each page draws the lines whose middle it shows.
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            const double middle = top + line.y() + line.height() / 2;
            if (middle >= shown.top() && middle < shown.bottom())
                line.draw(&painter, origin);
        }
    }
    painter.restore();
}

} // namespace vintrak::platform::reportdevices
