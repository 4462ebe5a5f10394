#pragma once

#include <QList>
#include <QString>

namespace vintrak::platform::report {

// The widths of a bar code's bars and spaces in modules, a bar first, with the quiet zone that
// scanners need on either side.
struct BarPattern {
    QList<int> modules;
    int quietZone = 10;
    int totalModules() const;
};

// Code 39 with its start and stop characters; lower-case letters print as capitals. An empty
// pattern for text that has no Code 39 form.
BarPattern encodeCode39(const QString &text);
// Code 128 in code set B (ASCII 32 to 127) with its check character; empty for other text.
BarPattern encodeCode128(const QString &text);

} // namespace vintrak::platform::report
