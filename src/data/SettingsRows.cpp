#include "data/SettingsRows.h"

#include "data/DataError.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/os/EventPump.h"

#include <QSet>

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
    return GetSysVars(dm, { name }).find(name);
}

QString SettingsValues::key(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == u' ')
        --end;
    return name.left(end).toCaseFolded();
}

std::optional<QString> SettingsValues::find(const QString &name) const
{
    const auto found = m_values.constFind(key(name));
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

SettingsValues GetSysVars(TYarvDM &dm, const QStringList &names)
{
    SettingsValues values;
    if (names.isEmpty())
        return values;
    const auto marks = [](qsizetype count, const char *mark) {
        QStringList list;
        list.fill(QString::fromLatin1(mark), count);
        return list.join(u',');
    };
    const auto read = [&](const QVariantList &which) {
        const platform::dataset::DataPacket rows = requireRows(
            dm.GetCDSData(QStringLiteral("select sys_name, sys_value from sys_var where sys_name in (%1)")
                              .arg(marks(which.size(), "?")),
                which));
        for (const platform::dataset::Row &row : rows.rows)
            values.m_values.insert(SettingsValues::key(row.at(0).toString()), row.at(1).toString());
    };
    try {
        dm.eventPump().pump();
        QVariantList wanted;
        for (const QString &name : names)
            wanted << name;
        read(wanted);
        QVariantList missing;
        QSet<QString> seen;
        for (const QString &name : names) {
            const QString key = SettingsValues::key(name);
            if (!values.m_values.contains(key) && !seen.contains(key)) {
                seen.insert(key);
                missing << name;
            }
        }
        if (missing.isEmpty())
            return values;
        // Another workstation may be creating the same rows at this moment (the first start of
        // a new version on a ward): its rows are as good as ours, so their values are read.
        dm.GetCDSData(QStringLiteral("insert ignore into sys_var (sys_name) values %1")
                          .arg(marks(missing.size(), "(?)")),
            missing);
        read(missing);
        for (const QVariant &name : missing)
            values.m_values.insert(SettingsValues::key(name.toString()), values.value(name.toString()));
    } catch (const DataError &error) {
        for (const QString &name : names) {
            if (!values.m_values.contains(SettingsValues::key(name)))
                dm.messages().showMessage(
                    QStringLiteral("Error : Get Variable ") + name + u'\r' + error.message());
        }
    }
    return values;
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
