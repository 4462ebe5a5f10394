#pragma once

#include "platform/error/Error.h"

#include <QString>
#include <QStringList>

namespace vintrak {

// A caller's value that may not stand where its parameter places it (decision 9): the run
// is refused with this message, which names the parameter.
class RefusedReportValue : public platform::error::Error {
public:
    using Error::Error;
};

// A value written into a quoted literal of SQL text in the double-quote convention (PrepareSQL),
// escaped so that the server reads it as written.
QString escapedForLiteral(const QString &value);

// The parameter definitions of a template's sqlparam, one entry per field of up to ten
// ("description^start-length^default"), each as "description:start-length:default". A field
// that is not there adds nothing; an empty field (two colons in a row) keeps its place as an
// empty entry, so the k-th entry always receives the caller's k-th value.
QStringList parameterDefinitions(const QString &sqlparam);

// The text as the work editor holds it: every line break (CR LF, CR or LF) as CR LF. Splice
// positions count characters of this form.
QString withCrLf(const QString &text);

// A template's SQL text with the caller's values in place, split into what runs.
struct ReportSql {
    QString text; // all of it, as the work editor holds it
    // The statement lines, trimmed, in order, and the rest (each statement line left as three
    // blanks, lines joined by CR LF), as the server receives them: the template's text in the
    // double-quote convention (statement lines under the EXEC rule), the values as typed.
    QStringList statements;
    QString query;
};

// Places value k (counting from 1) over the characters that entry k marks, from the last
// entry to the first, so every position counts in the text as stored; a range that reaches
// past the end stops there. Which lines are statement lines (ending with ";") is decided by
// the template's text alone: a value changes them by its length only. However the entries
// are ordered or overlap, a value placed inside a quoted literal is escaped so that the server
// reads it as written, and no value can open or end a literal or a comment, end the statement
// or a line, or join the template's characters into one (RefusedReportValue, naming the
// parameter). A position that is not a whole number raises ConvertError.
ReportSql spliceReportSql(const QString &sqlText, const QStringList &definitions, const QStringList &values);

} // namespace vintrak
