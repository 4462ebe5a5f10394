#include "platform/forms/DataGrid.h"

#include "platform/datawidgets/DatasetGridView.h"
#include "platform/forms/ComponentState.h"
#include "platform/forms/DataSourceLink.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace vintrak::platform::forms {

using datawidgets::DatasetGridView;
using datawidgets::GridColumn;

DataGridColumn::DataGridColumn(const QString &fieldName, int index, QObject *parent)
    : QObject(parent)
    , m_fieldName(fieldName)
    , m_index(index)
{
    setProperty(kComponentRow, QStringLiteral("TColumn"));
}

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void DataGrid::setDataSource(DataSourceLink *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &DataSourceLink::datasetChanged, this, &DataGrid::rebuild);
    rebuild();
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    rebuild();
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    rebuild();
}

QStringList DataGrid::datasetFields() const
{
    QStringList names;
    if (m_source && m_source->dataset()) {
        for (const auto &field : m_source->dataset()->fields())
            names.append(field.name);
    }
    return names;
}

void DataGrid::rebuild()
{
    delete m_view;
    m_view = nullptr;
    for (DataGridColumn *column : m_shownColumns)
        column->deleteLater();
    m_shownColumns.clear();
    dataset::ClientDataset *data = m_source ? m_source->dataset() : nullptr;
    if (!data)
        return;
    QList<GridColumn> gridColumns;
    QList<int> widths;
    QStringList fields;
    if (m_columns.isEmpty()) {
        m_shownFields = datasetFields();
        for (const QString &field : std::as_const(m_shownFields)) {
            gridColumns.append(GridColumn::text(field, field));
            widths.append(-1);
            fields.append(field);
        }
    } else {
        for (const Column &c : std::as_const(m_columns)) {
            if (!c.visible)
                continue;
            GridColumn column = GridColumn::text(c.caption.isEmpty() ? c.field : c.caption, c.field);
            if (c.readOnly)
                column.readOnly();
            gridColumns.append(column);
            widths.append(c.width);
            fields.append(c.field);
        }
    }
    for (qsizetype i = 0; i < fields.size(); ++i)
        m_shownColumns.push_back(new DataGridColumn(fields[i], int(i), this));
    if (m_readOnly) {
        for (GridColumn &column : gridColumns)
            column.readOnly();
    }
    m_view = new DatasetGridView(*data, gridColumns, this);
    m_view->setNavigatorVisible(false);
    for (int i = 0; i < widths.size(); ++i) {
        if (widths[i] >= 0)
            m_view->tableView()->setColumnWidth(i, widths[i]);
    }
    layout()->addWidget(m_view);
    QTableView *table = m_view->tableView();
    connect(table, &QTableView::doubleClicked, this, &DataGrid::doubleClicked);
    auto columnAt = [this](int index) -> QObject * {
        return index >= 0 && size_t(index) < m_shownColumns.size() ? m_shownColumns[size_t(index)] : nullptr;
    };
    connect(table, &QTableView::clicked, this, [this, columnAt](const QModelIndex &index) {
        if (QObject *column = columnAt(index.column()))
            emit cellClicked(column);
    });
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, columnAt](int index) {
        if (QObject *column = columnAt(index))
            emit titleClicked(column);
    });
    connect(table->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
        [this](const QModelIndex &current, const QModelIndex &previous) {
            if (!previous.isValid() || !current.isValid())
                return;
            emit columnExited();
            emit columnEntered();
        });
    if (m_columns.isEmpty()) {
        connect(data, &dataset::ClientDataset::reset, m_view, [this] {
            if (datasetFields() != m_shownFields)
                QMetaObject::invokeMethod(this, &DataGrid::rebuild, Qt::QueuedConnection);
        });
    }
}

} // namespace vintrak::platform::forms
