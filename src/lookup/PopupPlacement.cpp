#include "lookup/PopupPlacement.h"

namespace vintrak {

QPoint patientFinderPosition(QPoint control, int controlHeight, QSize popup, const QRect &screen)
{
    constexpr int kGap = 2;
    constexpr int kInset = 10;
    int top = control.y() + controlHeight + kGap;
    int left = control.x();
    if (top + popup.height() > screen.y() + screen.height())
        top = control.y() - popup.height() - kGap;
    if (left + popup.width() > screen.x() + screen.width())
        left = control.x() - popup.width();
    if (top < screen.y())
        top = screen.y() + kInset;
    if (left < screen.x())
        left = screen.x() + kInset;
    return { left, top };
}

QPoint itemFinderPosition(QPoint control, int controlHeight, QSize popup, const QRect &screen)
{
    int top = control.y();
    int left = control.x();
    if (top + popup.height() > screen.y() + screen.height())
        top = control.y() - popup.height() + controlHeight;
    if (left + popup.width() > screen.x() + screen.width())
        left = control.x() - popup.width();
    if (left < screen.x())
        left = screen.x();
    return { left, top };
}

} // namespace vintrak
