#include "data/Counters.h"

#include "data/DataError.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"

namespace vintrak {

namespace {

    // Zenvir workstations share this function, so its text stays exactly as they create it.
    const QString kCreateSerialFunction = QStringLiteral(
        "create function get_serialnumber(param1 varchar(150)) returns int  begin   declare serial_exist "
        "int;   declare xserial_no  int;   if param1='' then      select 'test' into param1;   end if;    "
        "select count(serial_no) into serial_exist from serial where name = param1 and serial_no is not "
        "null;   if serial_exist = 0 then   delete from serial where name = param1 and serial_no is null;   "
        "insert into serial (name,serial_no) values (param1,0);   end if;   update serial set serial_no = "
        "serial_no + 1 where name = param1;   select serial_no into xserial_no from serial where name = "
        "param1;   return xserial_no;  end; ");

    const QString kCreateFunctionFailed = QStringLiteral("Error while create function get_serialnumber ");
    const QString kSerialFunctionBroken = QStringLiteral("Fatal error : SerialNumber function error");

    // MariaDB's error numbers: a duplicate key, and a deadlock or a cluster's certification conflict.
    const QString kDuplicateKey = QStringLiteral("1062");
    const QString kConflict = QStringLiteral("1213");
    constexpr int kDrawAttempts = 20;

    bool serialFunctionExists(TYarvDM &dm)
    {
        QSqlQuery q = dm.execute(Connection::Mirror,
            QStringLiteral("select count(*) from information_schema.routines "
                           "where routine_schema = database() and routine_type = 'FUNCTION' "
                           "and routine_name = 'get_serialnumber'"));
        return q.next() && q.value(0).toInt() > 0;
    }

    int testSerialFunction(TYarvDM &dm)
    {
        QSqlQuery q
            = dm.execute(Connection::Mirror, QStringLiteral("select get_serialnumber('test') as cc "));
        return q.next() ? q.value(0).toInt() : 0;
    }

    int firstInt(QSqlQuery query)
    {
        return query.next() ? query.value(0).toInt() : 0;
    }

    int serialThroughFunction(TYarvDM &dm, const QString &name)
    {
        return firstInt(
            dm.execute(Connection::Main, QStringLiteral("select get_serialnumber(?) as cc "), { name }));
    }

    // One statement increments the counter and keeps the number it wrote for this session
    // (LAST_INSERT_ID), so no lock is needed, on one server or on any node of a cluster. A
    // counter without a row starts at 0, and a NULL number counts as 0.
    int serialThroughTable(TYarvDM &dm, const QString &name)
    {
        const QString increment = QStringLiteral(
            "update serial set serial_no = last_insert_id(coalesce(serial_no, 0) + 1) where name=?");
        if (dm.execute(Connection::Main, increment, { name }).numRowsAffected() < 1) {
            dm.execute(Connection::Main, QStringLiteral("insert into serial (name, serial_no) values (?, 0)"),
                { name });
            dm.execute(Connection::Main, increment, { name });
        }
        // Read by a statement: the session's value outlives a trigger on the table, the client's
        // copy of it does not.
        return firstInt(dm.execute(Connection::Main, QStringLiteral("select last_insert_id()")));
    }

    // A draw that lost to another workstation's stored nothing and is made again: one that met
    // the other's new counter row (a duplicate key), or whose increment of the row conflicted with
    // the other's (a deadlock, or on a cluster a certification conflict).
    int drawAgainOnConflict(TYarvDM &dm, int (*draw)(TYarvDM &, const QString &), const QString &name)
    {
        for (int attempt = 1;; ++attempt) {
            try {
                return draw(dm, name);
            } catch (const DataError &) {
                const QString error = dm.lastServerErrorCode();
                if (attempt == kDrawAttempts || (error != kDuplicateKey && error != kConflict))
                    throw;
            }
        }
    }

} // namespace

void prepareSerialNumberFunction(TYarvDM &dm)
{
    SessionState &session = dm.session();
    session.serialFunction = false;
    try {
        testSerialFunction(dm);
    } catch (const DataError &) {
        try {
            if (!serialFunctionExists(dm)) {
                dm.execute(Connection::Mirror, kCreateSerialFunction);
                session.serialFunction = testSerialFunction(dm) > 0;
            }
        } catch (const DataError &error) {
            dm.messages().showMessage(kCreateFunctionFailed + u'\r' + error.message());
        }
    }
    int answer = 0;
    try {
        answer = testSerialFunction(dm);
    } catch (const DataError &) {
    }
    if (answer == 0)
        dm.messages().showMessage(kSerialFunctionBroken);
}

int GetSerialNumber(TYarvDM &dm, const QString &name)
{
    // A number drawn inside a transaction that is then rolled back would be handed out again.
    if (dm.inTransaction())
        throw DataError(QStringLiteral("A counter's number is drawn outside a transaction: a rolled back "
                                       "one would hand it out again."));
    return drawAgainOnConflict(
        dm, dm.session().serialFunction ? serialThroughFunction : serialThroughTable, name);
}

} // namespace vintrak
