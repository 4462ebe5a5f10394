#include "shell/CurrentVisit.h"

#include "data/YarvDM.h"

namespace vintrak {

void readCurrentVisit(TYarvDM &dm)
{
    SessionState &session = dm.session();
    session.vn
        = dm.GetSQLValue(QStringLiteral(
                             "select sys_value from sys_var where sys_name like(\"vn_online_for_yarvhos\")"))
              .toString();
    session.an = dm.GetSQLValue(QStringLiteral("select an from ipt where vn=?"), { session.vn }).toString();
    session.hn = dm.GetSQLValue(QStringLiteral("select hn from ovst where vn=?"), { session.vn }).toString();
}

QString visitPatientName(TYarvDM &dm, const QString &hn)
{
    return dm
        .GetSQLValue(
            QStringLiteral("select concat(pname,fname,\" \",lname) as cc from patient where hn=?"), { hn })
        .toString();
}

} // namespace vintrak
