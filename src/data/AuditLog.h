#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QString>
#include <QVariantList>

namespace vintrak {

class TYarvDM;

// One zqvlog row for an audited change: ids from the counters zqvlog_id and log_id, the
// session's login and computer, now, `detail` (or the old statement when detail is empty),
// the rows the old statement returns before the change as an XML packet, and the caller's
// change log (XML) as new_delta. Raises DataError when the row cannot be stored.
void AddAuditLog(TYarvDM &dm, const QString &tableName, const QString &modifyType, const QString &detail,
    const QString &oldStatement, const QString &newDelta);

// The row of AddAuditLog, ids drawn, in `log` but not yet stored: a caller that stores the
// change it records in one transaction saves it beside that change (SaveSource of `log` and
// AuditLogSelect()). `oldValues` are bound to the old statement's placeholders.
void PrepareAuditLog(TYarvDM &dm, platform::dataset::ClientDataset &log, const QString &tableName,
    const QString &modifyType, const QString &detail, const QString &oldStatement,
    const QVariantList &oldValues, const QString &newDelta);

// The statement that loads zqvlog's fields for a prepared row.
QString AuditLogSelect();

// The rows of a statement as an XML data packet; empty text when there is no row.
QString GetXMLData(TYarvDM &dm, const QString &sql, const QVariantList &values = {});

// The online id that the login dialog set; empty otherwise.
QString CurrentOnlineID(const TYarvDM &dm);

} // namespace vintrak
