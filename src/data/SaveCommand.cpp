#include "data/SaveCommand.h"

#include "data/YarvDM.h"

#include <QCryptographicHash>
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
    // Every post comes first: a before-post step may draw a counter under LOCK TABLES,
    // which would commit an open transaction.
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

    TYarvDM::Transaction transaction(dm);
    for (const SaveSource &source : sources)
        result.datasets << apply(dm, source);
    if (!result.ok()) {
        result.rolledBack = true;
        return result;
    }
    transaction.commit();
    for (qsizetype i = 0; i < sources.size(); ++i)
        merge(sources[i], result.datasets[i]);
    return result;
}

namespace {

    // The server lock of one record, held by this session from its construction to its end.
    // Lock names are the server's, not the database's: the database's name is part of the name.
    class RecordLock {
    public:
        RecordLock(TYarvDM &dm, Connection connection, const OneRecord &record)
            : m_database(dm.database(connection))
            , m_name(lockName(m_database.databaseName(), record))
        {
            QSqlQuery got = dm.execute(connection, QStringLiteral("select get_lock(?, ?)"),
                { m_name, qlonglong(dm.recordLockWait().count()) });
            if (!got.next() || got.value(0).toInt() != 1)
                throw RecordBusy();
        }
        ~RecordLock()
        {
            QSqlQuery release(m_database);
            release.prepare(QStringLiteral("do release_lock(?)"));
            release.addBindValue(m_name);
            release.exec();
        }
        RecordLock(const RecordLock &) = delete;
        RecordLock &operator=(const RecordLock &) = delete;

    private:
        // The server takes names of up to 64 characters; a longer one is used by its digest.
        static QString lockName(const QString &database, const OneRecord &record)
        {
            const QString name = QStringLiteral("%1.%2/%3").arg(database, record.table, record.key);
            if (name.size() <= 64)
                return name;
            return QString::fromLatin1(
                QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
        }

        QSqlDatabase m_database;
        QString m_name;
    };

} // namespace

bool storeOneRecord(TYarvDM &dm, Connection connection, const OneRecord &record,
    const std::function<bool()> &takeStored, const std::function<bool()> &store)
{
    // Taken inside the first transaction, where the connection is no longer reopened (a new
    // session would not hold it), and released only after the last one has ended.
    std::optional<RecordLock> lock;
    for (int attempt = 0;; ++attempt) {
        TYarvDM::Transaction transaction(dm, connection);
        if (!lock)
            lock.emplace(dm, connection, record);
        const bool took = takeStored();
        // A refusal with no record of another workstation behind it stands: the same changes
        // would be refused again.
        if (attempt > 0 && !took)
            return false;
        if (store()) {
            transaction.commit();
            return true;
        }
        if (attempt > 0)
            return false;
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
    } catch (const RecordBusy &) {
        result = {};
        result.heldBack << kRecordBusy;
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
