#include "platform/reportdevices/PageRenderer.h"

#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/TextBlock.h"

#include <QPainter>

namespace vintrak::platform::reportdevices {

namespace {

    QColor colorOf(quint32 rgb)
    {
        return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }

    Qt::PenStyle penStyleOf(report::PenStyle style)
    {
        switch (style) {
        case report::PenStyle::Solid:
            return Qt::SolidLine;
        case report::PenStyle::Dash:
            return Qt::DashLine;
        case report::PenStyle::Dot:
            return Qt::DotLine;
        case report::PenStyle::DashDot:
            return Qt::DashDotLine;
        case report::PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case report::PenStyle::None:
            return Qt::NoPen;
        }
        return Qt::SolidLine;
    }

} // namespace

PageRenderer::PageRenderer(double dotsPerInch)
    : m_dotsPerInch(dotsPerInch)
    , m_dotsPerMicron(dotsPerInch / 25400.0)
{
}

QRectF PageRenderer::rectOf(const report::PageRect &rect) const
{
    return QRectF(rect.left * m_dotsPerMicron, rect.top * m_dotsPerMicron, rect.width * m_dotsPerMicron,
        rect.height * m_dotsPerMicron);
}

void PageRenderer::draw(QPainter &painter, const report::Page &page)
{
    for (const report::DrawItem &item : page.items) {
        const QRectF rect = rectOf(item.rect);
        // A text shows its own part and draws its lines whole.
        const bool clipped = item.clip && item.kind != report::DrawItem::Kind::Text;
        if (clipped) {
            painter.save();
            painter.setClipRect(
                rectOf(*item.clip), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        switch (item.kind) {
        case report::DrawItem::Kind::Text:
            drawText(painter, item);
            break;
        case report::DrawItem::Kind::Line: {
            QPen pen(
                colorOf(item.pen.color), item.pen.width * m_dotsPerInch / 72.0, penStyleOf(item.pen.style));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            // The line lies inside its place, along the top or the left edge.
            const double half = pen.widthF() / 2;
            if (item.rect.height == 0)
                painter.drawLine(
                    QPointF(rect.left(), rect.top() + half), QPointF(rect.right(), rect.top() + half));
            else
                painter.drawLine(
                    QPointF(rect.left() + half, rect.top()), QPointF(rect.left() + half, rect.bottom()));
            break;
        }
        case report::DrawItem::Kind::Rectangle:
        case report::DrawItem::Kind::Ellipse:
        case report::DrawItem::Kind::RoundRect:
            painter.setPen(item.outlined ? QPen(colorOf(item.pen.color),
                               item.pen.width * m_dotsPerInch / 72.0, penStyleOf(item.pen.style))
                                         : QPen(Qt::NoPen));
            painter.setBrush(item.filled ? QBrush(colorOf(item.fillColor)) : QBrush(Qt::NoBrush));
            if (item.kind == report::DrawItem::Kind::Ellipse)
                painter.drawEllipse(rect);
            else if (item.kind == report::DrawItem::Kind::RoundRect)
                painter.drawRoundedRect(
                    rect, item.cornerRadius * m_dotsPerMicron, item.cornerRadius * m_dotsPerMicron);
            else
                painter.drawRect(rect);
            painter.setBrush(Qt::NoBrush);
            break;
        case report::DrawItem::Kind::Image:
            drawImage(painter, item);
            break;
        }
        if (clipped)
            painter.restore();
    }
}

void PageRenderer::drawText(QPainter &painter, const report::DrawItem &item)
{
    const QRectF rect = rectOf(item.rect);
    // Of a text running over pages, only the part on this page.
    const QRectF shown = item.clip ? rectOf(*item.clip) : QRectF();
    if (item.filled)
        painter.fillRect(shown.isValid() ? rect.intersected(shown) : rect, colorOf(item.fillColor));
    if (item.text.isEmpty() && item.richText.isEmpty())
        return;
    // Laid out as generation measured it, at the one resolution of every device, and drawn to
    // this one's scale: PNG, PDF, preview and printer break each line at the same place.
    const double scale = m_dotsPerInch / kDeviceDotsPerInch;
    const QRectF box(rect.topLeft() / scale, rect.size() / scale);
    // The pen is the text's colour until the next item sets its own; the scale is undone by hand,
    // as saving the whole painter for each text costs a PDF's graphics state rewritten twice.
    painter.setPen(colorOf(item.font.color));
    const QTransform deviceScale = painter.worldTransform();
    if (scale != 1)
        painter.scale(scale, scale);
    // A box sized to its text may measure a little narrower than a device's hinted advances.
    const auto clip = item.sizedToText ? TextBlock::Clip::None : TextBlock::Clip::ToBox;
    const QRectF part = shown.isValid() ? QRectF(shown.topLeft() / scale, shown.size() / scale) : QRectF();
    TextBlock::of(item).draw(painter, box, item.verticalAlignment, clip, part);
    if (scale != 1)
        painter.setWorldTransform(deviceScale);
}

void PageRenderer::drawImage(QPainter &painter, const report::DrawItem &item)
{
    auto found = m_images.find(item.imageFile);
    if (found == m_images.end())
        found = m_images.insert(item.imageFile, QImage::fromData(item.imageFile));
    const QImage &image = *found;
    if (image.isNull())
        return;
    const QRectF rect = rectOf(item.rect);
    QRectF target = rect;
    if (!item.stretch) {
        // Unstretched pictures keep the size they have on a 96-dpi screen.
        target.setSize(QSizeF(image.width(), image.height()) * (m_dotsPerInch / 96.0));
    } else if (item.maintainAspectRatio) {
        QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    painter.save();
    painter.setClipRect(rect);
    painter.drawImage(target, image);
    painter.restore();
}

QImage renderPage(const report::Document &document, int pageIndex, double dotsPerInch)
{
    const double dotsPerMicron = dotsPerInch / 25400.0;
    QImage image(QSize(int(document.page.paperWidth * dotsPerMicron + 0.5),
                     int(document.page.paperHeight * dotsPerMicron + 0.5)),
        QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerInch / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dotsPerInch / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageRenderer(dotsPerInch).draw(painter, document.pages.at(pageIndex));
    return image;
}

} // namespace vintrak::platform::reportdevices
