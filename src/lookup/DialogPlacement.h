#pragma once

class QWidget;

namespace vintrak {

// Puts a dialog about to be shown in the middle of `mainWindow`, or of its screen when no
// window is given.
void centreOn(QWidget &dialog, const QWidget *mainWindow);

} // namespace vintrak
