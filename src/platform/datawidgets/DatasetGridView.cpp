/*
 * Puts a dataset's table model in a table view, with a footer of summary labels and a navigator
 * under it, and keeps the view's current row and the dataset's current record in step in both
 * directions. A row chosen in the view moves the dataset; the dataset's currentChanged moves the
 * view back under m_following, so that echo is dropped. Footer sums and counts are recomputed
 * whenever the model resets, gains or loses rows, or changes data. After setFillColumn, one column
 * takes whatever width the others leave, and widths the user drags are kept. A key filter on the
 * view handles Space to tick, Down at the end to append, and Insert to insert.
 */
#include "platform/datawidgets/DatasetGridView.h"

#include "platform/datawidgets/DatasetItemDelegate.h"
#include "platform/datawidgets/ErrorGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace vintrak::platform::datawidgets {

namespace {

    // The table of a grid. Tab walks the cells the user types into and leaves the grid after
    // the last of them, at once when it has none, as the grids of the ward's Windows programs
    // do; Shift+Tab walks back the same way. Tick boxes are no stops: the arrows reach them and
    // Space ticks them, so a grid of tick boxes is left by one Tab.
    class GridTableView : public QTableView {
    public:
        using QTableView::QTableView;

    protected:
        // Tab moves to the next changeable cell. When there is none, QAbstractScrollArea's version
        // skips the view's own cell walk, so the focus leaves the grid.
        bool focusNextPrevChild(bool next) override
        {
            const QModelIndex target = changeableNeighbour(next);
            if (!target.isValid())
                return QAbstractScrollArea::focusNextPrevChild(next);
            setCurrentIndex(target);
            return true;
        }

        // Tab and Shift+Tab inside the table arrive as MoveNext and MovePrevious. They follow the
        // same changeable-cell walk as focusNextPrevChild.
        QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
        {
            if (action == MoveNext || action == MovePrevious)
                return changeableNeighbour(action == MoveNext);
            return QTableView::moveCursor(action, modifiers);
        }

        // Tab in a cell's editor: on to the next changeable cell, or out of the grid after the last.
        void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
        {
            // When another changeable cell lies ahead, Qt's own handling with the hint opens its
            // editor. Otherwise the editor closes without a hint, and the focus moves past the
            // grid.
            const bool onward = hint == QAbstractItemDelegate::EditNextItem
                || hint == QAbstractItemDelegate::EditPreviousItem;
            const bool next = hint == QAbstractItemDelegate::EditNextItem;
            if (!onward || changeableNeighbour(next).isValid()) {
                QTableView::closeEditor(editor, hint);
                return;
            }
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            QAbstractScrollArea::focusNextPrevChild(next);
        }

    private:
        // The next cell to type into after the current one, row by row; the grid's model gives
        // each column one set of flags for all its rows.
        QModelIndex changeableNeighbour(bool next) const
        {
            // Only row 0's flags are read. An empty model therefore yields no columns, and the
            // result is invalid.
            const QAbstractItemModel *data = model();
            const int rows = data ? data->rowCount(rootIndex()) : 0;
            QList<int> columns;
            for (int column = 0; rows > 0 && column < data->columnCount(rootIndex()); ++column) {
                const Qt::ItemFlags flags = data->flags(data->index(0, column, rootIndex()));
                if (!isColumnHidden(column) && (flags & Qt::ItemIsEditable))
                    columns << column;
            }
            if (columns.isEmpty())
                return {};
            const QModelIndex current = currentIndex();
            const int step = next ? 1 : -1;
            // With no current cell, the walk starts before the first column of the first row, or
            // after the last column of the last row. E.g. editable columns 1 and 3: next from
            // (2,3) finds nothing after column 3 in row 2, resets the column to -1 for row 3 and
            // returns (3,1).
            int row = current.isValid() ? current.row() : (next ? 0 : rows - 1);
            int column = current.isValid() ? current.column() : (next ? -1 : data->columnCount(rootIndex()));
            for (; row >= 0 && row < rows; row += step, column = next ? -1 : data->columnCount(rootIndex())) {
                // A hidden row is skipped whole, so its cells are never stops.
                if (isRowHidden(row))
                    continue;
                for (int i = next ? 0 : int(columns.size()) - 1; i >= 0 && i < columns.size(); i += step) {
                    if (next ? columns.at(i) > column : columns.at(i) < column)
                        return data->index(row, columns.at(i), rootIndex());
                }
            }
            // Walking past the last row, or before the first, means there is no neighbour, and the
            // callers then let the focus leave the grid.
            return {};
        }
    };

} // namespace

DatasetGridView::DatasetGridView(ClientDataset &dataset, QList<GridColumn> columns, QWidget *parent)
    : QWidget(parent)
    , m_dataset(dataset)
    , m_model(new DatasetTableModel(dataset, std::move(columns), this))
    , m_view(new GridTableView(this))
    , m_navigator(new DatasetNavigator(dataset, this))
    , m_footer(new QWidget(this))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(new DatasetItemDelegate(*m_model, m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing over a cell open its editor with that key.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // The filter sees key presses before the table does, so Space, Down and Insert can be taken
    // from it.
    m_view->installEventFilter(this);

    auto *footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(2, 0, 2, 0);
    // The stretch stays last; summary labels are inserted before it, so they gather at the left.
    footerLayout->addStretch();
    // Hidden until addFooterSummary adds the first label.
    m_footer->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    layout->addWidget(m_navigator);

    connect(m_model, &DatasetTableModel::errorOccurred, this,
        [this](const QString &message) { showError(this, message); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            // The row is skipped when recNo already equals the view row plus one, or while
            // followDataset is moving the view.
            if (m_following || !current.isValid() || current.row() + 1 == m_dataset.recNo())
                return;
            // The row id is taken before the move, and runGuarded shows a refused move's message.
            const dataset::RowId target = m_dataset.rowIdAt(current.row());
            runGuarded(this, [&] { m_dataset.moveToRecord(target); });
        });
    connect(&m_dataset, &ClientDataset::currentChanged, this, &DatasetGridView::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetGridView::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DatasetGridView::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DatasetGridView::updateFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DatasetGridView::updateFooter);
}

void DatasetGridView::followInTabOrder(QWidget *previous)
{
    QList<QWidget *> stops;
    // The grid's focusable descendants are collected first, because setTabOrder rewires the very
    // chain this loop walks.
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            stops.append(w);
    }
    for (QWidget *stop : stops) {
        // Each stop is chained after the one before, starting from previous, keeping their own
        // order.
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

void DatasetGridView::setNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

void DatasetGridView::addFooterSummary(Summary kind, const QString &field, const QString &format)
{
    auto *label = new QLabel(m_footer);
    auto *layout = static_cast<QHBoxLayout *>(m_footer->layout());
    layout->insertWidget(layout->count() - 1, label);
    m_footerCells.append({ kind, field, format, label });
    m_footer->setVisible(true);
    updateFooter();
}

QString DatasetGridView::footerText(int summary) const
{
    // summary counts the labels in the order addFooterSummary added them, starting at 0.
    return m_footerCells.at(summary).label->text();
}

void DatasetGridView::updateFooter()
{
    for (FooterCell &cell : m_footerCells) {
        // An inactive dataset, or a negative field index, reads no rows, giving count 0 and sum
        // 0.00.
        const int field = m_dataset.isActive() ? m_dataset.fieldIndex(cell.field) : -1;
        double sum = 0;
        int count = 0;
        for (int row = 0; field >= 0 && row < m_dataset.recordCount(); ++row) {
            const QVariant v = m_dataset.valueAt(row, field);
            // Nulls are neither counted nor summed. E.g. values 2, null, 3.5 give count 2 and sum
            // "5.50".
            if (v.isNull())
                continue;
            ++count;
            sum += v.toDouble();
        }
        const QString value
            = cell.kind == Summary::Count ? QString::number(count) : QString::number(sum, 'f', 2);
        // The format's %1 receives the number, e.g. "Total: %1".
        cell.label->setText(cell.format.arg(value));
    }
}

void DatasetGridView::followDataset(int row)
{
    // The flag makes the currentRowChanged handler ignore this move, so it does not move the
    // dataset again.
    m_following = true;
    if (row < 0)
        m_view->selectionModel()->clearCurrentIndex();
    else if (m_view->currentIndex().row() != row)
        m_view->setCurrentIndex(m_model->index(row, qMax(0, m_view->currentIndex().column())));
    m_following = false;
}

void DatasetGridView::setFillColumn(int column)
{
    m_fillColumn = column;
    QHeaderView *header = m_view->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Only widths the user drags are remembered; resizes made by fitColumns run with m_fitting set
    // and are ignored.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (!m_fitting)
            m_draggedWidths[section] = width;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetGridView::fitColumns);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DatasetGridView::fitColumns);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DatasetGridView::fitColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DatasetGridView::fitColumns);
    m_view->viewport()->installEventFilter(this);
    fitColumns();
}

void DatasetGridView::fitColumns()
{
    if (m_fillColumn < 0)
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    // As wide as the caption and the texts in sight, or as the user dragged it.
    const auto ownWidth = [this](int column) {
        // A dragged width wins over the contents; otherwise the column is sized to its caption and
        // visible texts.
        if (const auto dragged = m_draggedWidths.constFind(column); dragged != m_draggedWidths.cend())
            return *dragged;
        m_view->resizeColumnToContents(column);
        return m_view->columnWidth(column);
    };
    int used = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (column == m_fillColumn || m_view->isColumnHidden(column))
            continue;
        const int width = ownWidth(column);
        m_view->setColumnWidth(column, width);
        used += width;
    }
    // E.g. a viewport of 600 with other columns of 120 and 180 leaves room 300. A fill column
    // whose contents need 150 gets 300; one needing 400 keeps 400 and the table scrolls.
    const int room = m_view->viewport()->width() - used;
    const int fill = ownWidth(m_fillColumn);
    // A fill column the user dragged keeps its dragged width, even if that leaves a gap.
    m_view->setColumnWidth(m_fillColumn, m_draggedWidths.contains(m_fillColumn) ? fill : qMax(fill, room));
}

bool DatasetGridView::tickCurrentRow()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return false;
    // m_spaceTicks names the tick column; Space flips its check state through the model.
    const QModelIndex tick = m_model->index(current.row(), m_spaceTicks);
    const bool ticked = tick.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_model->setData(tick, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

bool DatasetGridView::eventFilter(QObject *watched, QEvent *event)
{
    // Only setFillColumn installs the filter on the viewport, so this refit runs only for a grid
    // with a fill column.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (watched == m_view && event->type() == QEvent::KeyPress && m_spaceTicks >= 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space is left to the table when there is no current cell to tick.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && tickCurrentRow())
            return true;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress && m_appendAllowed && m_dataset.isActive()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Down on the last row, or in an empty dataset, appends a record. A record already being
        // inserted blocks another, so repeated Down adds only one.
        const bool atEnd = m_dataset.isEmpty() || m_view->currentIndex().row() == m_model->rowCount() - 1;
        const bool appending = m_dataset.state() == ClientDataset::State::Insert;
        if (key->key() == Qt::Key_Down && atEnd && !appending) {
            runGuarded(this, [&] { m_dataset.append(); });
            return true;
        }
        // Insert inserts a record at any row, whatever the current one is.
        if (key->key() == Qt::Key_Insert) {
            runGuarded(this, [&] { m_dataset.insert(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vintrak::platform::datawidgets
