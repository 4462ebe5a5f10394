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
// In one transaction, a save that loses a deadlock or certification conflict is begun again,
// kSaveAttempts times in all, and then held back (kSaveConflict), every change pending.
// Raises DataError when a dataset refuses its post or the database cannot be reached;
// what was stored and merged before that stays so.
SaveResult saveDatasets(
    TYarvDM &dm, const QList<SaveSource> &sources, SaveScope scope = SaveScope::EachDataset);

// Adds what a later save command did to the result of an earlier one.
void appendSaveResult(SaveResult &into, const SaveResult &from);

// --- One record per visit (or per ward and day), from any number of workstations

// The record a save creates, as the lock of its save names it: its table and what the table
// holds one record of (a visit's vn, a ward and day, a patient's hn).
struct OneRecord {
    QString table;
    QString key;
};

// What a save is told when another workstation holds the record's lock longer than the data
// module's record lock wait.
inline const QString kRecordBusy = QStringLiteral("เครื่องอื่นกำลังบันทึกข้อมูลนี้อยู่ ข้อมูลที่กรอกยังอยู่ครบ กรุณากดบันทึกอีกครั้ง");
// What a save is told when it lost to other workstations' saves (a deadlock, a cluster's
// certification conflict) each time it was begun again.
inline const QString kSaveConflict
    = QStringLiteral("มีเครื่องอื่นบันทึกข้อมูลนี้พร้อมกัน ข้อมูลที่กรอกยังอยู่ครบ กรุณากดบันทึกอีกครั้ง");
// How many times a save that lost such a conflict is begun, in all.
inline constexpr int kSaveAttempts = 4;

// A save that another workstation's keeps from its record: told to send again, every change kept.
class RecordBusy : public DataError {
public:
    explicit RecordBusy(const QString &message = kRecordBusy)
        : DataError(message)
    {
    }
};

// Stores a record that this window created, in one transaction on `connection`, holding the
// lock named for `record` from before the seek until the commit or rollback, so that two
// workstations never seek and insert it at the same moment, on a table with a unique key or
// without, on one server or on any nodes of a cluster: the lock is the record's row in the
// program's table yarv_record_lock, written first in the transaction (a second writer waits
// for the commit, or on a cluster loses at certification). Then `takeStored` seeks the record
// again and, when another workstation stored it meanwhile, takes that one and says so; then
// `store` sends the changes and says whether all were stored. On a failure everything is
// rolled back; when a second seek then takes a record that the first did not see (the server
// refused this window's insert as its duplicate), the changes are sent once more, moved onto
// it. A save that loses a deadlock or certification conflict is begun again, lock and seek
// included, up to kSaveAttempts times in all. True when committed. Raises RecordBusy when the
// lock is not had in time, before anything is sent, or with kSaveConflict when every attempt
// lost.
bool storeOneRecord(TYarvDM &dm, Connection connection, const OneRecord &record,
    const std::function<bool()> &takeStored, const std::function<bool()> &store);

// saveDatasets of a header and its details as storeOneRecord stores them. `sources` is asked
// again after each seek, since the selects may name the id of the record taken. A lock not
// had in time, or a conflict lost every time, is a held-back save (kRecordBusy, kSaveConflict),
// every change pending.
SaveResult saveOneRecord(TYarvDM &dm, const OneRecord &record, const std::function<bool()> &takeStored,
    const std::function<QList<SaveSource>()> &sources);

// Moves new rows onto the rows that another workstation stored: a new row that `match` pairs
// with a stored row becomes an edit of it with the values this window gave, except the fields
// in `keep` and those this window left empty, which keep what is stored; a new row without a
// pair stays new. `set` is given to every row (the id of the header taken). Only new rows are
// carried over, as `rows` holds nothing else for a record this window created.
void takeStoredRows(platform::dataset::ClientDataset &rows, const platform::dataset::DataPacket &stored,
    const QString &match, const QStringList &keep, const QVariantMap &set = {});

// --- Rows that a visit holds once each, from any number of workstations

// The rows of one table that a visit holds once each (its codes, services, diagnoses, charge
// lines written back), as one window shows them.
struct VisitRowSet {
    // The window's rows, the select of the visit's rows, and their table with its key fields,
    // which the target must name.
    SaveSource source;
    QString visit; // names the server lock, with the table
    QString codeField; // what the visit holds once: a type, a code, a guid
    // The program's own values for the visit's first row as stored (an hn written into a loaded
    // row): written when they differ, and never the user's work.
    QVariantMap ownFill {};
    // The fields that a new row writes onto the row of its code that another workstation stored
    // meanwhile (a restore); empty when such a new row is dropped, the other's row standing.
    QStringList writtenOntoStored {};
    // Under the lock: may change or drop the rows that this window adds (in the order of the
    // stored rows' fields) to fit the rows as stored (a second principal diagnosis).
    std::function<void(const platform::dataset::DataPacket &stored, QList<platform::dataset::Row> &added)>
        fitAdded {};
};

// Stores a window's changes of a visit's set of rows in one transaction, holding the server lock
// named for the set's table and visit from before it reads the rows again until after the commit
// or rollback. Onto the rows as stored it appends the rows of codes not stored (a code that the
// window showed stored and the user added again stays the user's), deletes only the rows this
// window deleted (one gone already is no failure), updates only the fields this window changed,
// and writes the own fill. `alongside` is sent first in the same transaction (a visit row, an
// audit entry). On success the window shows the rows as stored, nothing pending; on a failure
// nothing is stored and every change stays pending. A lock not had in time is a held-back save
// (kRecordBusy), every change pending.
SaveResult saveVisitRows(TYarvDM &dm, const VisitRowSet &set, const QList<SaveSource> &alongside = {});

} // namespace vintrak
