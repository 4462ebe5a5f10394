#include "data/SaveCommand.h"

#include "data/YarvDM.h"

#include <algorithm>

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

bool storeOneRecord(TYarvDM &dm, Connection connection, const std::function<bool()> &takeStored,
    const std::function<bool()> &store)
{
    for (int attempt = 0;; ++attempt) {
        TYarvDM::Transaction transaction(dm, connection);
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

SaveResult saveOneRecord(
    TYarvDM &dm, const std::function<bool()> &takeStored, const std::function<QList<SaveSource>()> &sources)
{
    // As in saveDatasets: every post before the transaction.
    for (const SaveSource &source : sources()) {
        if (source.dataset->isActive())
            source.dataset->endEditing();
    }
    SaveResult result;
    QList<SaveSource> sent;
    const bool stored = storeOneRecord(dm, Connection::Main, takeStored, [&] {
        result = {};
        sent = sources();
        for (const SaveSource &source : sent)
            result.datasets << apply(dm, source);
        return result.ok();
    });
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
