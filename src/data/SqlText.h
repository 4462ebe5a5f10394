#pragma once

#include <QString>

namespace vintrak {

// Program-written SQL writes its string literals in double quotes; a double quote that
// must reach the server is written ^^. Values never pass through here: they are bound.
QString PrepareSQL(const QString &sql);

// Only the first step of PrepareSQL: double quotes become single quotes, ^^ stays.
QString DoubleToSingleQuotes(const QString &sql);

// A statement is executed rather than opened when its trimmed, upper-cased text begins with
// one of the data-changing verbs. Only leading characters count, so "UPDATEX..." does too.
bool IsDataChangingStatement(const QString &sql);

// A statement that can only read rows: its first word after any comments is SELECT or SHOW,
// or it opens with a parenthesis. REPLACE, SET, CALL and the like are no readers, though they are opened as
// queries.
bool IsRowReadingStatement(const QString &sql);

// The text fits between the quotes of a MySQL string literal.
QString EscapeSQLString(const QString &text);

} // namespace vintrak
