#include "data/SettingsRows.h"

#include "data/DataError.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/os/EventPump.h"

namespace vintrak {

namespace {

    const QString kSelectRow = QStringLiteral("select * from sys_var where sys_name=?");

} // namespace

QString GetSysVar(TYarvDM &dm, const QString &name)
{
    return TryGetSysVar(dm, name).value_or(QString());
}

std::optional<QString> TryGetSysVar(TYarvDM &dm, const QString &name)
{
    try {
        dm.eventPump().pump();
        const QVariantList key { name };
        // One read gives both whether the row is there and its value: start-up reads some fifty.
        const platform::dataset::DataPacket rows = requireRows(
            dm.GetCDSData(QStringLiteral("select sys_value from sys_var where sys_name=?"), key));
        if (rows.rows.isEmpty()) {
            dm.GetCDSData(QStringLiteral("insert into sys_var (sys_name) values (?)"), key);
            return QString();
        }
        return rows.rows.value(0, 0).toString();
    } catch (const DataError &error) {
        dm.messages().showMessage(QStringLiteral("Error : Get Variable ") + name + u'\r' + error.message());
        return std::nullopt;
    }
}

void SetSysVar(TYarvDM &dm, const QString &name, const QString &value)
{
    GetSysVar(dm, name);
    platform::dataset::ClientDataset row;
    row.open(requireRows(dm.GetCDSData(kSelectRow, { name })));
    if (row.isEmpty()) {
        // The row could not be created just now; it is written whole, never without its name.
        row.append();
        row.setValue(QStringLiteral("sys_name"), name);
    } else {
        row.edit();
    }
    row.setValue(QStringLiteral("sys_value"), value);
    row.post();
    const QString failure = failureReport(dm.ApplyCDSDelta(row.delta(), kSelectRow, { name }));
    if (!failure.isEmpty())
        throw DataError(failure);
}

QString BoolToYN(bool flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace vintrak
