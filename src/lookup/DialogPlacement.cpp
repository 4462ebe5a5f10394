/*
 * Centres a dialog on the main window's frame, or on its screen's available area when no window is
 * given.
 */
#include "lookup/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vintrak {

void centreOn(QWidget &dialog, const QWidget *mainWindow)
{
    QRect area;
    if (mainWindow)
        area = mainWindow->frameGeometry();
    else if (const QScreen *screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // An invalid area, with no window and no screen, leaves the dialog where it was.
    if (area.isValid())
        dialog.move(area.center() - dialog.rect().center());
}

} // namespace vintrak
