#pragma once

#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QString>

#include <vector>

namespace vintrak::platform::reportdevices {

// The resolution of PDF files, and the one every device lays text out at, so each breaks a line
// where generation measured it; the others draw that layout scaled.
constexpr int kDeviceDotsPerInch = 1200;

// How the devices draw a font a Windows layout names. Latin text takes a face of the same
// metrics where Debian has one, else the installed face closest to its measured widths, so texts
// keep their widths and their boxes; Thai text takes the
// Thai face, shaped. The Thai Windows fonts draw small for their point size, so each stands in
// at the scale the tlwg packages themselves use for it. The dot-matrix draft faces print at a
// fixed pitch.
struct FontMapping {
    const char *windowsName;
    const char *latinFamily; // its metrics place the baseline and space the lines
    const char *thaiFamily;
    double scale;
    int charactersPerInch; // 0: proportional
    const char *boldLatinFamily = nullptr; // its bold, where the Latin face's own would not keep the widths
};

// The whole table, in the order it is searched (names compare without regard to case).
const std::vector<FontMapping> &fontTable();

// The mapping of a layout's font name; names the table does not hold are drawn with their own
// name when it is installed, else as Arial.
FontMapping fontFor(const QString &windowsName);

// A dot-matrix draft face: the printer sets its pitch, and the designers' boxes show it better
// than the nominal characters per inch do, so its texts are drawn to their boxes.
bool isDraftFace(const QString &windowsName);

// The one font preview, printer, PDF and PNG draw with at a resolution (dots per inch): the
// Latin face, then the Thai face, then the CJK face, its pixel size set from the points.
QFont qtFont(const report::FontSpec &spec, double dotsPerInch);

// qtFont at kDeviceDotsPerInch, made once per thread for each spec.
const QFont &layoutFont(const report::FontSpec &spec);

} // namespace vintrak::platform::reportdevices
