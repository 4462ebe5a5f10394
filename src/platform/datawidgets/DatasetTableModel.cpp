/*
 * Shows the visible records of a ClientDataset to Qt views, one row per record and one model
 * column per GridColumn. bindFields ties each column to a field index, at construction and after
 * every dataset reset. The dataset's before and after signals become Qt's begin and end calls for
 * reset, insert and remove, so views stay in step with the dataset. data picks what to return from
 * the column kind and the role. setData turns edits and ticks into dataset writes, moving the
 * cursor and opening an edit as needed, and reports a refused value through errorOccurred.
 */
#include "platform/datawidgets/DatasetTableModel.h"

#include "platform/dataset/Errors.h"
#include "platform/datawidgets/DateDisplay.h"
#include "platform/datawidgets/StoredColour.h"

#include <QDate>
#include <QDateTime>
#include <QPixmap>
#include <QTime>

namespace vintrak::platform::datawidgets {

// Shared text form of a cell value; a null value gives an empty string.
QString displayTextOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A bare date is shown at midnight, in Date form.
        return displayText(QDateTime(value.toDate(), QTime(0, 0)), DateDisplay::Date);
    case QMetaType::QTime:
        // A bare time is put on a fixed day only to make a QDateTime; only its time part is shown.
        return displayText(QDateTime(QDate(1899, 12, 30), value.toTime()), DateDisplay::Time);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly 00:00 shows only its date; one at 14:30 shows the date and the
        // minutes.
        return displayText(dt, dt.time() == QTime(0, 0) ? DateDisplay::Date : DateDisplay::DateTimeMinutes);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // As a float field shows itself: 15 significant digits, so 0.1 + 0.2 reads 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        // Booleans read True or False, without translation.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

DatasetTableModel::DatasetTableModel(ClientDataset &dataset, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(std::move(columns))
{
    bindFields();
    // Views must see beginResetModel before the dataset changes and endResetModel after it; fields
    // are bound again in between, because a reset may bring a new field list.
    connect(&m_dataset, &ClientDataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&m_dataset, &ClientDataset::reset, this, [this] {
        bindFields();
        endResetModel();
    });
    // The dataset announces one row at a time, so each begin and end pair covers a single row.
    connect(&m_dataset, &ClientDataset::aboutToInsertRow, this,
        [this](int row) { beginInsertRows({}, row, row); });
    connect(&m_dataset, &ClientDataset::rowInserted, this, [this] { endInsertRows(); });
    connect(&m_dataset, &ClientDataset::aboutToRemoveRow, this,
        [this](int row) { beginRemoveRows({}, row, row); });
    connect(&m_dataset, &ClientDataset::rowRemoved, this, [this] { endRemoveRows(); });
    // A changed record refreshes every column of its row.
    connect(&m_dataset, &ClientDataset::rowChanged, this,
        [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

DatasetTableModel::~DatasetTableModel() = default;

void DatasetTableModel::bindFields()
{
    // m_bound is sized only on the first call, so lookup lists are made and connected once; later
    // calls after a reset only refresh field indices. An inactive dataset leaves every index at
    // -1.
    const bool firstTime = m_bound.empty();
    if (firstTime)
        m_bound.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn &col = m_columns.at(c);
        m_bound[c].fieldIndex
            = col.field.isEmpty() || !m_dataset.isActive() ? -1 : m_dataset.fieldIndex(col.field);
        if (firstTime && col.kind == GridColumn::Kind::Lookup) {
            m_bound[c].lookup = std::make_unique<LookupList>(col.lookupSource);
            // The column index is captured by value; a change in a lookup list repaints that
            // column over all rows, and nothing on an empty model, where rowCount() - 1 would be
            // -1.
            connect(m_bound[c].lookup.get(), &LookupList::changed, this, [this, c] {
                if (rowCount() > 0)
                    emit dataChanged(index(0, c), index(rowCount() - 1, c));
            });
        }
    }
}

int DatasetTableModel::columnOfField(const QString &field) const
{
    // Case-insensitive, and the first matching column wins: "Name" finds a column bound to "NAME".
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

const LookupList *DatasetTableModel::lookupList(int column) const
{
    // The column must be in range; kinds other than Lookup have no list and give null.
    return m_bound.at(column).lookup.get();
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    // An inactive dataset reads as zero rows, and a valid parent has no children.
    return parent.isValid() || !m_dataset.isActive() ? 0 : m_dataset.recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::fieldValue(int row, int column) const
{
    const int field = m_bound.at(column).fieldIndex;
    // A column with no bound field reads as null.
    return field < 0 ? QVariant() : m_dataset.valueAt(row, field);
}

QVariant DatasetTableModel::ruleColour(const std::function<QColor(const RecordRef &)> &rule, int row) const
{
    if (!rule)
        return {};
    // Copies every field of the row so the rule can look at any field, not just the column's own;
    // this runs each time a cell with a rule is asked for a colour.
    dataset::Row values;
    for (int f = 0; f < m_dataset.fieldCount(); ++f)
        values.append(m_dataset.valueAt(row, f));
    const QColor colour = rule(RecordRef(m_dataset.fields(), values));
    // An invalid colour from the rule means the view's default.
    return colour.isValid() ? QVariant(colour) : QVariant();
}

Qt::CheckState DatasetTableModel::checkState(const GridColumn &c, const QVariant &value) const
{
    // Values are compared in string form, so a checked value "1" matches a stored integer 1.
    // Checked is tested before either grey case, and a null value is never Checked.
    if (!value.isNull() && value.toString() == c.checkedValue.toString())
        return Qt::Checked;
    // The grey value matches only when nullness agrees as well, so a null grey value matches only
    // null cells.
    if (c.greyValue && value.isNull() == c.greyValue->isNull() && value.toString() == c.greyValue->toString())
        return Qt::PartiallyChecked;
    // With greyOtherValues set, any non-empty value that is neither the checked nor the unchecked
    // value reads grey: with "Y" and "N", a stored "?" is grey and an empty value is unchecked.
    if (c.greyOtherValues && !value.toString().isEmpty() && value.toString() != c.uncheckedValue.toString())
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

QString DatasetTableModel::displayText(int row, int column) const
{
    const GridColumn &c = m_columns.at(column);
    switch (c.kind) {
    case GridColumn::Kind::RowNumber:
        // Row numbers come from the model row and are 1-based; nothing is stored.
        return QString::number(row + 1);
    case GridColumn::Kind::Lookup:
        return m_bound.at(column).lookup->displayFor(fieldValue(row, column));
    case GridColumn::Kind::Check:
    case GridColumn::Kind::Picture:
    case GridColumn::Kind::Colour:
        // These kinds show through the check state, decoration or background roles, so they return
        // no text.
        return {};
    case GridColumn::Kind::Text:
        break;
    }
    return displayTextOf(fieldValue(row, column));
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past the current record count read as empty.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        // A row-number column's edit value is its number, not a field value.
        return c.kind == GridColumn::Kind::RowNumber ? QVariant(index.row() + 1)
                                                     : fieldValue(index.row(), index.column());
    case Qt::CheckStateRole:
        if (c.kind == GridColumn::Kind::Check)
            return checkState(c, fieldValue(index.row(), index.column()));
        return {};
    case Qt::DecorationRole:
        if (c.kind == GridColumn::Kind::Picture) {
            QPixmap picture;
            // The field's bytes are decoded as an image; a null or undecodable value gives no
            // decoration.
            picture.loadFromData(fieldValue(index.row(), index.column()).toByteArray());
            return picture.isNull() ? QVariant() : QVariant(picture);
        }
        return {};
    case Qt::BackgroundRole:
        if (c.kind == GridColumn::Kind::Colour) {
            const QVariant stored = fieldValue(index.row(), index.column());
            // A colour column's own stored value sets the background, so its background rule is
            // not consulted; a null value keeps the default.
            return stored.isNull() ? QVariant() : QVariant(colourOfStoredValue(stored.toUInt()));
        }
        return ruleColour(c.background, index.row());
    case Qt::ForegroundRole:
        return ruleColour(c.foreground, index.row());
    default:
        return {};
    }
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const GridColumn &c = m_columns.at(index.column());
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    // A column that is not focusable cannot be selected.
    if (c.isFocusable)
        f |= Qt::ItemIsSelectable;
    // Read-only columns and columns with no bound field get neither flag. Check columns are ticked
    // rather than edited, and a Lookup column is editable only when it has a drop-down.
    if (!c.isReadOnly && m_bound.at(index.column()).fieldIndex >= 0) {
        if (c.kind == GridColumn::Kind::Check)
            f |= Qt::ItemIsUserCheckable;
        else if (c.kind != GridColumn::Kind::Lookup || c.hasDropDown)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns.at(section).caption : QVariant();
    // Vertical headers and out-of-range sections have no text.
    return {};
}

void DatasetTableModel::writeValue(int row, int column, const QVariant &value)
{
    // recNo is 1-based, so model row 2 is record 3; the move goes by the row's id.
    if (m_dataset.recNo() != row + 1)
        m_dataset.moveToRecord(m_dataset.rowIdAt(row));
    // Only Browse opens an edit; a record already in Edit or Insert is written into directly.
    if (m_dataset.state() == ClientDataset::State::Browse)
        m_dataset.edit();
    m_dataset.setValue(m_bound.at(column).fieldIndex, value);
}

bool DatasetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Whatever flags() leaves neither editable nor checkable is refused, so read-only and unbound
    // columns are never written.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn &c = m_columns.at(index.column());
    QVariant stored = value;
    if (c.kind == GridColumn::Kind::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        // Checked stores checkedValue; any other state, PartiallyChecked included, stores
        // uncheckedValue.
        stored = value.toInt() == Qt::Checked ? c.checkedValue : c.uncheckedValue;
    } else if (role != Qt::EditRole) {
        return false;
    }
    try {
        writeValue(index.row(), index.column(), stored);
    } catch (const dataset::DataError &e) {
        // Only a DataError is caught here; its message goes out through errorOccurred and setData
        // returns false.
        emit errorOccurred(e.message());
        return false;
    }
    return true;
}

} // namespace vintrak::platform::datawidgets
