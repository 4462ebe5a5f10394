#pragma once

#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QString>

namespace vintrak::platform::reportdevices {

// The Thai fonts of Windows layouts, drawn with the fonts-thai-tlwg family of like design. The
// Windows fonts draw small for their point size, so each stands in at the scale the tlwg
// packages themselves use for it.
struct FontMapping {
    const char *windowsName;
    const char *family;
    double scale;
};

// The whole table, in the order it is searched (names compare without regard to case).
const std::vector<FontMapping> &fontTable();

// The family and scale a layout's font name is drawn with; names the table does not hold are
// drawn with their own name at scale 1.
FontMapping fontFor(const QString &windowsName);

// The font for drawing at a resolution (dots per inch), its pixel size set from the points.
QFont qtFont(const report::FontSpec &spec, double dotsPerInch);

} // namespace vintrak::platform::reportdevices
