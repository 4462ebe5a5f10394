#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vintrak {

class TYarvDM;

// The current visit's record in a table that keeps one row per visit, as a record tab
// edits it: loaded at each showing, or started with the program's values when the visit
// has none. What the user typed and did not save yet is never dropped by a showing.
class VisitRow {
public:
    using ClientDataset = platform::dataset::ClientDataset;
    using StartRow = std::function<void(ClientDataset &row)>;

    // `table` is read with `select * from <table> where vn=?`; `keyField` is its key. A new
    // row saved after another workstation stored the visit's row updates that one, keeping
    // its key and the fields named in `keepWhenTaken`.
    VisitRow(TYarvDM &dm, QString table, QString keyField, QStringList keepWhenTaken = {});

    ClientDataset &dataset() { return m_rows; }
    const ClientDataset &dataset() const { return m_rows; }

    enum class Shown {
        NoVisit, // no current visit: the dataset stays closed
        Kept, // it held unsaved changes of this visit, which stay
        Stored, // the visit's stored row, put in edit
        Started // a new row, filled by `start`, left pending
    };
    // Loads the visit's row again; a visit without one gets a new row that `start` fills.
    // The program's values of a new row are not the user's: leaving it so is not a change.
    Shown show(const StartRow &start);

    // Some value differs from what is stored (a new row: from what the program put there).
    bool hasUnsavedChanges() const;
    bool isUntouchedNewRow() const;

    // Sends the row's changes; a new row that the user left untouched stays pending and is
    // not sent. A refused change stays pending and is reported in the result. A new row is
    // stored as the visit's one record (saveOneRecord).
    SaveResult save();
    // Deletes the stored row at once; a new row is not a stored row and is left as it is.
    // A refused delete gives the row back as it was shown.
    SaveResult remove();

    SaveSource source();
    QString visitNumber() const;

private:
    bool isNewRow() const;
    bool differsFrom(const platform::dataset::Row &values) const;
    platform::dataset::Row currentValues() const;
    platform::dataset::Row storedValues() const;
    void restore(const platform::dataset::Row &shown);

    TYarvDM &m_dm;
    QString m_table;
    QString m_keyField;
    QStringList m_keepWhenTaken;
    ClientDataset m_rows;
    platform::dataset::Row m_started; // the program's values of the pending new row
};

} // namespace vintrak
