#pragma once

#include "platform/report/ReportLayout.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

namespace vintrak::platform::report {

// Reads the RTF that stored layouts hold: the font and colour tables, \f, \fs, \b, \i, \ul,
// \strike, \cf, \plain, \par, \pard, \line, \tab, \ql, \qc, \qr, \qj, \'hh in the code page of the
// run's font charset (else the document's \ansicpg, else 1252), \uN with its \uc fallback, and
// skips other destinations. Text before any font or size takes the base font; a value that is not
// RTF is plain text in it. Never throws: what it cannot read it leaves out.
RichText readRichText(const QString &rtf, const FontSpec &base);

// Each match of pattern in a paragraph, across its runs, gives way to what replacement makes of
// it, in the font of the match's first character.
RichText replaceMatches(const RichText &text, const QRegularExpression &pattern,
    const std::function<QString(const QRegularExpressionMatch &)> &replacement);

// A readable form for tests and dumps: each paragraph on a line, its runs as [font]"text".
QString describeRichText(const RichText &text);

} // namespace vintrak::platform::report
