#include "platform/forms/DataGrid.h"

#include "platform/datawidgets/DatasetGridView.h"
#include "platform/forms/DataSourceLink.h"

#include <QTableView>
#include <QVBoxLayout>

namespace vintrak::platform::forms {

using datawidgets::DatasetGridView;
using datawidgets::GridColumn;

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
    dataset::ClientDataset *data = m_source ? m_source->dataset() : nullptr;
    if (!data)
        return;
    QList<GridColumn> gridColumns;
    QList<int> widths;
    if (m_columns.isEmpty()) {
        m_shownFields = datasetFields();
        for (const QString &field : std::as_const(m_shownFields)) {
            gridColumns.append(GridColumn::text(field, field));
            widths.append(-1);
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
        }
    }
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
    connect(m_view->tableView(), &QTableView::doubleClicked, this, &DataGrid::doubleClicked);
    if (m_columns.isEmpty()) {
        connect(data, &dataset::ClientDataset::reset, m_view, [this] {
            if (datasetFields() != m_shownFields)
                QMetaObject::invokeMethod(this, &DataGrid::rebuild, Qt::QueuedConnection);
        });
    }
}

} // namespace vintrak::platform::forms
