/*
 * Builds the print status balloon's shape from a client size and a tail position. balloonOutline
 * lists the points of a body with stepped corners and a tail hanging from its bottom edge.
 * balloonRegion turns the same outline into a window region. The painter draws one and masks the
 * window with the other, so both must be given the same size and tail position.
 */
#include "reports/BalloonOutline.h"

#include <algorithm>

namespace vintrak {

QPolygon balloonOutline(QSize client, int tailX)
{
    const int w = client.width();
    const int h = client.height();
    // The tail point is clamped so its left side at t - 9 is never less than 6, clear of the
    // bottom left steps that end at x = 4. It also never goes past w - 10. With w = 200: tailX 48
    // stays 48, tailX 5 becomes 15, and tailX 300 becomes 190.
    const int t = std::max(15, std::min(tailX, w - 10));
    return QPolygon({
        // top left corner
        { 5, 0 },
        { 5, 1 },
        { 3, 1 },
        { 3, 2 },
        { 2, 2 },
        { 2, 3 },
        { 1, 3 },
        { 1, 5 },
        { 0, 5 },
        // left edge and bottom left corner
        { 0, h - 21 },
        { 1, h - 21 },
        { 1, h - 19 },
        { 2, h - 19 },
        { 2, h - 18 },
        { 4, h - 18 },
        { 4, h - 17 },
        // tail
        { t - 9, h - 17 },
        { t - 9, h - 1 },
        { t - 9, h - 2 },
        { t - 8, h - 3 },
        { t - 8, h - 4 },
        { t - 7, h - 4 },
        { t - 7, h - 6 },
        { t - 6, h - 6 },
        { t - 6, h - 8 },
        { t - 5, h - 8 },
        { t - 5, h - 9 },
        { t - 4, h - 9 },
        { t - 4, h - 11 },
        { t - 3, h - 11 },
        { t - 3, h - 12 },
        { t - 2, h - 12 },
        { t - 2, h - 14 },
        { t - 1, h - 14 },
        { t - 1, h - 16 },
        { t, h - 16 },
        { t, h - 17 },
        // bottom right corner and right edge
        { w - 5, h - 17 },
        { w - 5, h - 18 },
        { w - 3, h - 18 },
        { w - 3, h - 19 },
        { w - 2, h - 19 },
        { w - 2, h - 21 },
        { w - 1, h - 21 },
        // top right corner
        { w - 1, 5 },
        { w - 2, 5 },
        { w - 2, 3 },
        { w - 3, 3 },
        { w - 3, 2 },
        { w - 4, 2 },
        { w - 4, 1 },
        { w - 6, 1 },
        { w - 6, 0 },
        // back along the top edge
        { 5, 0 },
    });
}

QRegion balloonRegion(QSize client, int tailX)
{
    // The points that depend on the size or the tail move with the larger size and the shifted
    // tail. The top and left points are constants and keep their coordinates.
    return QRegion(balloonOutline(client + QSize(1, 1), tailX + 1), Qt::WindingFill);
}

} // namespace vintrak
