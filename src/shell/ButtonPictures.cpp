/*
 * Draws the button pictures in code instead of loading image files. Each draw function paints one
 * picture with QPainter on a 32 by 32 unit grid and sets its own pens, brushes and fonts.
 * buttonPicture renders the chosen picture twice, into transparent pixmaps of 32 and 64 pixels. It
 * adds both to one QIcon, so Qt can take the larger pixmap where more pixels are needed. The draw
 * functions rely on the caller for antialiasing and for the scale that maps units to pixels.
 */
#include "shell/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vintrak {

namespace {

    // All coordinates below stay within 0 to 32 units. At scale 2 the same drawing fills a 64 by
    // 64 pixmap.
    constexpr int kSide = 32; // drawn on a 32 x 32 grid

    // The outline colour shared by several pictures.
    const QColor kInk(0x33, 0x33, 0x33);

    // A clipboard: a rounded board, a white sheet set 2.5 units in from its left edge, and a clip
    // over the top edge.
    void drawAllScreenings(QPainter &p)
    {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xc8, 0x9b, 0x5e));
        p.drawRoundedRect(QRectF(6, 4, 20, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 8, 15, 19.5));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(11, 2, 10, 5), 1.5, 1.5);
        // Three rows 5.5 units apart, at y 12, 17.5 and 23. Each row holds a check mark dipping
        // 1.5 units, followed by a line from x 15.5 to 22.
        for (int line = 0; line < 3; ++line) {
            const qreal y = 12 + line * 5.5;
            p.setPen(QPen(QColor(0x1e, 0x88, 0x3c), 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawPolyline(QPolygonF({ QPointF(10, y), QPointF(11.5, y + 1.5), QPointF(14, y - 1.5) }));
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(15.5, y), QPointF(22, y));
        }
    }

    // A stooped figure: a head of radius 3.5 at (13, 6), a back bending out to the hip at (15,
    // 19), and two legs from there.
    void drawElderly(QPainter &p)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0xc2, 0x9a));
        p.drawEllipse(QPointF(13, 6), 3.5, 3.5);
        p.setPen(QPen(QColor(0x3f, 0x5f, 0x9f), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ QPointF(13, 11), QPointF(15, 19), QPointF(12, 29) })); // stooped back, leg
        p.drawLine(QPointF(15, 19), QPointF(18, 29));
        p.setPen(QPen(QColor(0x3f, 0x5f, 0x9f), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 13), QPointF(21, 17)); // arm to the cane
        p.setPen(QPen(QColor(0x8b, 0x5a, 0x2b), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 16), QPointF(23, 30));
        // Arc angles are in sixteenths of a degree, so 180 * 16 is a half circle, the top of a 4
        // by 4 box, forming the cane's handle.
        p.drawArc(QRectF(19, 14, 4, 4), 0, 180 * 16);
    }

    // A cigarette lying flat: an 18-unit white body, a 4-unit tip on the right, and a glowing end
    // at x 3 to 5.
    void drawSmoking(QPainter &p)
    {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 20, 18, 5));
        p.setBrush(QColor(0xe0, 0x9a, 0x3a));
        p.drawRect(QRectF(22, 20, 4, 5));
        // The glowing end is drawn without a pen, so it covers the body's left outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0x4a, 0x1a));
        p.drawRect(QRectF(3, 20, 2, 5));
        // Smoke rises as two cubic curves from (4, 18) to (7, 1).
        QPainterPath smoke(QPointF(4, 18));
        smoke.cubicTo(QPointF(1, 14), QPointF(8, 12), QPointF(5, 8));
        smoke.cubicTo(QPointF(3, 5), QPointF(8, 4), QPointF(7, 1));
        // Without NoBrush, the open smoke curve would be filled with the previous brush.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(smoke);
    }

    void drawChildDevelopment(QPainter &p)
    {
        // Two blocks side by side on the bottom, and a third centred above the gap between them.
        const struct {
            QRectF place;
            QColor colour;
            const char *letter;
        } blocks[] = {
            { QRectF(3, 17, 12, 12), QColor(0xe5, 0x3e, 0x3e), "A" },
            { QRectF(17, 17, 12, 12), QColor(0x2f, 0x80, 0xed), "B" },
            { QRectF(10, 4, 12, 12), QColor(0x27, 0xae, 0x60), "C" },
        };
        QFont font = p.font();
        font.setBold(true);
        // The pixel size is in grid units and is scaled with the painter, so the letters are 18
        // pixels tall at scale 2.
        font.setPixelSize(9);
        p.setFont(font);
        for (const auto &block : blocks) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(block.colour);
            p.drawRoundedRect(block.place, 1.5, 1.5);
            // The pen sets the letter colour; the brush plays no part in text.
            p.setPen(Qt::white);
            p.drawText(block.place, Qt::AlignCenter, QString::fromLatin1(block.letter));
        }
    }

    void drawAlcohol(QPainter &p)
    {
        // The neck is 4 units wide (x 10 to 14) from y 2 to 10. The shoulders curve out to x 6 to
        // 18, and the body runs down to y 30.
        QPainterPath bottle;
        bottle.moveTo(10, 2);
        bottle.lineTo(14, 2);
        bottle.lineTo(14, 10);
        bottle.cubicTo(QPointF(19, 12), QPointF(18, 14), QPointF(18, 16));
        bottle.lineTo(18, 30);
        bottle.lineTo(6, 30);
        bottle.lineTo(6, 16);
        bottle.cubicTo(QPointF(6, 14), QPointF(5, 12), QPointF(10, 10));
        bottle.closeSubpath();
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawPath(bottle);
        p.setBrush(QColor(0xf5, 0xe6, 0xb8));
        p.drawRect(QRectF(7.5, 18, 9, 7));
        // The glass narrows from 10 units at the top to 7 at the bottom and is filled with
        // translucent white (alpha 0xc0).
        QPainterPath glass;
        glass.moveTo(20, 16);
        glass.lineTo(30, 16);
        glass.lineTo(28.5, 30);
        glass.lineTo(21.5, 30);
        glass.closeSubpath();
        p.setBrush(QColor(0xff, 0xff, 0xff, 0xc0));
        p.drawPath(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0xa8, 0x30));
        // The drink is set slightly inside the slanted sides of the glass. At y 22 those sides lie
        // at about 20.64 and 29.36, against 20.9 and 29.1 here. At y 29.5 they lie at about 21.45
        // and 28.55, against 21.6 and 28.4.
        p.drawPolygon(
            QPolygonF({ QPointF(20.9, 22), QPointF(29.1, 22), QPointF(28.4, 29.5), QPointF(21.6, 29.5) }));
    }

    void drawNcdRemission(QPainter &p)
    {
        // Four cubics, mirror images about x = 16, meet at the bottom point (16, 29) and the top
        // notch (16, 9).
        QPainterPath heart;
        heart.moveTo(16, 29);
        heart.cubicTo(QPointF(4, 20), QPointF(1, 13), QPointF(4, 8));
        heart.cubicTo(QPointF(7, 3), QPointF(14, 4), QPointF(16, 9));
        heart.cubicTo(QPointF(18, 4), QPointF(25, 3), QPointF(28, 8));
        heart.cubicTo(QPointF(31, 13), QPointF(28, 20), QPointF(16, 29));
        p.setPen(QPen(QColor(0xa0, 0x1c, 0x1c), 1.2));
        p.setBrush(QColor(0xe5, 0x3e, 0x3e));
        p.drawPath(heart);
        // A white pulse line is drawn across the heart, with round caps and joins at its peaks.
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({ QPointF(5, 15), QPointF(11, 15), QPointF(13, 10), QPointF(16, 21),
            QPointF(19, 13), QPointF(21, 15), QPointF(27, 15) }));
    }

} // namespace

QIcon buttonPicture(ButtonPicture picture)
{
    QIcon icon;
    // Painting happens at scale 1 and scale 2. Each pass starts transparent, so only the drawn
    // shapes are opaque.
    for (const int scale : { 1, 2 }) {
        QPixmap pixmap(kSide * scale, kSide * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // A picture value not listed here leaves its pixmaps fully transparent.
        switch (picture) {
        case ButtonPicture::AllScreenings:
            drawAllScreenings(painter);
            break;
        case ButtonPicture::Elderly:
            drawElderly(painter);
            break;
        case ButtonPicture::Smoking:
            drawSmoking(painter);
            break;
        case ButtonPicture::ChildDevelopment:
            drawChildDevelopment(painter);
            break;
        case ButtonPicture::Alcohol:
            drawAlcohol(painter);
            break;
        case ButtonPicture::NcdRemission:
            drawNcdRemission(painter);
            break;
        }
        // Painting is ended before the pixmap is added to the icon, so the drawing is complete
        // when the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace vintrak
