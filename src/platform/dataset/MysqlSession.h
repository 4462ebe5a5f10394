#pragma once

#include <QSqlDatabase>

struct st_mysql;

namespace vintrak::platform::dataset {

// The client library's session behind a Qt MySQL connection; null for another driver or a
// connection that is not open.
st_mysql *mysqlHandle(const QSqlDatabase &db);

// The server's version as its greeting gave it (no statement is sent); empty when the
// connection is not open.
QString serverVersion(const QSqlDatabase &db);

// The Qt driver asks for multi-statement mode on every open, so "select 1; delete from t"
// would run both. Called right after each open, it makes the server refuse a second
// statement in one text. False when the session could not be switched.
bool refuseStackedStatements(const QSqlDatabase &db);

} // namespace vintrak::platform::dataset
