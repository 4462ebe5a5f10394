#include "data/AccessRights.h"

#include "data/DataError.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"

namespace vintrak {

namespace {

    // As a substring test of the original: an empty name is found nowhere.
    bool occursIn(const QString &text, const QString &part)
    {
        return !part.isEmpty() && text.contains(part);
    }

    void registerRight(TYarvDM &dm, const QString &right)
    {
        const QVariant known = dm.GetSQLValue(
            QStringLiteral("select count(rightname) as cc from accessoperation  where rightname=?"),
            { right });
        if (known.toInt() != 0)
            return;
        // Another workstation may be registering the same right at this moment.
        dm.GetCDSData(
            QStringLiteral("insert ignore into accessoperation (rightname, accessname) values (?, ?)"),
            { right, QStringLiteral("Access_") + right });
    }

} // namespace

bool CheckAccessRight(TYarvDM &dm, const QString &right)
{
    SessionState &session = dm.session();
    session.lastRightName = right;
    registerRight(dm, right);
    if (dm.GetSQLValue(QStringLiteral("select count(loginname) as cc from opduser")).toInt() <= 0)
        return true;
    const QString held = dm.GetSQLValue(QStringLiteral("select accessright from opduser where loginname=?"),
                               { session.loginName })
                             .toString()
                             .toUpper();
    return occursIn(held, right.toUpper()) || held.contains(QLatin1String("[ADMIN]"));
}

void ShowAccessDenied(TYarvDM &dm)
{
    dm.messages().showError(QStringLiteral("Access denied") + u'\r' + dm.session().lastRightName);
}

} // namespace vintrak
