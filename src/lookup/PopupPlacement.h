#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vintrak {

// Where the patient finder opens for a control whose client area starts at `control` (in
// screen coordinates): just below it, or above it when it would pass the screen's bottom;
// to the left of the control's left edge when it would pass the right edge; never before
// the screen's top or left (10 pixels in instead).
QPoint patientFinderPosition(QPoint control, int controlHeight, QSize popup, const QRect &screen);

// Where the item finder lies: over the control, or ending level with the control's bottom
// when it would pass the screen's bottom; to the left of the control when it would pass the
// right edge; never before the screen's left.
QPoint itemFinderPosition(QPoint control, int controlHeight, QSize popup, const QRect &screen);

} // namespace vintrak
