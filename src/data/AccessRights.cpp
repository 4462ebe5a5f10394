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

} // namespace

bool CheckAccessRight(TYarvDM &dm, const QString &right)
{
    SessionState &session = dm.session();
    session.lastRightName = right;
    // One statement: whether the right is registered, whether there are users at all, and the
    // login's rights (its first row, as a single read would give it).
    const platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(
        QStringLiteral("select (select count(rightname) from accessoperation where rightname = ?),"
                       " (select count(loginname) from opduser),"
                       " (select accessright from opduser where loginname = ? limit 1)"),
        { right, session.loginName }));
    const platform::dataset::Row &row = packet.rows.first();
    if (row.at(0).toInt() == 0) {
        // Another workstation may be registering the same right at this moment.
        dm.GetCDSData(
            QStringLiteral("insert ignore into accessoperation (rightname, accessname) values (?, ?)"),
            { right, QStringLiteral("Access_") + right });
    }
    if (row.at(1).toInt() <= 0)
        return true;
    const QString held = row.at(2).toString().toUpper();
    return occursIn(held, right.toUpper()) || held.contains(QLatin1String("[ADMIN]"));
}

void ShowAccessDenied(TYarvDM &dm)
{
    dm.messages().showError(QStringLiteral("Access denied") + u'\r' + dm.session().lastRightName);
}

} // namespace vintrak
