#include "data/LookupRoutines.h"

#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"

namespace vintrak {

QString GetHospitalName(TYarvDM &dm)
{
    SessionState &session = dm.session();
    session.hospitalName
        = dm.GetSQLValue(QStringLiteral("select hospitalname as hn from opdconfig")).toString();
    return session.hospitalName;
}

QString GetHospitalCode(TYarvDM &dm)
{
    SessionState &session = dm.session();
    session.hospitalCode
        = dm.GetSQLValue(QStringLiteral("select hospitalcode as hn from opdconfig")).toString();
    return session.hospitalCode;
}

QString LookupFieldValue(TYarvDM &dm, const QString &keyField, const QVariant &keyValue, const QString &field,
    const QString &table)
{
    QString selectList = field;
    QString column = field;
    if (field.contains(u':')) {
        column = ColonToken(field, 2);
        selectList = ColonToken(field, 1) + QStringLiteral(" as ") + column;
    }
    const platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(
        QStringLiteral("select %1 from %2 where %3 = ?").arg(selectList, table, keyField), { keyValue }));
    if (packet.rows.isEmpty())
        return {};
    const int index = packet.fieldIndex(column);
    if (index < 0) {
        dm.messages().showMessage(
            QStringLiteral("Error while get string ") + QStringLiteral("Field '%1' not found").arg(column));
        return {};
    }
    return packet.rows.first().at(index).toString().trimmed();
}

} // namespace vintrak
