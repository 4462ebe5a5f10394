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

    // MariaDB's error number for a duplicate key.
    const QString kDuplicateKey = QStringLiteral("1062");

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
        const QString sql = QStringLiteral("select get_serialnumber(?) as cc ");
        try {
            return firstInt(dm.execute(Connection::Main, sql, { name }));
        } catch (const DataError &) {
            // Two workstations drawing the first number of a new counter at the same moment both
            // insert its row; the loser finds the row on its second try.
            if (dm.lastServerErrorCode() != kDuplicateKey)
                throw;
            return firstInt(dm.execute(Connection::Main, sql, { name }));
        }
    }

    int serialThroughTable(TYarvDM &dm, const QString &name)
    {
        TYarvDM::TableWriteLock lock(dm, QStringLiteral("serial"));
        const int counted = firstInt(dm.execute(Connection::Main,
            QStringLiteral("select count(*) as cc from serial where name=? and serial_no is not null"),
            { name }));
        if (counted == 0) {
            const int nullRows = firstInt(dm.execute(
                Connection::Main, QStringLiteral("select count(*) from serial where name=?"), { name }));
            dm.execute(Connection::Main,
                nullRows > 0 ? QStringLiteral("update serial set serial_no=0 where name=?")
                             : QStringLiteral("insert into serial (name, serial_no) values (?, 0)"),
                { name });
        }
        dm.execute(Connection::Main, QStringLiteral("update serial set serial_no=serial_no+1 where name=?"),
            { name });
        return firstInt(dm.execute(
            Connection::Main, QStringLiteral("select serial_no from serial where name=?"), { name }));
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
    return dm.session().serialFunction ? serialThroughFunction(dm, name) : serialThroughTable(dm, name);
}

} // namespace vintrak
