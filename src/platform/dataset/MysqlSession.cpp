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

} // namespace vintrak::platform::dataset
