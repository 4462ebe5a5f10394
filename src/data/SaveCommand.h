#pragma once

#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Resolver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vintrak {

class TYarvDM;

// One dataset of a save command and the select that loaded its rows.
struct SaveSource {
    platform::dataset::ClientDataset *dataset = nullptr;
    QString sql {}; // in the double-quote convention, as ApplyCDSDelta takes it
    QVariantList values {}; // bound to the select's placeholders
    // Table and key fields, for rows whose field origins do not name them.
    platform::dataset::ResolveTarget target {};
};

enum class SaveScope {
    EachDataset, // every stored change stays stored, whatever else fails
    OneTransaction // a header and its details: one failure and nothing is stored
};

struct SavedDataset {
    QString table;
    int sentCount = 0; // changes sent; 0 when the dataset had none
    platform::dataset::ResolveResult resolved;

    int failedCount() const { return resolved.failedCount(); }
    QString firstError() const;
};

struct SaveResult {
    QList<SavedDataset> datasets; // one per source, in the same order
    bool rolledBack = false; // OneTransaction with a failure: nothing was stored
    // Changes that the command did not send, each with the reason; they stay pending.
    QStringList heldBack;

    bool ok() const; // everything was sent and stored
    // For the user: per failed table its count and first error, then what was held back;
    // empty when all is stored.
    QString message() const;
};

// The one way a window saves its datasets: ends each pending edit or insert (a new row that
// no field was given a value is dropped, as leaving it in a grid drops it), sends the
// change log of each dataset that has one through ApplyCDSDelta, and merges what the
// database stored, so that saving again sends nothing twice. A refused change stays in its
// dataset's change log, to be sent by the next save. Closed datasets are left alone.
// Raises DataError when a dataset refuses its post or the database cannot be reached;
// what was stored and merged before that stays so.
SaveResult saveDatasets(
    TYarvDM &dm, const QList<SaveSource> &sources, SaveScope scope = SaveScope::EachDataset);

} // namespace vintrak
