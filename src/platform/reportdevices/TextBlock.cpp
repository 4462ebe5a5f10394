/*
 * Lays text out with QTextLayout the way every report device draws it and generation measures it.
 * Plain text becomes one layout; rich text becomes one layout per paragraph, with a format range
 * for each run. layOut breaks each layout into lines and stacks them on one running height shared
 * by all paragraphs, so the height, line bottoms and first line height are final once construction
 * ends. draw then aligns the block in a box, moves it so its glyph ink fits, clips only when
 * needed and draws the lines of the current page.
 */
#include "platform/reportdevices/TextBlock.h"

#include "platform/reportdevices/FontTable.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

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

    // Carriage returns are dropped, so "\r\n" makes one break, and each newline becomes a line
    // separator, which QTextLayout always breaks a line at.
    QString linesOf(QString text)
    {
        text.remove(QChar('\r'));
        text.replace(QChar('\n'), QChar::LineSeparator);
        return text;
    }

    QTextOption optionOf(report::TextAlignment alignment, TextBlock::Wrap wrap)
    {
        QTextOption option(horizontal(alignment));
        // Characters wraps anywhere, Words at word boundaries, and None never; with None a line
        // breaks only at a line separator.
        option.setWrapMode(wrap == TextBlock::Wrap::Characters ? QTextOption::WrapAnywhere
                : wrap == TextBlock::Wrap::Words               ? QTextOption::WordWrap
                                                               : QTextOption::NoWrap);
        // Unhinted advances, so a line breaks alike at every resolution.
        option.setUseDesignMetrics(true);
        return option;
    }

    // Lines drawn beside the glyphs, which their ink does not hold.
    bool decorated(const QFont &font)
    {
        return font.underline() || font.strikeOut() || font.overline();
    }

    QColor colorOf(quint32 rgb)
    {
        // The colour is packed as red, green and blue bytes from high to low, with the top byte
        // unused: 0x336699 gives (51, 102, 153).
        return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }

} // namespace

TextBlock::TextBlock(
    const QString &text, const QFont &font, double width, Wrap wrap, report::TextAlignment alignment)
{
    auto layout = std::make_unique<QTextLayout>(linesOf(text), font);
    layout->setTextOption(optionOf(alignment, wrap));
    m_decorated = decorated(font);
    // A starting value from the font; layOut replaces it with the first line's ascent plus
    // descent.
    m_firstLineHeight = QFontMetricsF(font).height();
    layOut(*layout, { { 0, layout->text().size(), font } },
        wrap != Wrap::None || alignment != report::TextAlignment::Left ? width : 1e9);
    m_layouts.push_back(std::move(layout));
}

TextBlock::TextBlock(
    const report::RichText &text, const std::function<QFont(const report::FontSpec &)> &fontOf, double width)
{
    for (const report::RichParagraph &paragraph : text.paragraphs) {
        QString plain;
        std::vector<Run> runs;
        QList<QTextLayout::FormatRange> formats;
        for (const report::TextRun &run : paragraph.runs) {
            const QFont font = fontOf(run.font);
            m_decorated = m_decorated || decorated(font);
            // Each run is recorded with its start in the joined paragraph text, so layOut can find
            // which fonts each line holds.
            runs.push_back({ plain.size(), run.text.size(), font });
            QTextLayout::FormatRange range;
            range.start = int(plain.size());
            range.length = int(run.text.size());
            range.format.setFont(font);
            range.format.setForeground(colorOf(run.font.color));
            formats.append(range);
            plain += run.text;
        }
        // A paragraph without runs adds no layout and no height.
        if (runs.empty())
            continue;
        // The layout's own font is the first run's; the format ranges give each run its font and
        // colour.
        auto layout = std::make_unique<QTextLayout>(plain, runs.front().font);
        layout->setTextOption(optionOf(paragraph.alignment, Wrap::Words));
        layout->setFormats(formats);
        layOut(*layout, runs, width);
        m_layouts.push_back(std::move(layout));
    }
}

TextBlock TextBlock::of(const report::DrawItem &item)
{
    // Box widths are in thousandths of a millimetre, and 25400 of them make an inch, so a box
    // 50800 wide is twice kDeviceDotsPerInch dots.
    const double width = item.rect.width * kDeviceDotsPerInch / 25400.0;
    if (!item.richText.isEmpty())
        return TextBlock(item.richText, layoutFont, width);
    // Character wrapping wins when both flags are set.
    const Wrap wrap = item.charWrap ? Wrap::Characters : item.wordWrap ? Wrap::Words : Wrap::None;
    TextBlock block(item.text, layoutFont(item.font), width, wrap, item.alignment);
    // Only unwrapped draft-face text in a box of some width is fitted to the box.
    if (wrap != Wrap::None || !isDraftFace(item.font.name) || width <= 0)
        return block;
    // The printer's pitch is the one the designer's box shows: a text wider than its box is
    // narrowed into it, and one sized to its text takes the box's width whichever way it differs.
    const double natural = block.naturalWidth();
    if (natural <= 0 || (natural <= width && !item.sizedToText))
        return block;
    QFont fitted = layoutFont(item.font);
    // The stretch scales by box width over natural width. With stretch 100, a text 120 wide in a
    // box 100 wide gets 83 and shrinks; a sized-to-text one 80 wide gets 125 and widens. The clamp
    // keeps the value within QFont's range of 1 to 4000.
    fitted.setStretch(std::clamp(int(std::floor(fitted.stretch() * width / natural)), 1, 4000));
    return TextBlock(item.text, fitted, width, wrap, item.alignment);
}

// Each line is as high as the layout fonts of its runs and sits below the last one.
void TextBlock::layOut(QTextLayout &layout, const std::vector<Run> &runs, double width)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    for (;;) {
        // createLine returns an invalid line once all the text is laid out, which ends the loop.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Every line gets the same width; with Wrap::None it only bounds the alignment.
        line.setLineWidth(width);
        const qsizetype from = line.textStart();
        const qsizetype to = from + line.textLength();
        double ascent = 0;
        double descent = 0;
        for (const Run &run : runs) {
            // A run is on the line when their character ranges overlap: a run of 0..5 and a line
            // of 5..9 do not overlap.
            const bool onLine = run.start < to && run.start + run.length > from;
            // An empty line takes the run it stands in.
            const bool holdsEmptyLine = from == to && run.start <= from && from <= run.start + run.length;
            // Only the first run holding an empty line counts; once it has set the ascent, later
            // ones are skipped.
            if (!onLine && !(holdsEmptyLine && ascent == 0))
                continue;
            const QFontMetricsF metrics(run.font);
            ascent = std::max(ascent, metrics.ascent());
            descent = std::max(descent, metrics.descent());
        }
        // The baseline lands at the running height plus the runs' largest ascent, whatever ascent
        // the layout gave the line: with height 0, run ascent 30 and line ascent 34, the line sits
        // at y = -4 and its baseline at 30.
        line.setPosition(QPointF(0, m_height + ascent - line.ascent()));
        // m_layouts is empty only while the first paragraph is laid out, so only the block's very
        // first line sets this.
        if (m_layouts.empty() && layout.lineCount() == 1)
            m_firstLineHeight = ascent + descent;
        m_height += ascent + descent;
        // Bottoms accumulate across paragraphs, so each one is measured from the top of the whole
        // block.
        m_lineBottoms.push_back(m_height);
    }
    layout.endLayout();
}

double TextBlock::naturalWidth() const
{
    double width = 0;
    for (const auto &layout : m_layouts) {
        for (int i = 0; i < layout->lineCount(); ++i)
            width = std::max(width, layout->lineAt(i).naturalTextWidth());
    }
    return width;
}

QRectF TextBlock::inkOf(const QList<QGlyphRun> &runs)
{
    QRectF ink;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            // Glyphs with an empty bounding box, such as a space's, add no ink; each box is moved
            // to its glyph's position in the layout.
            const QRectF glyph = font.boundingRect(glyphs[i]);
            if (!glyph.isEmpty())
                ink |= glyph.translated(positions[i]);
        }
    }
    return ink;
}

std::vector<QRectF> TextBlock::lineInks() const
{
    std::vector<QRectF> inks;
    for (const auto &layout : m_layouts) {
        for (int i = 0; i < layout->lineCount(); ++i)
            inks.push_back(inkOf(layout->lineAt(i).glyphRuns()));
    }
    return inks;
}

QRectF TextBlock::inkRect() const
{
    QRectF ink;
    for (const QRectF &line : lineInks())
        ink |= line;
    return ink;
}

void TextBlock::draw(QPainter &painter, const QRectF &box, report::VerticalAlignment alignment, Clip clip,
    const QRectF &shown) const
{
    const std::vector<QRectF> inks = lineInks();
    QRectF ink;
    for (const QRectF &line : inks)
        ink |= line;
    double top = box.top();
    if (alignment == report::VerticalAlignment::Center)
        top += (box.height() - height()) / 2;
    else if (alignment == report::VerticalAlignment::Bottom)
        top += box.height() - height();
    ink.translate(box.left(), top);
    if (!ink.isEmpty()) {
        // Ink past one edge moves the text back only as far as there is room at the other edge:
        // ink 6 below the bottom with 10 to spare at the top moves up 6; with 4 to spare, it moves
        // up 4.
        if (ink.bottom() > box.bottom())
            top -= std::min(ink.bottom() - box.bottom(), std::max(0.0, ink.top() - box.top()));
        else if (ink.top() < box.top())
            top += std::min(box.top() - ink.top(), std::max(0.0, box.bottom() - ink.bottom()));
    }
    // Of a text running over pages, each page draws the lines whose middle it shows.
    const auto onThisPage = [&](const QTextLine &line) {
        // The test is on a half-open range, so a line that straddles two pages is drawn on exactly
        // one; an invalid shown rectangle puts the whole text on this page.
        const double middle = top + line.y() + line.height() / 2;
        return !shown.isValid() || (middle >= shown.top() && middle < shown.bottom());
    };
    bool clipped = false;
    if (clip == Clip::ToBox) {
        // The box (or the part of it this page shows), grown over the ink of the lines that start
        // inside it: a line is never cut.
        const QRectF area = shown.isValid() ? box.intersected(shown) : box;
        QRectF visible = area;
        QRectF drawn; // the ink of every line this page draws
        size_t index = 0;
        for (const auto &layout : m_layouts) {
            for (int i = 0; i < layout->lineCount(); ++i, ++index) {
                const QTextLine line = layout->lineAt(i);
                if (!onThisPage(line))
                    continue;
                const QRectF lineInk = inks[index].translated(box.left(), top);
                drawn |= lineInk;
                // Only lines that start above the area's bottom widen the clip, and only
                // vertically; the clip keeps the box's left and right edges.
                if (top + line.y() < area.bottom() && !lineInk.isEmpty())
                    visible.setCoords(box.left(), std::min(visible.top(), lineInk.top()), box.right(),
                        std::max(visible.bottom(), lineInk.bottom()));
            }
        }
        // Ink a device pixel inside the clip (for its rounding to pixels) is not cut by it, so
        // such a text is drawn unclipped; lines are the ink, unless they are underlined or struck.
        const QTransform device = painter.deviceTransform();
        // No ink at all, or ink that stays a device pixel inside the clip on every side, needs no
        // clip.
        const bool inkInside = drawn.isEmpty()
            || device.mapRect(visible).contains(device.mapRect(drawn).adjusted(-1, -1, 1, 1));
        if (m_decorated || !inkInside) {
            painter.save();
            // The clip is intersected with any clip the caller has set, and the save is undone by
            // the restore after drawing.
            painter.setClipRect(visible, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            clipped = true;
        }
    }
    const QPointF origin(box.left(), top);
    for (const auto &layout : m_layouts) {
        // Without a page part the whole layout is drawn at once; otherwise it is drawn line by
        // line, skipping lines that belong to other pages.
        if (!shown.isValid()) {
            layout->draw(&painter, origin);
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (onThisPage(line))
                line.draw(&painter, origin);
        }
    }
    if (clipped)
        painter.restore();
}

} // namespace vintrak::platform::reportdevices
