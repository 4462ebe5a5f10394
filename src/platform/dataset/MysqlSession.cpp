#include "platform/dataset/MysqlSession.h"

#include <QSqlDriver>
#include <QVariant>

#include <mysql.h>

namespace vintrak::platform::dataset {

st_mysql *mysqlHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const QByteArrayView type(handle.typeName() ? handle.typeName() : "");
    if (type != "MYSQL*" && type != "st_mysql*")
        return nullptr;
    return *static_cast<MYSQL *const *>(handle.constData());
}

QString serverVersion(const QSqlDatabase &db)
{
    MYSQL *mysql = db.isOpen() ? mysqlHandle(db) : nullptr;
    return mysql ? QString::fromUtf8(mysql_get_server_info(mysql)) : QString();
}

bool refuseStackedStatements(const QSqlDatabase &db)
{
    MYSQL *mysql = db.isOpen() ? mysqlHandle(db) : nullptr;
    return mysql && mysql_set_server_option(mysql, MYSQL_OPTION_MULTI_STATEMENTS_OFF) == 0;
}

// Every answer but a refusal carries the session's status; a no-op statement fetches it fresh.
bool transactionOpen(st_mysql *mysql)
{
    static constexpr char kNoOp[] = "DO 0";
    unsigned int status = 0;
    return mysql && mysql_real_query(mysql, kNoOp, sizeof kNoOp - 1) == 0
        && mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) == 0
        && (status & SERVER_STATUS_IN_TRANS) != 0;
}

} // namespace vintrak::platform::dataset
