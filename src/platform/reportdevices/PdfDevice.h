#pragma once

#include "platform/report/DisplayList.h"

#include <QString>

namespace vintrak::platform::reportdevices {

// Writes the pages to a PDF file on their own paper, the fonts embedded. Throws ReportError
// when the file cannot be written.
void writePdf(const report::Document &document, const QString &path);

// Writes each page as a PNG file: path "out.png" gives "out-1.png", "out-2.png" ...; returns
// the files written. Throws ReportError when one cannot be written.
QStringList writePngPages(const report::Document &document, const QString &path, int dotsPerInch = 150);

} // namespace vintrak::platform::reportdevices
