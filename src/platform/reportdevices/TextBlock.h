#pragma once

#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QRectF>
#include <QTextLayout>

class QPainter;

namespace vintrak::platform::reportdevices {

// A text laid out as every device draws it and as generation measures it: shaped, broken into
// lines no wider than the width when it wraps, each line one height of the layout font below the
// last, the first baseline at the font's ascent, as the layout's own font places them.
class TextBlock {
public:
    TextBlock(const QString &text, const QFont &font, double width, bool wrap,
        report::TextAlignment alignment = report::TextAlignment::Left);

    double lineHeight() const { return m_lineHeight; }
    double height() const { return m_lineHeight * m_layout.lineCount(); }
    double naturalWidth() const;

    enum class Clip { ToBox, None };

    // Draws inside the box, clipped to it unless told otherwise. Where marks reach past the box's
    // top or bottom (Thai lower vowels below a Latin font's descent) and there is room on the
    // other side, the lines move by the overflow so the whole text is inside. Given the part of a
    // text running over pages that shows on this one, only the lines there are drawn.
    void draw(QPainter &painter, const QRectF &box, report::VerticalAlignment alignment,
        Clip clip = Clip::ToBox, const QRectF &shown = {}) const;

    // The ink of the text laid out at the origin, for tests and for draw.
    QRectF inkRect() const;

private:
    QTextLayout m_layout;
    double m_lineHeight = 0;
};

} // namespace vintrak::platform::reportdevices
