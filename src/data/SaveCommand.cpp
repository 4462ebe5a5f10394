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

} // namespace vintrak
