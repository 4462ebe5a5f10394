#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Delta.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace vintrak::platform::dataset {

// Read access to one record, handed to filter predicates.
class RecordRef {
public:
    RecordRef(const Fields &fields, const Row &values)
        : m_fields(fields)
        , m_values(values)
    {
    }
    QVariant value(int field) const { return m_values.at(field); }
    QVariant value(const QString &name) const; // throws DataError for an unknown field
    const Row &values() const { return m_values; }

private:
    const Fields &m_fields;
    const Row &m_values;
};

// An in-memory table loaded from a data packet and edited in place, keeping a
// change log from which delta() gives the net change per record.
//
// The cursor moves over the visible records: those not deleted, passing the
// filter when it is on, in index order when index fields are set. Record
// numbers (recNo) count from 1 as scripts expect; row arguments of valueAt
// count from 0 (row = recNo - 1). A record being inserted is visible (the grid
// shows it) until it is posted or cancelled. Moving the cursor while editing
// ends the edit first (endEditing). Field names are matched without regard to case.
class ClientDataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // Runs inside every post, before the values are stored; isNewRecord is true
    // for a record being inserted. Throwing aborts the post (the edit stays open).
    using BeforePostHook = std::function<void(ClientDataset &dataset, bool isNewRecord)>;
    using FilterPredicate = std::function<bool(const RecordRef &record)>;

    explicit ClientDataset(QObject *parent = nullptr);
    ~ClientDataset() override;

    // Loads a packet (its change log included) and moves to the first record.
    // Throws DataError when the packet's rows or change log do not fit its fields.
    void open(const DataPacket &packet);
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // The content as a packet: with the change log (as a packet file keeps it),
    // or only the current records as plain rows.
    enum class PacketContent { WithChangeLog, CurrentRows };
    DataPacket toPacket(PacketContent content = PacketContent::WithChangeLog) const;

    const Fields &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields.at(index); }
    int fieldIndex(const QString &name) const; // -1 when absent
    const FieldDef &fieldByName(const QString &name) const; // throws DataError when absent

    // Navigation over the visible records.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_current + 1; } // 0 when there is no record
    void setRecNo(int recNo);
    // Ends the edit, then moves to the record: views name a record by its id, since ending
    // the edit may drop a row or re-sort the rows. Throws DataError when it is not visible.
    void moveToRecord(RowId id);
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }

    // Values of the current record (the edit buffer while editing). Throw
    // DataError when there is no current record or the field is unknown.
    QVariant value(const QString &name) const;
    QVariant value(int field) const;
    bool isNull(const QString &name) const { return value(name).isNull(); }
    // The value as loaded or last merged; null for an inserted record.
    QVariant oldValue(const QString &name) const;
    // Only in Edit or Insert state; the value is coerced to the field's kind.
    void setValue(const QString &name, const QVariant &value);
    void setValue(int field, const QVariant &value);
    // A visible record by 0-based row, for views that do not move the cursor.
    QVariant valueAt(int row, int field) const;
    RowId rowIdAt(int row) const;
    RowId currentRowId() const;
    int rowOf(RowId id) const; // the visible row of a record; -1 when it is not visible

    // Editing.
    void append(); // a new record at the end
    void insert(); // a new record before the current one
    void edit(); // throws DataError when there is no current record
    void post(); // runs the before-post hook, then stores the edit buffer
    void cancel(); // drops the edit buffer (a new record disappears)
    // What leaving the record does: posts a pending edit, posts a new record that a field
    // was given a value, and cancels a new record that none was (the empty row of a grid).
    void endEditing();
    // In Edit or Insert state: a field was given a value since the edit or insert began.
    bool isModified() const
    {
        return (m_state == State::Edit || m_state == State::Insert) && m_bufferModified;
    }
    void deleteRecord(); // deletes the current record (a pending insert is cancelled)
    void setBeforePost(BeforePostHook hook) { m_beforePost = std::move(hook); }

    // Change log.
    int changeCount() const; // records with a net change
    Delta delta() const;
    void mergeChangeLog(); // the current values become the loaded ones
    void mergeChangeLog(const QList<RowId> &rows); // only these records (what a save stored)
    void cancelUpdates(); // back to the loaded values

    // Index and search. Index field names are separated by ';'.
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexNames.join(u';'); }
    // Moves to the first visible record whose index fields equal the values.
    bool findKey(const QVariantList &values);
    // Moves to the first visible record matching; fieldNames separated by ';'.
    bool locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {})
    {
        return locate(fieldName, QVariantList { value }, options);
    }

    // Filter: records for which the predicate is false are hidden while the filter is on.
    void setFilter(FilterPredicate predicate);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

signals:
    // For views. Rows are 0-based visible rows.
    void aboutToReset();
    void reset(); // open, close, filter, index, merge, cancelUpdates
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row); // values of a visible row changed (edit buffer included)
    void currentChanged(int row); // the cursor moved (-1: no record)
    void stateChanged(ClientDataset::State state);

private:
    // A record's values: a row of the loaded packet until they change, then its own.
    struct Values {
        int loadedRow = -1;
        Row own;
    };
    struct Record {
        RowId id = 0;
        Values current;
        Values original; // none for an inserted record
        bool inserted = false;
        bool deleted = false;
        bool modified = false; // some current value differs from the original one
    };

    Record &currentRecord();
    const Record &currentRecord() const;
    int requireField(const QString &name) const;
    void requireActive() const;
    void requireEditing() const;
    void beginNew(int viewPosition);
    bool isVisible(int physical) const;
    void rebuildView(RowId keepCurrent);
    void resetView(RowId keepCurrent);
    void setCurrent(int row);
    void setState(State state);
    bool differsFromOriginal(const Record &record) const;
    void loadChangeLog(const DataPacket &packet);
    void coerceLoadedRows();
    QVariant valueOf(const Values &values, int field) const
    {
        return values.loadedRow >= 0 ? m_loaded.value(values.loadedRow, field) : values.own.at(field);
    }
    Row rowValues(const Values &values) const
    {
        return values.loadedRow >= 0 ? m_loaded.at(values.loadedRow) : values.own;
    }
    QList<int> fieldList(const QString &names) const;

    Fields m_fields;
    QHash<QString, int> m_fieldByName; // lower-case name -> index
    PacketRows m_loaded; // the rows of the packet opened
    std::vector<Record> m_records; // physical order
    std::vector<int> m_view; // visible records (indexes into m_records)
    int m_current = -1; // position in m_view
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    Row m_buffer; // edit buffer in Edit and Insert state
    bool m_bufferModified = false;
    int m_pendingRecord = -1; // the record being inserted (in m_records)
    RowId m_nextId = 1;
    BeforePostHook m_beforePost;
    bool m_inPost = false;
    QStringList m_indexNames;
    QList<int> m_indexFields;
    FilterPredicate m_filter;
    bool m_filtered = false;
    QList<PacketParam> m_params;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataset::LocateOptions)

} // namespace vintrak::platform::dataset
