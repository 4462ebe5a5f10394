#pragma once

#include <QPolygon>
#include <QRegion>
#include <QSize>

namespace vintrak {

// The 54 points of the print status balloon's closed outline (the last is the first again),
// in client coordinates: a body the full
// width wide and height - 17 high with stepped corners, and under its bottom edge a tail 9
// wide and 16 high whose point lies at x = tailX (kept between 15 and width - 10).
QPolygon balloonOutline(QSize client, int tailX);

// The window region for that outline: the same points one pixel further right and down,
// filled by the winding rule, so the outline itself stays inside the region.
QRegion balloonRegion(QSize client, int tailX);

} // namespace vintrak
