#include "lookup/VisitSnapshots.h"

#include "data/AuditLog.h"
#include "data/DataError.h"
#include "data/YarvDM.h"
#include "platform/dataset/PacketXml.h"

#include <QRegularExpression>

namespace vintrak {

namespace {

    using platform::dataset::ClientDataset;
    using platform::dataset::DataPacket;

    const QString kHosGuid = QStringLiteral("hos_guid");
    const QString kHn = QStringLiteral("hn");

    QString placeholders(qsizetype count)
    {
        QStringList marks;
        for (qsizetype i = 0; i < count; ++i)
            marks << QStringLiteral("?");
        return marks.join(u',');
    }

    DataPacket rowsOf(TYarvDM &dm, const QString &sql, const QVariantList &values)
    {
        return requireRows(dm.GetCDSData(sql, values));
    }

    QString fileSafe(const QString &part)
    {
        static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
        return QString(part).replace(unsafe, QStringLiteral("_"));
    }

    void refuse(const QString &reason)
    {
        throw DataError(reason + QStringLiteral(" Nothing was restored."));
    }

} // namespace

VisitTables loadVisitTables(TYarvDM &dm, const QString &vn, const QString &an)
{
    VisitTables tables;
    tables.log = rowsOf(dm,
        QStringLiteral(
            "select table_name, log_datetime, table_xml, computer_name, login_name from vn_stat_log"
            " where vn = ? and table_xml is not null"),
        { vn });
    const ChargeSelection byVn = chargesOfVisit(vn);
    tables.chargesByVn = rowsOf(dm, byVn.sql, byVn.values);
    if (!an.isEmpty()) {
        const ChargeSelection byAn = chargesOfAdmission(an);
        tables.chargesByAn = rowsOf(dm, byAn.sql, byAn.values);
    }
    tables.ovst = rowsOf(dm, QStringLiteral("select * from ovst where vn = ?"), { vn });
    tables.ovstdiag = rowsOf(dm, QStringLiteral("select * from ovstdiag where vn = ?"), { vn });
    tables.opdscreen = rowsOf(dm, QStringLiteral("select * from opdscreen where vn = ?"), { vn });
    return tables;
}

ChargeSelection chargesOfVisit(const QString &vn)
{
    return { QStringLiteral("select * from opitemrece where vn = ?"), { vn },
        QStringLiteral("select * from opitemrece where vn = \"%1\"").arg(vn) };
}

ChargeSelection chargesOfAdmission(const QString &an)
{
    return { QStringLiteral("select * from opitemrece where an = ?"), { an },
        QStringLiteral("select * from opitemrece where an = \"%1\"").arg(an) };
}

QString snapshotTab(const QString &tableName, bool hasAdmission)
{
    if (tableName == QStringLiteral("opitemrece"))
        return hasAdmission ? QStringLiteral("opitemrece_by_an") : QStringLiteral("opitemrece_by_vn");
    for (const char *tab : { "ovst", "ovstdiag", "opdscreen" }) {
        if (tableName == QLatin1String(tab))
            return tableName;
    }
    return {};
}

DataPacket readSnapshot(const QString &tableXml)
{
    return platform::dataset::readPacketXml(tableXml.toUtf8());
}

QString snapshotFileName(const QString &tableName, const QDateTime &logTime, const QString &vn)
{
    return fileSafe(tableName) + u'_' + logTime.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_"))
        + fileSafe(vn) + QStringLiteral(".cds");
}

QString chargesFileName(const QString &by, const QString &number)
{
    return QStringLiteral("opitemrece_") + by + u'_' + fileSafe(number) + QStringLiteral(".cds");
}

ChargeUpdate updateCharges(TYarvDM &dm, ClientDataset &charges, const ChargeSelection &selection)
{
    ChargeUpdate update;
    if (!charges.isActive())
        return update;
    if (charges.state() != ClientDataset::State::Browse)
        charges.post();
    if (charges.changeCount() == 0)
        return update;
    ClientDataset log;
    try {
        PrepareAuditLog(dm, log, QStringLiteral("SQL"), QStringLiteral("UPDATE"), selection.detail,
            selection.sql, selection.values,
            QString::fromUtf8(platform::dataset::writeDeltaXml(charges.delta())));
    } catch (const DataError &error) {
        update.undoLogError = error.message();
        return update;
    }
    update.saved = saveDatasets(dm,
        { SaveSource { &log, AuditLogSelect() }, SaveSource { &charges, selection.sql, selection.values } },
        SaveScope::OneTransaction);
    if (!update.saved.datasets.first().resolved.ok())
        update.undoLogError = update.saved.datasets.first().firstError();
    return update;
}

const RestoreSpec &chargeRestore()
{
    static const RestoreSpec spec { QStringLiteral("opitemrece"),
        { "vn", "an", "icode", "qty", "drugusage", "idr", "iperday", "iperdose", "recetime", "unitprice",
            "vstdate", "vsttime", "doctor", "rxdate", "rxtime", "sp_use", "hcode", "print", "dep_code",
            "finance_number", "discount", "use_right", "node_id", "order_no", "sub_type", "pttype", "income",
            "remain", "item_type", "staff", "doctor_lock", "paidst", "item_no", "last_modified", "sum_price",
            "cost", "stock_department_id", "command_doctor", "opi_doctor_finance_type_id" } };
    return spec;
}

const RestoreSpec &visitRestore()
{
    static const RestoreSpec spec { QStringLiteral("ovst"),
        { "vn", "an", "vstdate", "vsttime", "doctor", "hospmain", "hospsub", "oqueue", "ovstist", "ovstost",
            "pttype", "pttypeno", "rfrics", "rfrilct", "rfrocs", "rfrolct", "spclty", "rcpt_disease", "hcode",
            "cur_dep", "cur_dep_busy", "last_dep", "cur_dep_time", "rx_queue", "diag_text", "pt_subtype",
            "main_dep", "main_dep_queue", "finance_summary_date", "visit_type", "node_id", "contract_id",
            "waiting", "rfri_icd10", "o_refer_number", "has_insurance", "i_refer_number", "refer_type",
            "o_refer_dep", "staff", "command_doctor", "send_person", "pt_priority", "finance_lock", "oldcode",
            "sign_doctor", "anonymous_visit", "anonymous_vn", "pt_capability_type_id" } };
    return spec;
}

SaveResult restoreSnapshot(TYarvDM &dm, const ClientDataset &snapshot, const QString &snapshotTable,
    const QList<int> &rows, const RestoreSpec &spec, const QString &vn, const QString &hn)
{
    if (snapshotTable != spec.table)
        refuse(QStringLiteral("The snapshot holds rows of %1, not of %2.").arg(snapshotTable, spec.table));
    for (const QString &field : QStringList { kHosGuid, kHn } + spec.fields) {
        if (snapshot.fieldIndex(field) < 0)
            refuse(QStringLiteral("The snapshot has no field %1.").arg(field));
    }
    const int guidField = snapshot.fieldIndex(kHosGuid);
    const int hnField = snapshot.fieldIndex(kHn);
    QVariantList guids;
    for (int row : rows) {
        const QString rowHn = snapshot.valueAt(row, hnField).toString();
        if (rowHn != hn)
            refuse(QStringLiteral("Row %1 of the snapshot belongs to hn %2, not to %3.")
                       .arg(row + 1)
                       .arg(rowHn, hn));
        guids << snapshot.valueAt(row, guidField);
    }

    const QString select = QStringLiteral("select * from %1 where hos_guid in (%2)")
                               .arg(spec.table, placeholders(guids.size()));
    ClientDataset target;
    target.open(rowsOf(dm, select, guids));
    for (int row = 0; row < target.recordCount(); ++row) {
        const QString rowHn = target.valueAt(row, target.fieldIndex(kHn)).toString();
        if (rowHn != hn)
            refuse(
                QStringLiteral("The %1 row %2 belongs to hn %3, not to %4.")
                    .arg(spec.table, target.valueAt(row, target.fieldIndex(kHosGuid)).toString(), rowHn, hn));
    }

    for (int row : rows) {
        const QVariant guid = snapshot.valueAt(row, guidField);
        if (target.locate(kHosGuid, guid)) {
            target.edit();
        } else {
            target.append();
            target.setValue(kHosGuid, guid);
            target.setValue(kHn, snapshot.valueAt(row, hnField));
        }
        for (const QString &field : spec.fields)
            target.setValue(field, snapshot.valueAt(row, snapshot.fieldIndex(field)));
        target.post();
    }
    if (target.changeCount() == 0)
        return {};

    ClientDataset log;
    PrepareAuditLog(dm, log, spec.table, QStringLiteral("RESTORE"),
        QStringLiteral("restore from vn_stat_log: ") + select, select, guids,
        QString::fromUtf8(platform::dataset::writeDeltaXml(target.delta())));
    // Each row once by its guid: a row that another workstation wrote back meanwhile gets the
    // snapshot's fields, not a twin.
    return saveVisitRows(dm,
        { .source = { &target, select, guids, { spec.table, { kHosGuid } } },
            .visit = vn,
            .codeField = kHosGuid,
            .writtenOntoStored = spec.fields },
        { SaveSource { &log, AuditLogSelect() } });
}

} // namespace vintrak
