#pragma once

#include "platform/dataset/Delta.h"

#include <QString>
#include <QStringList>

namespace vintrak::platform::dataset {

// Where a delta goes. Empty members are taken from the delta's fields: the
// table is the origin table of the first field that has one, the key fields are
// the fields flagged as key of that table (used only when they cover the
// table's whole primary key).
struct ResolveTarget {
    QString table;
    QStringList keyFields; // field names of the delta
};

struct ChangeError {
    QString table;
    int change = 0; // index into Delta::changes
    RowId rowId = 0;
    ChangeKind kind = ChangeKind::Insert;
    QString message;
    QString errorNumber; // the server's (1062: a duplicate key); empty for a row not found
};

// The failure of a change that was not sent, as the server had ended the transaction before it.
inline const QString kNotSentTransactionEnded
    = QStringLiteral("Not sent: the transaction ended at an earlier change");

struct ResolveResult {
    QList<ChangeError> failures;
    QList<RowId> applied; // records whose change is stored, for ClientDataset::mergeChangeLog
    // The server ended the caller's transaction at a failed change (a deadlock, a certification
    // conflict): nothing of the delta is stored, and the changes after it were not sent.
    bool transactionEnded = false;

    bool ok() const { return failures.isEmpty(); }
    int failedCount() const { return int(failures.size()); }
};

// Applies a delta to a table on a named Qt SQL connection (MySQL/MariaDB).
//
// Pass 1 writes every change, locating rows by the old values of the key
// fields. Pass 2 retries only the updates and deletes that failed, locating the
// row by the old values of every comparable field. Comparable are all kinds but
// r4/r8 (a float read back is not the stored value), Memo/WideMemo/Blob (long
// values, and text compared under the column's collation) -- see
// isComparableForLocate. Comparisons are null-safe (<=>), updates and deletes
// touch one row at most (LIMIT 1), and a change that matches no row fails.
// Inserts are not retried (the same statement would fail the same way). An
// insert lists only its non-null values, so the server's defaults apply to the
// rest; an update sets only the changed fields. Outside a transaction, inserts
// that follow each other with the same fields go in one statement when the
// table's engine takes a refused statement back whole (InnoDB), and one by one
// when it is refused, so that each keeps its own outcome. The table's key is
// asked of the server once per session. Values are always bound;
// identifiers are quoted with backticks. Fields whose origin is another table,
// or none, are not written.
//
// The connection must be opened with CLIENT_FOUND_ROWS, so that an update that
// writes equal values counts its row. Each statement commits on its own unless
// the caller holds a TransactionScope; a refusal that ends that transaction ends
// the delta, as anything sent after it would be stored on its own. Throws
// DataError when the connection is not open or lacks CLIENT_FOUND_ROWS, or no
// table can be named.
class Resolver {
public:
    explicit Resolver(const QString &connectionName);

    ResolveResult apply(const Delta &delta, const ResolveTarget &target = {}) const;

private:
    QString m_connectionName;
};

bool isComparableForLocate(FieldKind kind);

// One transaction on a named connection: begun here, rolled back on
// destruction unless commit() ran. Throws DataError when begin or commit fails.
class TransactionScope {
public:
    explicit TransactionScope(const QString &connectionName);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();

private:
    QString m_connectionName;
    bool m_open = false;
};

} // namespace vintrak::platform::dataset
