#pragma once

#include "platform/report/DisplayList.h"

#include <QFont>
#include <QRectF>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace vintrak::platform::reportdevices {

// A text laid out as every device draws it and as generation measures it: shaped, broken into
// lines no wider than the width when it wraps, each line as high as the layout fonts on it (their
// ascent and descent, not those of the face drawing their Thai), the first baseline at the
// ascent, as the layout's own font places them. Rich text is a layout per paragraph whose runs
// are format ranges of their own fonts and colours.
class TextBlock {
public:
    enum class Wrap { None, Words, Characters };

    TextBlock(const QString &text, const QFont &font, double width, Wrap wrap,
        report::TextAlignment alignment = report::TextAlignment::Left);
    TextBlock(const report::RichText &text, const std::function<QFont(const report::FontSpec &)> &fontOf,
        double width);

    // A drawing item's text as every device lays it out: at kDeviceDotsPerInch, in its box's width.
    static TextBlock of(const report::DrawItem &item);

    double lineHeight() const { return m_firstLineHeight; }
    double height() const { return m_height; }
    // Where each line ends, from the top: where a text running over pages may break.
    const std::vector<double> &lineBottoms() const { return m_lineBottoms; }
    double naturalWidth() const;

    enum class Clip { ToBox, None };

    // Draws inside the box, clipped to it unless told otherwise; every line that starts inside the
    // box is drawn whole, its marks past the box's top or bottom where the box is smaller than its
    // ink. Where marks reach past the box's top or bottom (Thai lower vowels below a Latin font's
    // descent) and there is room on the other side, the lines move by the overflow so the whole
    // text is inside. Given the part of a text running over pages that shows on this one, only the
    // lines whose middle lies there are drawn, whole too.
    void draw(QPainter &painter, const QRectF &box, report::VerticalAlignment alignment,
        Clip clip = Clip::ToBox, const QRectF &shown = {}) const;

    // The ink of the text laid out at the origin, for tests and for draw.
    QRectF inkRect() const;

private:
    struct Run {
        qsizetype start;
        qsizetype length;
        QFont font;
    };
    void layOut(QTextLayout &layout, const std::vector<Run> &runs, double width);
    static QRectF inkOf(const QList<QGlyphRun> &runs);
    std::vector<QRectF> lineInks() const; // of every line of every paragraph, in order

    std::vector<std::unique_ptr<QTextLayout>> m_layouts; // one per paragraph
    double m_height = 0;
    std::vector<double> m_lineBottoms;
    double m_firstLineHeight = 0;
    bool m_decorated = false; // underlined, struck out or overlined somewhere
};

} // namespace vintrak::platform::reportdevices
