#pragma once

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/PacketRows.h"

#include <QList>
#include <QString>

namespace vintrak::platform::dataset {

// Bit flags of a packet row (RowState).
namespace RowState {
    constexpr quint8 Unchanged = 0;
    constexpr quint8 Original = 1; // the old version of a modified row; the new version follows it
    constexpr quint8 Deleted = 2;
    constexpr quint8 Inserted = 4;
    constexpr quint8 Modified = 8;
    constexpr quint8 DetailsChanged = 64;
} // namespace RowState

// One triple of CHANGE_LOG: row numbers are 1-based positions in the packet's rows.
struct ChangeLogEntry {
    int row = 0;
    int superseded = 0; // the row this one replaces, 0 for none
    int kind = 0; // a RowState flag
    bool operator==(const ChangeLogEntry &) const = default;
};

struct PacketParam {
    QString name;
    QString value;
    bool operator==(const PacketParam &) const = default;
};

// What a query or a packet file holds: field definitions and rows, plus, when the
// packet carries a change log, each row's state and the log. This is a plain
// image of the file; ClientDataset gives the rows their meaning.
struct DataPacket {
    Fields fields;
    PacketRows rows;
    QList<quint8> rowStates; // empty, or one per row
    QList<ChangeLogEntry> changeLog; // CHANGE_LOG
    QList<PacketParam> params; // other PARAMS attributes (LCID, PRIMARY_KEY ...) in file order
    bool isDelta = false; // DATASET_DELTA="1"

    quint8 rowState(int row) const { return row < rowStates.size() ? rowStates[row] : RowState::Unchanged; }
    int fieldIndex(const QString &name) const { return indexOfField(fields, name); }
};

} // namespace vintrak::platform::dataset
