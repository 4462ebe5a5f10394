#include "platform/dataset/ClientDataset.h"

#include "platform/dataset/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

#include <algorithm>

namespace vintrak::platform::dataset {

namespace {

    int canonicalTypeId(FieldKind kind)
    {
        switch (kind) {
        case FieldKind::Int8:
        case FieldKind::Int16:
        case FieldKind::Int32:
        case FieldKind::UInt8:
        case FieldKind::UInt16:
            return QMetaType::Int;
        case FieldKind::UInt32:
        case FieldKind::Int64:
            return QMetaType::LongLong;
        case FieldKind::UInt64:
            return QMetaType::ULongLong;
        case FieldKind::Float32:
        case FieldKind::Float64:
        case FieldKind::Fixed:
        case FieldKind::FixedFmt:
            return QMetaType::Double;
        case FieldKind::String:
        case FieldKind::WideString:
        case FieldKind::Memo:
        case FieldKind::WideMemo:
            return QMetaType::QString;
        case FieldKind::Blob:
            return QMetaType::QByteArray;
        case FieldKind::Boolean:
            return QMetaType::Bool;
        case FieldKind::Date:
            return QMetaType::QDate;
        case FieldKind::Time:
            return QMetaType::QTime;
        case FieldKind::DateTime:
        case FieldKind::SqlTimeStamp:
            return QMetaType::QDateTime;
        }
        return QMetaType::UnknownType;
    }

    template <typename T> int threeWay(const T &a, const T &b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    // Order of two values of one field: null first, then by value.
    int compareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        switch (a.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            return threeWay(a.toLongLong(), b.toLongLong());
        case QMetaType::ULongLong:
            return threeWay(a.toULongLong(), b.toULongLong());
        case QMetaType::Double:
            return threeWay(a.toDouble(), b.toDouble());
        case QMetaType::QString:
            return QString::compare(a.toString(), b.toString(), cs);
        case QMetaType::QByteArray:
            return threeWay(a.toByteArray(), b.toByteArray());
        case QMetaType::QDate:
            return threeWay(a.toDate(), b.toDate());
        case QMetaType::QTime:
            return threeWay(a.toTime(), b.toTime());
        case QMetaType::QDateTime:
            return threeWay(a.toDateTime(), b.toDateTime());
        default:
            return threeWay(a.toString(), b.toString());
        }
    }

} // namespace

QVariant RecordRef::value(const QString &name) const
{
    const int index = indexOfField(m_fields, name);
    if (index < 0)
        throw DataError(QStringLiteral("Field '%1' not found").arg(name));
    return m_values.at(index);
}

ClientDataset::ClientDataset(QObject *parent)
    : QObject(parent)
{
}

ClientDataset::~ClientDataset() = default;

// ---- opening and packets ---------------------------------------------------

void ClientDataset::open(const DataPacket &packet)
{
    if (!packet.rows.isEmpty() && packet.rows.columnCount() != packet.fields.size())
        throw DataError(QStringLiteral("The rows of the packet hold %1 values for %2 fields")
                            .arg(packet.rows.columnCount())
                            .arg(packet.fields.size()));

    emit aboutToReset();
    m_fields = packet.fields;
    m_fieldByName.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldByName.insert(m_fields[i].name.toLower(), i);
    m_params = packet.params;
    m_loaded = packet.rows;
    m_records.clear();
    m_buffer.clear();
    m_pendingRecord = -1;
    m_nextId = 1;
    m_indexNames.clear();
    m_indexFields.clear();
    m_filtered = false;
    try {
        loadChangeLog(packet);
    } catch (...) {
        m_fields.clear();
        m_fieldByName.clear();
        m_loaded.clear();
        m_records.clear();
        m_view.clear();
        m_current = -1;
        m_bof = m_eof = true;
        m_state = State::Inactive;
        emit reset();
        emit stateChanged(m_state);
        throw;
    }
    m_state = State::Browse;
    rebuildView(0);
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit reset();
    emit stateChanged(m_state);
    emit currentChanged(m_current);
}

// Gives each packet row its meaning: a record is a chain of row versions (a
// modified row supersedes the original before it); the chain's first version
// holds the loaded values, its last the current ones.
void ClientDataset::loadChangeLog(const DataPacket &packet)
{
    coerceLoadedRows();
    const int rowCount = int(packet.rows.size());
    if (packet.changeLog.isEmpty() && packet.rowStates.isEmpty()) {
        m_records.resize(rowCount);
        for (int r = 0; r < rowCount; ++r) {
            Record &record = m_records[r];
            record.id = m_nextId++;
            record.current.loadedRow = r;
            record.original.loadedRow = r;
        }
        return;
    }
    std::vector<int> previous(rowCount, -1);
    std::vector<int> next(rowCount, -1);
    std::vector<int> kind(rowCount, 0);
    for (int r = 0; r < rowCount; ++r)
        kind[r] = packet.rowState(r);
    const auto link = [&](int row, int superseded) {
        if (row == superseded || next[superseded] >= 0 || previous[row] >= 0)
            throw DataError(QStringLiteral("The change log of the packet links row %1 twice").arg(row + 1));
        previous[row] = superseded;
        next[superseded] = row;
    };
    if (!packet.changeLog.isEmpty()) {
        for (const ChangeLogEntry &e : packet.changeLog) {
            if (e.row < 1 || e.row > rowCount || e.superseded < 0 || e.superseded > rowCount)
                throw DataError(QStringLiteral("The change log of the packet names row %1 of %2")
                                    .arg(e.row)
                                    .arg(rowCount));
            kind[e.row - 1] = e.kind;
            if (e.superseded > 0)
                link(e.row - 1, e.superseded - 1);
        }
    } else {
        for (int r = 1; r < rowCount; ++r) {
            if ((kind[r] & RowState::Modified) && kind[r - 1] == RowState::Original)
                link(r, r - 1);
        }
    }

    struct Chain {
        int root;
        int head;
    };
    std::vector<Chain> chains; // a record stands where its first version stood
    for (int head = 0; head < rowCount; ++head) {
        if (next[head] >= 0)
            continue;
        int root = head;
        for (int steps = 0; previous[root] >= 0; ++steps) {
            if (steps > rowCount)
                throw DataError(QStringLiteral("The change log of the packet runs in a circle"));
            root = previous[root];
        }
        if (root == head && (kind[head] & RowState::Modified))
            throw DataError(
                QStringLiteral("Row %1 of the packet is modified but has no original row").arg(head + 1));
        if ((kind[root] & RowState::Inserted) && (kind[head] & RowState::Deleted))
            continue;
        chains.push_back({ root, head });
    }
    std::sort(chains.begin(), chains.end(), [](const Chain &a, const Chain &b) { return a.root < b.root; });
    m_records.reserve(chains.size());
    for (const Chain &chain : chains) {
        Record record;
        record.id = m_nextId++;
        record.inserted = kind[chain.root] & RowState::Inserted;
        record.deleted = kind[chain.head] & RowState::Deleted;
        record.current.loadedRow = record.deleted ? chain.root : chain.head;
        if (!record.inserted)
            record.original.loadedRow = chain.root;
        record.modified = differsFromOriginal(record);
        m_records.push_back(std::move(record));
    }
}

// The loaded values as the fields hold them; a column already of its field's type is left
// as it is, without making its values.
void ClientDataset::coerceLoadedRows()
{
    for (int f = 0; f < m_fields.size(); ++f) {
        const int type = canonicalTypeId(m_fields[f].kind);
        if (m_loaded.columnHoldsOnly(f, type))
            continue;
        for (qsizetype r = 0; r < m_loaded.size(); ++r) {
            if (m_loaded.isNull(r, f))
                continue;
            const QVariant value = m_loaded.value(r, f);
            if (value.metaType().id() != type)
                m_loaded.setValue(r, f, m_fields[f].coerce(value));
        }
    }
}

void ClientDataset::close()
{
    emit aboutToReset();
    m_fields.clear();
    m_fieldByName.clear();
    m_loaded.clear();
    m_records.clear();
    m_view.clear();
    m_buffer.clear();
    m_pendingRecord = -1;
    m_current = -1;
    m_bof = m_eof = true;
    m_indexNames.clear();
    m_indexFields.clear();
    m_filtered = false;
    m_params.clear();
    m_state = State::Inactive;
    emit reset();
    emit stateChanged(m_state);
}

DataPacket ClientDataset::toPacket(PacketContent content) const
{
    DataPacket packet;
    packet.fields = m_fields;
    packet.params = m_params;
    packet.rows.reserve(qsizetype(m_records.size()));
    const auto append = [&](const Values &values) {
        if (values.loadedRow >= 0)
            packet.rows.append(m_loaded, values.loadedRow);
        else
            packet.rows.append(values.own);
    };
    bool anyChange = false;
    for (int i = 0; i < int(m_records.size()); ++i) {
        const Record &record = m_records[i];
        if (i == m_pendingRecord)
            continue;
        if (content == PacketContent::CurrentRows) {
            if (!record.deleted)
                append(record.current);
            continue;
        }
        const int rowNumber = int(packet.rows.size()) + 1;
        if (record.inserted) {
            append(record.current);
            packet.rowStates.append(RowState::Inserted);
            packet.changeLog.append({ rowNumber, 0, RowState::Inserted });
        } else if (record.deleted) {
            append(record.original);
            packet.rowStates.append(RowState::Deleted);
            packet.changeLog.append({ rowNumber, 0, RowState::Deleted });
        } else if (record.modified) {
            append(record.original);
            packet.rowStates.append(RowState::Original);
            append(record.current);
            packet.rowStates.append(RowState::Modified);
            packet.changeLog.append({ rowNumber + 1, rowNumber, RowState::Modified });
        } else {
            append(record.current);
            packet.rowStates.append(RowState::Unchanged);
            continue;
        }
        anyChange = true;
    }
    if (!anyChange)
        packet.rowStates.clear();
    return packet;
}

// ---- fields and values -----------------------------------------------------

int ClientDataset::fieldIndex(const QString &name) const
{
    return m_fieldByName.value(name.toLower(), -1);
}

int ClientDataset::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DataError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

const FieldDef &ClientDataset::fieldByName(const QString &name) const
{
    return m_fields.at(requireField(name));
}

void ClientDataset::requireActive() const
{
    if (m_state == State::Inactive)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void ClientDataset::requireEditing() const
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(QStringLiteral("Dataset not in edit or insert mode"));
}

ClientDataset::Record &ClientDataset::currentRecord()
{
    return m_records[m_view.at(m_current)];
}

const ClientDataset::Record &ClientDataset::currentRecord() const
{
    return m_records[m_view.at(m_current)];
}

QVariant ClientDataset::value(const QString &name) const
{
    requireActive();
    return value(requireField(name));
}

QVariant ClientDataset::value(int field) const
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.at(field);
    if (m_current < 0)
        return {};
    return valueOf(currentRecord().current, field);
}

QVariant ClientDataset::oldValue(const QString &name) const
{
    requireActive();
    const int field = requireField(name);
    if (m_current < 0 || currentRecord().inserted)
        return {};
    return valueOf(currentRecord().original, field);
}

QVariant ClientDataset::valueAt(int row, int field) const
{
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_buffer.at(field);
    return valueOf(m_records[m_view.at(row)].current, field);
}

RowId ClientDataset::rowIdAt(int row) const
{
    return m_records[m_view.at(row)].id;
}

RowId ClientDataset::currentRowId() const
{
    return m_current < 0 ? 0 : currentRecord().id;
}

int ClientDataset::rowOf(RowId id) const
{
    for (int row = 0; row < int(m_view.size()); ++row) {
        if (m_records[m_view[row]].id == id)
            return row;
    }
    return -1;
}

void ClientDataset::setValue(const QString &name, const QVariant &value)
{
    requireEditing();
    setValue(requireField(name), value);
}

void ClientDataset::setValue(int field, const QVariant &value)
{
    requireEditing();
    const FieldDef &def = m_fields.at(field);
    if (def.readOnly)
        throw DataError(QStringLiteral("Field '%1' cannot be modified").arg(def.name));
    m_buffer[field] = def.coerce(value);
    m_bufferModified = true;
    emit rowChanged(m_current);
}

// ---- navigation ------------------------------------------------------------

void ClientDataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(m_current);
}

void ClientDataset::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(m_state);
}

void ClientDataset::endEditing()
{
    requireActive();
    if (m_state == State::Insert && !m_bufferModified)
        cancel();
    else if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void ClientDataset::first()
{
    endEditing();
    setCurrent(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataset::last()
{
    endEditing();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void ClientDataset::next()
{
    endEditing();
    if (m_current + 1 >= int(m_view.size())) {
        m_eof = true;
    } else {
        setCurrent(m_current + 1);
        m_eof = false;
    }
    m_bof = m_view.empty();
}

void ClientDataset::prior()
{
    endEditing();
    if (m_current <= 0) {
        m_bof = true;
    } else {
        setCurrent(m_current - 1);
        m_bof = false;
    }
    m_eof = m_view.empty();
}

void ClientDataset::setRecNo(int recNo)
{
    endEditing();
    if (recNo < 1 || recNo > int(m_view.size()))
        throw DataError(
            QStringLiteral("Record %1 does not exist (the dataset holds %2)").arg(recNo).arg(m_view.size()));
    setCurrent(recNo - 1);
    m_bof = m_eof = false;
}

void ClientDataset::moveToRecord(RowId id)
{
    endEditing();
    const int row = rowOf(id);
    if (row < 0)
        throw DataError(QStringLiteral("The record is no longer in the dataset"));
    setCurrent(row);
    m_bof = m_eof = false;
}

// ---- editing ---------------------------------------------------------------

void ClientDataset::append()
{
    endEditing();
    beginNew(int(m_view.size()));
}

void ClientDataset::insert()
{
    endEditing();
    beginNew(std::max(m_current, 0));
}

void ClientDataset::beginNew(int viewPosition)
{
    // Physically the new record goes before the record it is shown before.
    const int physical = viewPosition < int(m_view.size()) ? m_view[viewPosition] : int(m_records.size());
    Record record;
    record.id = m_nextId++;
    record.inserted = true;
    record.current.own = Row(m_fields.size());
    emit aboutToInsertRow(viewPosition);
    m_records.insert(m_records.begin() + physical, std::move(record));
    for (int &index : m_view) {
        if (index >= physical)
            ++index;
    }
    m_view.insert(m_view.begin() + viewPosition, physical);
    m_pendingRecord = physical;
    m_buffer = Row(m_fields.size());
    m_bufferModified = false;
    m_current = viewPosition;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit rowInserted(viewPosition);
    emit currentChanged(m_current);
}

void ClientDataset::edit()
{
    endEditing();
    if (m_current < 0)
        throw DataError(QStringLiteral("Cannot edit: the dataset has no record"));
    m_buffer = rowValues(currentRecord().current);
    m_bufferModified = false;
    setState(State::Edit);
}

void ClientDataset::post()
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_inPost)
        throw DataError(QStringLiteral("A before-post step cannot post the record it is posting"));
    const bool isNew = m_state == State::Insert;
    if (m_beforePost) {
        m_inPost = true;
        try {
            m_beforePost(*this, isNew);
        } catch (...) {
            m_inPost = false;
            throw;
        }
        m_inPost = false;
        if (m_state != State::Edit && m_state != State::Insert)
            return; // the hook cancelled or deleted the record
    }
    Record &record = currentRecord();
    record.current = { -1, std::move(m_buffer) };
    m_buffer.clear();
    record.modified = differsFromOriginal(record);
    m_pendingRecord = -1;
    const RowId id = record.id;
    setState(State::Browse);
    if (m_filtered || !m_indexFields.isEmpty())
        resetView(id);
    else
        emit rowChanged(m_current);
}

void ClientDataset::cancel()
{
    requireActive();
    if (m_state == State::Edit) {
        m_buffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int row = m_current;
        const int physical = m_view[row];
        m_buffer.clear();
        m_pendingRecord = -1;
        setState(State::Browse);
        emit aboutToRemoveRow(row);
        m_view.erase(m_view.begin() + row);
        m_records.erase(m_records.begin() + physical);
        for (int &index : m_view) {
            if (index > physical)
                --index;
        }
        emit rowRemoved(row);
        m_current = std::min(row, int(m_view.size()) - 1);
        m_eof = m_bof = m_view.empty();
        emit currentChanged(m_current);
    }
}

void ClientDataset::deleteRecord()
{
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) {
        m_buffer.clear();
        setState(State::Browse);
    }
    if (m_current < 0)
        throw DataError(QStringLiteral("Cannot delete: the dataset has no record"));
    const int row = m_current;
    const int physical = m_view[row];
    emit aboutToRemoveRow(row);
    m_view.erase(m_view.begin() + row);
    if (m_records[physical].inserted) {
        m_records.erase(m_records.begin() + physical);
        for (int &index : m_view) {
            if (index > physical)
                --index;
        }
    } else {
        Record &record = m_records[physical];
        record.deleted = true;
        record.current = record.original;
        record.modified = false;
    }
    emit rowRemoved(row);
    m_current = std::min(row, int(m_view.size()) - 1);
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    emit currentChanged(m_current);
}

// ---- change log ------------------------------------------------------------

bool ClientDataset::differsFromOriginal(const Record &record) const
{
    if (record.inserted || record.deleted)
        return false;
    if (record.current.loadedRow >= 0 && record.current.loadedRow == record.original.loadedRow)
        return false;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!sameValue(valueOf(record.current, f), valueOf(record.original, f)))
            return true;
    }
    return false;
}

int ClientDataset::changeCount() const
{
    int count = 0;
    for (int i = 0; i < int(m_records.size()); ++i) {
        const Record &record = m_records[i];
        if (i != m_pendingRecord && (record.inserted || record.deleted || record.modified))
            ++count;
    }
    return count;
}

Delta ClientDataset::delta() const
{
    Delta delta;
    delta.fields = m_fields;
    for (int i = 0; i < int(m_records.size()); ++i) {
        const Record &record = m_records[i];
        if (i == m_pendingRecord)
            continue;
        Change change;
        change.rowId = record.id;
        if (record.inserted) {
            change.kind = ChangeKind::Insert;
            change.newValues = rowValues(record.current);
        } else if (record.deleted) {
            change.kind = ChangeKind::Delete;
            change.oldValues = rowValues(record.original);
        } else if (record.modified) {
            change.kind = ChangeKind::Modify;
            change.oldValues = rowValues(record.original);
            change.newValues = rowValues(record.current);
            change.changed.resize(m_fields.size());
            for (int f = 0; f < m_fields.size(); ++f)
                change.changed.setBit(f, !sameValue(change.oldValues[f], change.newValues[f]));
        } else {
            continue;
        }
        delta.changes.append(std::move(change));
    }
    return delta;
}

void ClientDataset::mergeChangeLog()
{
    QList<RowId> all;
    for (const Record &record : m_records)
        all.append(record.id);
    mergeChangeLog(all);
}

void ClientDataset::mergeChangeLog(const QList<RowId> &rows)
{
    endEditing();
    const QSet<RowId> merge(rows.cbegin(), rows.cend());
    const RowId keep = currentRowId();
    emit aboutToReset();
    std::erase_if(m_records, [&](const Record &r) { return r.deleted && merge.contains(r.id); });
    for (Record &record : m_records) {
        if (!merge.contains(record.id))
            continue;
        record.original = record.current;
        record.inserted = false;
        record.modified = false;
    }
    rebuildView(keep);
    emit reset();
    emit currentChanged(m_current);
}

void ClientDataset::cancelUpdates()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    const RowId keep = currentRowId();
    emit aboutToReset();
    std::erase_if(m_records, [](const Record &r) { return r.inserted; });
    for (Record &record : m_records) {
        record.current = record.original;
        record.deleted = false;
        record.modified = false;
    }
    rebuildView(keep);
    emit reset();
    emit currentChanged(m_current);
}

// ---- view: filter and index ------------------------------------------------

bool ClientDataset::isVisible(int physical) const
{
    const Record &record = m_records[physical];
    if (record.deleted)
        return false;
    if (physical == m_pendingRecord || !m_filtered || !m_filter)
        return true;
    const Row values = rowValues(record.current);
    return m_filter(RecordRef(m_fields, values));
}

void ClientDataset::rebuildView(RowId keepCurrent)
{
    m_view.clear();
    m_view.reserve(m_records.size());
    for (int i = 0; i < int(m_records.size()); ++i) {
        if (isVisible(i))
            m_view.push_back(i);
    }
    if (!m_indexFields.isEmpty()) {
        // Each record's index values are made once, not at every comparison.
        const size_t width = size_t(m_indexFields.size());
        std::vector<QVariant> keys(m_records.size() * width);
        for (int physical : m_view) {
            for (size_t i = 0; i < width; ++i)
                keys[size_t(physical) * width + i]
                    = valueOf(m_records[physical].current, m_indexFields[int(i)]);
        }
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (size_t i = 0; i < width; ++i) {
                const int c = compareValues(keys[size_t(a) * width + i], keys[size_t(b) * width + i]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    const int previous = m_current;
    m_current = -1;
    for (int row = 0; row < int(m_view.size()) && keepCurrent != 0; ++row) {
        if (m_records[m_view[row]].id == keepCurrent)
            m_current = row;
    }
    if (m_current < 0 && !m_view.empty())
        m_current = std::clamp(previous, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
}

void ClientDataset::resetView(RowId keepCurrent)
{
    emit aboutToReset();
    rebuildView(keepCurrent);
    emit reset();
    emit currentChanged(m_current);
}

QList<int> ClientDataset::fieldList(const QString &names) const
{
    QList<int> fields;
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts))
        fields.append(requireField(name.trimmed()));
    return fields;
}

void ClientDataset::setIndexFieldNames(const QString &names)
{
    requireActive();
    const QList<int> fields = fieldList(names);
    endEditing();
    m_indexFields = fields;
    m_indexNames.clear();
    for (int field : fields)
        m_indexNames.append(m_fields[field].name);
    resetView(currentRowId());
}

bool ClientDataset::findKey(const QVariantList &values)
{
    endEditing();
    if (m_indexFields.isEmpty())
        throw DataError(QStringLiteral("FindKey needs index field names"));
    if (values.isEmpty() || values.size() > m_indexFields.size())
        throw DataError(QStringLiteral("FindKey takes 1 to %1 values").arg(m_indexFields.size()));
    Row key;
    for (int i = 0; i < values.size(); ++i)
        key.append(m_fields[m_indexFields[i]].coerce(values[i]));
    const auto compareToKey = [&](int physical) {
        for (int i = 0; i < key.size(); ++i) {
            const int c = compareValues(valueOf(m_records[physical].current, m_indexFields[i]), key[i]);
            if (c != 0)
                return c;
        }
        return 0;
    };
    const auto it = std::partition_point(
        m_view.begin(), m_view.end(), [&](int physical) { return compareToKey(physical) < 0; });
    if (it == m_view.end() || compareToKey(*it) != 0)
        return false;
    setCurrent(int(it - m_view.begin()));
    m_bof = m_eof = false;
    return true;
}

bool ClientDataset::locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    endEditing();
    const QList<int> fields = fieldList(fieldNames);
    if (fields.size() != values.size())
        throw DataError(
            QStringLiteral("Locate got %1 values for %2 fields").arg(values.size()).arg(fields.size()));
    Row key;
    for (int i = 0; i < fields.size(); ++i)
        key.append(m_fields[fields[i]].coerce(values[i]));
    const Qt::CaseSensitivity cs
        = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const auto matches = [&](const Values &values) {
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = valueOf(values, fields[i]);
            if (key[i].isNull() || v.isNull()) {
                if (key[i].isNull() != v.isNull())
                    return false;
            } else if (isTextKind(m_fields[fields[i]].kind)) {
                const QString text = v.toString();
                const QString wanted = key[i].toString();
                if (partial ? !text.startsWith(wanted, cs) : text.compare(wanted, cs) != 0)
                    return false;
            } else if (compareValues(v, key[i]) != 0) {
                return false;
            }
        }
        return true;
    };
    for (int row = 0; row < int(m_view.size()); ++row) {
        if (matches(m_records[m_view[row]].current)) {
            setCurrent(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void ClientDataset::setFilter(FilterPredicate predicate)
{
    m_filter = std::move(predicate);
    if (m_filtered && isActive()) {
        endEditing();
        resetView(currentRowId());
    }
}

void ClientDataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (isActive())
        endEditing();
    m_filtered = on;
    if (isActive())
        resetView(currentRowId());
}

} // namespace vintrak::platform::dataset
