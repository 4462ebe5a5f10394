#include "shell/ZenvirLogin.h"

#include "data/DataError.h"
#include "data/YarvDM.h"

#include <QCryptographicHash>

namespace vintrak {

QString passwebDigest(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

LoginAttempt logIn(TYarvDM &dm, const QString &loginName, const QString &password)
{
    const QString digest = passwebDigest(password);
    const platform::dataset::DataPacket user = requireRows(dm.GetCDSData(
        QStringLiteral("select * from opduser where loginname=? and passweb=?"), { loginName, digest }));
    if (user.rows.isEmpty())
        return { LoginResult::UnknownUser, {} };
    const auto column = [&user](const char *name) {
        return user.rows.first().value(user.fieldIndex(QString::fromLatin1(name)));
    };
    if (column("passweb").toString() != digest)
        return { LoginResult::WrongPassword, {} };

    SessionState &session = dm.session();
    // The row found without regard to letter case or trailing blanks: its own spelling is the
    // one that Zenvir writes into the records.
    session.loginName = column("loginname").toString();
    // The session speaks of one user: the name goes with the login.
    const QString fullName = column("name").toString();
    session.fullName = fullName;
    session.hospitalCode
        = dm.GetSQLValue(QStringLiteral("select hospitalcode from opdconfig limit 1")).toString();
    try {
        const QVariant onlineId = dm.GetSQLValue(
            QStringLiteral("select o.onlineid from onlineuser o   left outer join zqvdepartment k on "
                           "k.department=o.department  where zqvloginname=?"),
            { session.loginName });
        if (!onlineId.isNull())
            session.onlineId = onlineId.toString();
    } catch (const DataError &) {
        // Zenvir keeps no session for this login: the online id stays as it was.
    }
    return { LoginResult::LoggedIn, fullName };
}

} // namespace vintrak
