#include "data/AuditLog.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/YarvDM.h"
#include "platform/dataset/PacketXml.h"
#include "platform/format/Clock.h"
#include "platform/os/EventPump.h"

namespace vintrak {

namespace {

    // Gives the table's fields and, as no row is logged under this name, no rows.
    const QString kLogFields = QStringLiteral("select * from zqvlog where tablename=\"xxx\" limit 1");

    // An XML packet cannot hold most control characters. The log writes each as the packet
    // form writes an odd character of a field name, _xHHHH_: still well-formed XML for every
    // reader, the character visible, and the change it records can be saved.
    void makeControlCharactersVisible(platform::dataset::DataPacket &packet)
    {
        for (int f = 0; f < packet.fields.size(); ++f) {
            const platform::dataset::FieldKind kind = packet.fields[f].kind;
            if (kind != platform::dataset::FieldKind::String
                && kind != platform::dataset::FieldKind::WideString)
                continue;
            for (qsizetype r = 0; r < packet.rows.size(); ++r) {
                if (packet.rows.isNull(r, f))
                    continue;
                const QString text = packet.rows.value(r, f).toString();
                QString visible;
                for (const QChar c : text) {
                    if (c.unicode() < u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                        visible += QStringLiteral("_x%1_").arg(
                            QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
                    else
                        visible += c;
                }
                if (visible.size() != text.size())
                    packet.rows.setValue(r, f, visible);
            }
        }
    }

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
    platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(sql, values));
    makeControlCharactersVisible(packet);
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
