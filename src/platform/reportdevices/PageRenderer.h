#pragma once

#include "platform/report/DisplayList.h"
#include "platform/reportdevices/FontTable.h"

#include <QFont>
#include <QHash>
#include <QImage>

class QPainter;

namespace vintrak::platform::reportdevices {

// Draws pages of drawing items with a painter whose units are dots at a resolution, from the
// paper's top-left corner. Every device draws through it, so preview, printer, PDF and PNG
// show one page alike.
class PageRenderer {
public:
    explicit PageRenderer(double dotsPerInch);

    void draw(QPainter &painter, const report::Page &page);

private:
    QRectF rectOf(const report::PageRect &rect) const;
    void drawText(QPainter &painter, const report::DrawItem &item);
    void drawImage(QPainter &painter, const report::DrawItem &item);

    double m_dotsPerInch;
    double m_dotsPerMicron;
    QHash<QByteArray, QImage> m_images; // decoded once per image file
};

// A page as an image at a resolution, white paper, for PNG files and the preview.
QImage renderPage(const report::Document &document, int pageIndex, double dotsPerInch);

} // namespace vintrak::platform::reportdevices
