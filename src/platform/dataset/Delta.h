#pragma once

#include "platform/dataset/DataPacket.h"

#include <QBitArray>
#include <QList>

namespace vintrak::platform::dataset {

// Identifies a record of a ClientDataset for as long as it stays open and unmerged.
using RowId = qint64;

enum class ChangeKind { Insert, Modify, Delete };

// The net change of one record.
struct Change {
    ChangeKind kind = ChangeKind::Insert;
    RowId rowId = 0;
    Row oldValues; // Modify, Delete: the values as loaded (or last merged)
    Row newValues; // Insert, Modify: the values now
    QBitArray changed; // Modify: one bit per field, set when the value differs from the old one
                       // (a field set to NULL is changed, with a null new value)

    bool isChanged(int field) const { return field < changed.size() && changed.testBit(field); }
};

// The net changes of a dataset, in record order: an inserted-then-deleted record
// does not appear, a record edited twice is one Modify.
struct Delta {
    Fields fields;
    QList<Change> changes;

    bool isEmpty() const { return changes.isEmpty(); }
    qsizetype size() const { return changes.size(); }
};

} // namespace vintrak::platform::dataset
