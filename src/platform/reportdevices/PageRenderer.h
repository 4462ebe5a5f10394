#pragma once

#include "platform/report/DisplayList.h"

#include <QFont>
#include <QHash>
#include <QImage>

#include <deque>
#include <utility>

class QPainter;

namespace vintrak::platform::reportdevices {

// The resolution of PDF files, and of the measures generation lays text out with.
constexpr int kDeviceDotsPerInch = 1200;

// Draws pages of drawing items with a painter whose units are dots at a resolution, from the
// paper's top-left corner. Every device draws through it, so preview, printer, PDF and PNG
// show one page alike.
class PageRenderer {
public:
    explicit PageRenderer(double dotsPerInch);

    void draw(QPainter &painter, const report::Page &page);

private:
    QRectF rectOf(const report::PageRect &rect) const;
    const QFont &fontOf(const report::FontSpec &spec);
    void drawText(QPainter &painter, const report::DrawItem &item);
    void drawImage(QPainter &painter, const report::DrawItem &item);

    double m_dotsPerInch;
    double m_dotsPerMicron;
    // One per face, size and style the pages' texts use (a report has a handful); a deque, so
    // that fontOf's reference stays good.
    std::deque<std::pair<report::FontSpec, QFont>> m_fonts;
    QHash<QByteArray, QImage> m_images; // decoded once per image file
};

// A page as an image at a resolution, white paper, for PNG files and the preview.
QImage renderPage(const report::Document &document, int pageIndex, double dotsPerInch);

} // namespace vintrak::platform::reportdevices
