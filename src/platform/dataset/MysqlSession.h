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

// Whether the session still holds an open transaction, asked of the server: a deadlock or a
// cluster's certification conflict ends it (1213), a lock wait timeout only when the server is
// set to roll back on it, and most other refusals not at all. A session that cannot answer
// holds none.
bool transactionOpen(st_mysql *mysql);

} // namespace vintrak::platform::dataset
