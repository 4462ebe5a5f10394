#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DataPacket.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace vintrak {

class TYarvDM;

// The rows of the visit snapshot log: the visit's snapshots (vn_stat_log) and the rows its
// tables hold now. Every value is bound.

struct VisitTables {
    platform::dataset::DataPacket log; // table_name, log_datetime, table_xml, computer_name, login_name
    platform::dataset::DataPacket chargesByVn;
    std::optional<platform::dataset::DataPacket> chargesByAn; // none without an admission
    platform::dataset::DataPacket ovst;
    platform::dataset::DataPacket ovstdiag;
    platform::dataset::DataPacket opdscreen;
};
VisitTables loadVisitTables(TYarvDM &dm, const QString &vn, const QString &an);

// The charge lines of a visit or of an admission, as "update" selects and stores them.
struct ChargeSelection {
    QString sql;
    QVariantList values;
    QString detail; // the selection as the audit log records it
};
ChargeSelection chargesOfVisit(const QString &vn);
ChargeSelection chargesOfAdmission(const QString &an);

// The tab that shows a snapshot's table now; empty for a table without a tab.
QString snapshotTab(const QString &tableName, bool hasAdmission);

// The rows of a snapshot's XML packet. Throws FormatError for a broken packet.
platform::dataset::DataPacket readSnapshot(const QString &tableXml);

// Names of the files "Save to CDS" writes; every part that came from the database or an
// edit keeps only letters, digits, '-' and '_', so that a name cannot leave its folder.
QString snapshotFileName(const QString &tableName, const QDateTime &logTime, const QString &vn);
QString chargesFileName(const QString &by, const QString &number); // by: "vn" or "an"

// Stores the edits of a charge-line dataset with their audit entry (zqvlog "SQL" "UPDATE")
// in one transaction: either both are stored or neither, and what was not stored stays in
// the dataset. Nothing is sent, and no entry written, when the dataset has no changes.
struct ChargeUpdate {
    QString undoLogError; // why the audit entry was not written; then nothing was stored
    SaveResult saved;
    bool ok() const { return undoLogError.isEmpty() && saved.ok(); }
};
ChargeUpdate updateCharges(
    TYarvDM &dm, platform::dataset::ClientDataset &charges, const ChargeSelection &selection);

// Where a restore writes and what it copies.
struct RestoreSpec {
    QString table;
    QStringList fields; // besides hos_guid and hn
};
const RestoreSpec &chargeRestore(); // opitemrece, 39 fields
const RestoreSpec &visitRestore(); // ovst, 49 fields

// Writes snapshot rows (0-based rows of `snapshot`) of visit `vn` back into the table of `spec`,
// each onto the row with its hos_guid or as a new row, with an audit entry, in one transaction
// under the visit's lock, so that no row is written back twice.
// Refused before anything is written (DataError): a snapshot of another table, one that
// lacks a field, and a row of another patient than `hn` (in the snapshot or in the table).
SaveResult restoreSnapshot(TYarvDM &dm, const platform::dataset::ClientDataset &snapshot,
    const QString &snapshotTable, const QList<int> &rows, const RestoreSpec &spec, const QString &vn,
    const QString &hn);

} // namespace vintrak
