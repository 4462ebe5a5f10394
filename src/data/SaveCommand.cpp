#include "data/SaveCommand.h"

#include "data/YarvDM.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace vintrak {

namespace {

    using platform::dataset::ClientDataset;

    QString tableOf(const SaveSource &source)
    {
        if (!source.target.table.isEmpty())
            return source.target.table;
        for (const platform::dataset::FieldDef &field : source.dataset->fields()) {
            if (!field.originTable.isEmpty())
                return field.originTable;
        }
        return {};
    }

    SavedDataset apply(TYarvDM &dm, const SaveSource &source)
    {
        SavedDataset saved;
        saved.table = tableOf(source);
        if (!source.dataset->isActive() || source.dataset->changeCount() == 0)
            return saved;
        const platform::dataset::Delta delta = source.dataset->delta();
        saved.sentCount = int(delta.size());
        saved.resolved = dm.ApplyCDSDelta(delta, source.sql, source.values, source.target);
        if (!saved.resolved.ok())
            saved.table = saved.resolved.failures.first().table;
        return saved;
    }

    void merge(const SaveSource &source, const SavedDataset &saved)
    {
        if (saved.sentCount > 0)
            source.dataset->mergeChangeLog(saved.resolved.applied);
    }

} // namespace

QString SavedDataset::firstError() const
{
    return resolved.ok() ? QString() : resolved.failures.first().message;
}

bool SaveResult::ok() const
{
    return heldBack.isEmpty() && std::all_of(datasets.begin(), datasets.end(), [](const SavedDataset &d) {
        return d.resolved.ok();
    });
}

QString SaveResult::message() const
{
    QStringList lines;
    for (const SavedDataset &saved : datasets) {
        if (!saved.resolved.ok())
            lines << failureReport(saved.resolved);
    }
    if (rolledBack)
        lines << QStringLiteral("Nothing was saved.");
    lines << heldBack;
    return lines.join(u'\n');
}

SaveResult saveDatasets(TYarvDM &dm, const QList<SaveSource> &sources, SaveScope scope)
{
    // Every post comes first: a before-post step may draw a counter, which is never drawn
    // inside a transaction.
    for (const SaveSource &source : sources) {
        if (source.dataset->isActive())
            source.dataset->endEditing();
    }

    SaveResult result;
    if (scope == SaveScope::EachDataset) {
        for (const SaveSource &source : sources) {
            result.datasets << apply(dm, source);
            merge(source, result.datasets.last());
        }
        return result;
    }

    for (int attempt = 1;; ++attempt) {
        TYarvDM::Transaction transaction(dm);
        try {
            result = {};
            for (const SaveSource &source : sources)
                result.datasets << apply(dm, source);
            if (result.ok()) {
                transaction.commit();
                for (qsizetype i = 0; i < sources.size(); ++i)
                    merge(sources[i], result.datasets[i]);
                return result;
            }
        } catch (const DataError &) {
            if (!transaction.conflicted())
                throw;
        }
        if (!transaction.conflicted()) {
            result.rolledBack = true;
            return result;
        }
        if (attempt == kSaveAttempts) {
            result = {};
            result.heldBack << kSaveConflict;
            return result;
        }
    }
}

void appendSaveResult(SaveResult &into, const SaveResult &from)
{
    into.datasets << from.datasets;
    into.rolledBack = into.rolledBack || from.rolledBack;
    into.heldBack << from.heldBack;
}

namespace {

    const QString kLockTableMissing = QStringLiteral("1146");
    const QString kLockWaitTimeout = QStringLiteral("1205");

    // The lock row of one record, written inside the save's transaction and so held to its end. A
    // second workstation writing it waits for this one's commit on one server (up to the data
    // module's record lock wait); on another node of a cluster its commit loses at
    // certification, and its save begins again. A table row, not a server lock (GET_LOCK), as
    // a cluster replicates rows but keeps such locks to one node.
    // False when the table is missing.
    bool takeRecordLock(TYarvDM &dm, Connection connection, const OneRecord &record)
    {
        QString name = record.table + u'/' + record.key;
        if (name.size() > 255)
            name = QString::fromLatin1(
                QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
        const QString write = QStringLiteral("insert into yarv_record_lock (name, saves) values (?, 1) on "
                                             "duplicate key update saves = saves + 1");
        dm.execute(connection, QStringLiteral("set session innodb_lock_wait_timeout = ?"),
            { qlonglong(dm.recordLockWait().count()) });
        const QString waitAsBefore = QStringLiteral("set session innodb_lock_wait_timeout = default");
        try {
            dm.execute(connection, write, { name });
        } catch (const DataError &) {
            const QString error = dm.lastServerErrorCode();
            if (error == kLockTableMissing || error == kLockWaitTimeout)
                dm.execute(connection, waitAsBefore);
            if (error == kLockTableMissing)
                return false;
            if (error == kLockWaitTimeout)
                throw RecordBusy();
            throw;
        }
        dm.execute(connection, waitAsBefore);
        return true;
    }

    // Made at the first save that needs it, outside any transaction (a table's creation would end
    // one); the name is the key, so two first saves write one row.
    void createRecordLockTable(TYarvDM &dm, Connection connection)
    {
        dm.execute(connection,
            QStringLiteral(
                "create table if not exists yarv_record_lock (name varchar(255) not null primary key, "
                "saves bigint not null default 0) engine=InnoDB"));
    }

} // namespace

bool storeOneRecord(TYarvDM &dm, Connection connection, const OneRecord &record,
    const std::function<bool()> &takeStored, const std::function<bool()> &store)
{
    bool refused = false;
    int conflicts = 0;
    for (bool tableMade = false, tableMissing = false;; tableMissing = false) {
        {
            TYarvDM::Transaction transaction(dm, connection);
            try {
                if (takeRecordLock(dm, connection, record)) {
                    const bool took = takeStored();
                    // A refusal with no record of another workstation behind it stands: the same
                    // changes would be refused again.
                    if (refused && !took)
                        return false;
                    if (store()) {
                        transaction.commit();
                        return true;
                    }
                    if (!transaction.conflicted()) {
                        if (refused)
                            return false;
                        refused = true;
                        continue;
                    }
                } else if (tableMade) {
                    throw DataError(QStringLiteral("The table yarv_record_lock cannot be made."));
                } else {
                    tableMissing = true;
                }
            } catch (const DataError &) {
                if (!transaction.conflicted())
                    throw;
            }
            if (transaction.conflicted() && ++conflicts == kSaveAttempts)
                throw RecordBusy(kSaveConflict);
        }
        if (tableMissing) {
            createRecordLockTable(dm, connection);
            tableMade = true;
        }
    }
}

SaveResult saveOneRecord(TYarvDM &dm, const OneRecord &record, const std::function<bool()> &takeStored,
    const std::function<QList<SaveSource>()> &sources)
{
    // As in saveDatasets: every post before the transaction.
    for (const SaveSource &source : sources()) {
        if (source.dataset->isActive())
            source.dataset->endEditing();
    }
    SaveResult result;
    QList<SaveSource> sent;
    bool stored = false;
    try {
        stored = storeOneRecord(dm, Connection::Main, record, takeStored, [&] {
            result = {};
            sent = sources();
            for (const SaveSource &source : sent)
                result.datasets << apply(dm, source);
            return result.ok();
        });
    } catch (const RecordBusy &busy) {
        result = {};
        result.heldBack << busy.message();
        return result;
    }
    if (!stored) {
        result.rolledBack = true;
        return result;
    }
    for (qsizetype i = 0; i < sent.size(); ++i)
        merge(sent[i], result.datasets[i]);
    return result;
}

namespace {

    using platform::dataset::Change;
    using platform::dataset::ChangeKind;
    using platform::dataset::DataPacket;
    using platform::dataset::Delta;
    using platform::dataset::Row;

    // A row's key as text: the values of one select and of the window's copy of its rows may
    // be held in different kinds.
    QString keyOf(const Row &row, const QList<int> &keyFields)
    {
        QStringList parts;
        for (int field : keyFields)
            parts << (row.at(field).isNull() ? QStringLiteral("\x01") : row.at(field).toString());
        return parts.join(u'\x02');
    }

    // Equal as a field holds them, whichever kinds the select and the window's copy gave.
    bool same(const QVariant &a, const QVariant &b)
    {
        return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
    }

    QList<int> fieldsOf(const platform::dataset::Fields &fields, const QStringList &names)
    {
        QList<int> indexes;
        for (const QString &name : names) {
            const int index = platform::dataset::indexOfField(fields, name);
            if (index < 0)
                throw DataError(QStringLiteral("The rows have no field %1.").arg(name));
            indexes << index;
        }
        return indexes;
    }

    // The window's changes of a visit's rows, moved onto the rows as stored.
    class VisitRowChanges {
    public:
        VisitRowChanges(const VisitRowSet &set, const DataPacket &stored)
            : m_set(set)
            , m_stored(stored)
            , m_mine(set.source.dataset->delta())
            , m_storedKey(fieldsOf(stored.fields, set.source.target.keyFields))
            , m_mineKey(fieldsOf(m_mine.fields, set.source.target.keyFields))
            , m_storedCode(fieldsOf(stored.fields, { set.codeField }).first())
            , m_mineCode(fieldsOf(m_mine.fields, { set.codeField }).first())
        {
            for (const platform::dataset::FieldDef &field : stored.fields)
                m_fromMine << platform::dataset::indexOfField(m_mine.fields, field.name);
            m_removed.fill(false, stored.rows.size());
            m_updated.fill(-1, stored.rows.size());
            knowWindowRows();
            for (const Change &change : m_mine.changes) {
                if (change.kind == ChangeKind::Delete)
                    remove(change);
            }
            for (const Change &change : m_mine.changes) {
                if (change.kind == ChangeKind::Modify)
                    update(change);
            }
            QList<Row> added;
            for (const Change &change : m_mine.changes) {
                if (change.kind == ChangeKind::Insert)
                    add(change, added);
            }
            if (m_set.fitAdded)
                m_set.fitAdded(m_stored, added);
            fill();
            m_delta.fields = m_stored.fields;
            m_delta.changes = m_deletes + m_updates;
            for (const Row &row : std::as_const(added))
                m_delta.changes << Change { .kind = ChangeKind::Insert, .rowId = nextId(), .newValues = row };
        }

        const Delta &delta() const { return m_delta; }

    private:
        // The stored rows that this window has shown: a stored row of a code that it has not
        // was stored by another workstation meanwhile.
        void knowWindowRows()
        {
            const platform::dataset::ClientDataset &rows = *m_set.source.dataset;
            QSet<platform::dataset::RowId> inserted;
            for (const Change &change : m_mine.changes) {
                if (change.kind == ChangeKind::Insert)
                    inserted.insert(change.rowId);
                else
                    m_known.insert(keyOf(change.oldValues, m_mineKey));
            }
            for (int row = 0; row < rows.recordCount(); ++row) {
                if (inserted.contains(rows.rowIdAt(row)))
                    continue;
                Row values;
                for (int field = 0; field < rows.fieldCount(); ++field)
                    values << rows.valueAt(row, field);
                m_known.insert(keyOf(values, m_mineKey));
            }
        }

        int storedRow(const Row &mine) const
        {
            const QString key = keyOf(mine, m_mineKey);
            for (int row = 0; row < m_stored.rows.size(); ++row) {
                if (keyOf(m_stored.rows.at(row), m_storedKey) == key)
                    return row;
            }
            return -1;
        }

        void remove(const Change &change)
        {
            const int row = storedRow(change.oldValues);
            if (row < 0 || m_removed.at(row))
                return; // gone already
            m_removed[row] = true;
            m_deletes << Change {
                .kind = ChangeKind::Delete, .rowId = change.rowId, .oldValues = m_stored.rows.at(row)
            };
        }

        // Only the fields this window changed, onto the row as stored. A row that is gone keeps
        // the change as the window made it, so that it fails and is reported.
        void update(const Change &change)
        {
            if (change.changed.count(true) == 0)
                return;
            const int row = storedRow(change.oldValues);
            if (row < 0 || m_removed.at(row)) {
                Change kept = change;
                kept.oldValues = toStoredOrder(change.oldValues);
                kept.newValues = toStoredOrder(change.newValues);
                kept.changed = QBitArray(m_stored.fields.size());
                for (int field = 0; field < m_fromMine.size(); ++field)
                    kept.changed.setBit(
                        field, m_fromMine.at(field) >= 0 && change.isChanged(m_fromMine.at(field)));
                m_updates << kept;
                return;
            }
            for (int field = 0; field < m_fromMine.size(); ++field) {
                if (m_fromMine.at(field) >= 0 && change.isChanged(m_fromMine.at(field)))
                    write(row, field, change.newValues.at(m_fromMine.at(field)), change.rowId);
            }
        }

        void add(const Change &change, QList<Row> &added)
        {
            const QString code = change.newValues.at(m_mineCode).toString();
            for (int row = 0; !code.isEmpty() && row < m_stored.rows.size(); ++row) {
                const Row &stored = m_stored.rows.at(row);
                if (m_removed.at(row) || stored.at(m_storedCode).toString() != code
                    || m_known.contains(keyOf(stored, m_storedKey)))
                    continue;
                // Another workstation stored the code meanwhile.
                for (const QString &name : m_set.writtenOntoStored) {
                    const int field = platform::dataset::indexOfField(m_stored.fields, name);
                    if (field >= 0 && m_fromMine.at(field) >= 0)
                        write(row, field, change.newValues.at(m_fromMine.at(field)), change.rowId);
                }
                return;
            }
            added << toStoredOrder(change.newValues);
        }

        // The own fill goes to the first row as stored, under any change of this window's.
        void fill()
        {
            const int row = int(m_removed.indexOf(false));
            if (row < 0)
                return;
            for (auto it = m_set.ownFill.begin(); it != m_set.ownFill.end(); ++it) {
                const int field = platform::dataset::indexOfField(m_stored.fields, it.key());
                const int update = m_updated.at(row);
                if (field < 0 || (update >= 0 && m_updates.at(update).isChanged(field)))
                    continue;
                write(row, field, it.value(), 0);
            }
        }

        void write(int row, int field, const QVariant &value, platform::dataset::RowId rowId)
        {
            const Row &stored = m_stored.rows.at(row);
            int &update = m_updated[row];
            const QVariant &current
                = update >= 0 ? m_updates.at(update).newValues.at(field) : stored.at(field);
            if (same(current, value))
                return;
            if (update < 0) {
                update = int(m_updates.size());
                m_updates << Change { .kind = ChangeKind::Modify,
                    .rowId = rowId == 0 ? nextId() : rowId,
                    .oldValues = stored,
                    .newValues = stored,
                    .changed = QBitArray(m_stored.fields.size()) };
            }
            m_updates[update].newValues[field] = value;
            m_updates[update].changed.setBit(field, !same(stored.at(field), value));
        }

        Row toStoredOrder(const Row &mine) const
        {
            Row row;
            for (int field : m_fromMine)
                row << (field >= 0 ? mine.at(field) : QVariant());
            return row;
        }

        // Rows that no record of the window stands for.
        platform::dataset::RowId nextId() { return --m_ownIds; }

        const VisitRowSet &m_set;
        const DataPacket &m_stored;
        const Delta m_mine;
        const QList<int> m_storedKey;
        const QList<int> m_mineKey;
        const int m_storedCode;
        const int m_mineCode;
        QList<int> m_fromMine; // per stored field, the window's field; -1 when it has none
        QSet<QString> m_known;
        QList<bool> m_removed;
        QList<int> m_updated; // per stored row, its change in m_updates; -1 when none
        QList<Change> m_deletes;
        QList<Change> m_updates;
        platform::dataset::RowId m_ownIds = 0;
        Delta m_delta;
    };

    QStringList storedKeys(const DataPacket &stored, const QStringList &keyFields)
    {
        const QList<int> key = fieldsOf(stored.fields, keyFields);
        QStringList keys;
        for (const Row &row : stored.rows)
            keys << keyOf(row, key);
        keys.sort();
        return keys;
    }

} // namespace

SaveResult saveVisitRows(TYarvDM &dm, const VisitRowSet &set, const QList<SaveSource> &alongside)
{
    const QList<SaveSource> sources = alongside + QList<SaveSource> { set.source };
    // As in saveDatasets: every post before the transaction.
    for (const SaveSource &source : sources) {
        if (source.dataset->isActive())
            source.dataset->endEditing();
    }
    ClientDataset &rows = *set.source.dataset;
    SaveResult result;
    if (!rows.isActive()) {
        result = saveDatasets(dm, alongside, SaveScope::OneTransaction);
        result.datasets << SavedDataset { .table = set.source.target.table };
        return result;
    }

    std::optional<DataPacket> stored;
    DataPacket shown;
    bool committed = false;
    try {
        committed = storeOneRecord(
            dm, Connection::Main, { set.source.target.table, set.visit },
            [&] {
                const std::optional<QStringList> before
                    = stored ? std::optional(storedKeys(*stored, set.source.target.keyFields)) : std::nullopt;
                stored = requireRows(dm.GetCDSData(set.source.sql, set.source.values));
                // A second seek matters only when another workstation stored rows the first
                // did not see (the server refused a row of this window's as their duplicate).
                return before && storedKeys(*stored, set.source.target.keyFields) != *before;
            },
            [&] {
                result = {};
                for (const SaveSource &source : alongside)
                    result.datasets << apply(dm, source);
                const Delta delta = VisitRowChanges(set, *stored).delta();
                SavedDataset saved { .table = set.source.target.table, .sentCount = int(delta.size()) };
                if (!delta.isEmpty())
                    saved.resolved
                        = dm.ApplyCDSDelta(delta, set.source.sql, set.source.values, set.source.target);
                if (!saved.resolved.ok())
                    saved.table = saved.resolved.failures.first().table;
                result.datasets << saved;
                if (!result.ok())
                    return false;
                shown = requireRows(dm.GetCDSData(set.source.sql, set.source.values));
                return true;
            });
    } catch (const RecordBusy &busy) {
        result = {};
        result.heldBack << busy.message();
        return result;
    }
    if (!committed) {
        result.rolledBack = true;
        return result;
    }
    for (qsizetype i = 0; i < alongside.size(); ++i)
        merge(alongside[i], result.datasets[i]);
    const QString index = rows.indexFieldNames(); // the order the window shows
    rows.open(shown);
    if (!index.isEmpty())
        rows.setIndexFieldNames(index);
    return result;
}

void takeStoredRows(ClientDataset &rows, const platform::dataset::DataPacket &stored, const QString &match,
    const QStringList &keep, const QVariantMap &set)
{
    const platform::dataset::Delta delta = rows.delta();
    const int matchField = platform::dataset::indexOfField(delta.fields, match);
    const QString index = rows.indexFieldNames(); // the order the window shows
    rows.open(stored);
    if (!index.isEmpty())
        rows.setIndexFieldNames(index);
    for (const platform::dataset::Change &change : delta.changes) {
        if (change.kind != platform::dataset::ChangeKind::Insert)
            continue;
        const bool paired = rows.locate(match, change.newValues.at(matchField));
        if (paired)
            rows.edit();
        else
            rows.append();
        for (int field = 0; field < delta.fields.size(); ++field) {
            const QString &name = delta.fields.at(field).name;
            const QVariant &value = change.newValues.at(field);
            if (value.isNull() || rows.fieldIndex(name) < 0
                || (paired && keep.contains(name, Qt::CaseInsensitive)))
                continue;
            rows.setValue(name, value);
        }
        for (auto it = set.begin(); it != set.end(); ++it)
            rows.setValue(it.key(), it.value());
        rows.post();
    }
    rows.first();
}

} // namespace vintrak
