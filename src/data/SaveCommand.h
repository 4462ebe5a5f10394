#pragma once

#include "data/DataError.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Resolver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace vintrak {

class TYarvDM;
enum class Connection;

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

// --- One record per visit (or per ward and day), from any number of workstations

// The record a save creates, as the server lock of its save names it: its table and what the
// table holds one record of (a visit's vn, a ward and day, a patient's hn).
struct OneRecord {
    QString table;
    QString key;
};

// What a save is told when another workstation holds the record's lock longer than the data
// module's record lock wait.
inline const QString kRecordBusy
    = QStringLiteral("another workstation is saving this record, please send again");
class RecordBusy : public DataError {
public:
    RecordBusy()
        : DataError(kRecordBusy)
    {
    }
};

// Stores a record that this window created, in one transaction on `connection`, holding the
// server lock named for `record` (GET_LOCK) from before the seek until after the commit or
// rollback, so that two workstations never seek and insert it at the same moment, on a table
// with a unique key or without: first `takeStored` seeks the record again and, when another
// workstation stored it meanwhile, takes that one and says so; then `store` sends the changes
// and says whether all were stored. On a failure everything is rolled back; when a second seek
// then takes a record that the first did not see (the server refused this window's insert as
// its duplicate), the changes are sent once more, moved onto it. True when committed. Raises
// RecordBusy when the lock is not had in time, before anything is sent.
bool storeOneRecord(TYarvDM &dm, Connection connection, const OneRecord &record,
    const std::function<bool()> &takeStored, const std::function<bool()> &store);

// saveDatasets of a header and its details as storeOneRecord stores them. `sources` is asked
// again after each seek, since the selects may name the id of the record taken. A lock not
// had in time is a held-back save (kRecordBusy), every change pending.
SaveResult saveOneRecord(TYarvDM &dm, const OneRecord &record, const std::function<bool()> &takeStored,
    const std::function<QList<SaveSource>()> &sources);

// Moves new rows onto the rows that another workstation stored: a new row that `match` pairs
// with a stored row becomes an edit of it with the values this window gave, except the fields
// in `keep` and those this window left empty, which keep what is stored; a new row without a
// pair stays new. `set` is given to every row (the id of the header taken). Only new rows are
// carried over, as `rows` holds nothing else for a record this window created.
void takeStoredRows(platform::dataset::ClientDataset &rows, const platform::dataset::DataPacket &stored,
    const QString &match, const QStringList &keep, const QVariantMap &set = {});

} // namespace vintrak
