#include "data/AuditLog.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/YarvDM.h"
#include "platform/dataset/PacketXml.h"
#include "platform/os/Clock.h"
#include "platform/os/EventPump.h"

namespace vintrak {

namespace {

    // Gives the table's fields and, as no row is logged under this name, no rows.
    const QString kLogFields = QStringLiteral("select * from zqvlog where tablename=\"xxx\" limit 1");

} // namespace

void AddAuditLog(TYarvDM &dm, const QString &tableName, const QString &modifyType, const QString &detail,
    const QString &oldStatement, const QString &newDelta)
{
    platform::dataset::ClientDataset log;
    PrepareAuditLog(dm, log, tableName, modifyType, detail, oldStatement, {}, newDelta);
    const QString failure = failureReport(dm.ApplyCDSDelta(log.delta(), kLogFields));
    if (!failure.isEmpty())
        throw DataError(QStringLiteral("The audit log row could not be stored. ") + failure);
}

QString AuditLogSelect()
{
    return kLogFields;
}

void PrepareAuditLog(TYarvDM &dm, platform::dataset::ClientDataset &log, const QString &tableName,
    const QString &modifyType, const QString &detail, const QString &oldStatement,
    const QVariantList &oldValues, const QString &newDelta)
{
    const SessionState &session = dm.session();
    log.close();
    log.open(requireRows(dm.GetCDSData(kLogFields)));
    log.append();
    log.setValue(QStringLiteral("zqvlog_id"), GetSerialNumber(dm, QStringLiteral("zqvlog_id")));
    log.setValue(QStringLiteral("tablename"), tableName);
    log.setValue(QStringLiteral("modifytype"), modifyType);
    log.setValue(QStringLiteral("detail"), detail.isEmpty() ? oldStatement : detail);
    log.setValue(QStringLiteral("logtime"), dm.clock().now());
    log.setValue(QStringLiteral("loginname"), session.loginName);
    // Older Zenvir databases have no computer_name column.
    if (log.fieldIndex(QStringLiteral("computer_name")) >= 0)
        log.setValue(QStringLiteral("computer_name"), session.computerName);
    if (!oldStatement.trimmed().isEmpty())
        log.setValue(QStringLiteral("old_delta"), GetXMLData(dm, oldStatement, oldValues));
    log.setValue(QStringLiteral("new_delta"), newDelta);
    log.setValue(QStringLiteral("log_id"), GetSerialNumber(dm, QStringLiteral("log_id")));
    log.post();
}

QString GetXMLData(TYarvDM &dm, const QString &sql, const QVariantList &values)
{
    const platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(sql, values));
    const QString xml
        = packet.rows.isEmpty() ? QString() : QString::fromUtf8(platform::dataset::writePacketXml(packet));
    dm.eventPump().pump();
    return xml;
}

QString CurrentOnlineID(const TYarvDM &dm)
{
    return dm.session().onlineId;
}

} // namespace vintrak
