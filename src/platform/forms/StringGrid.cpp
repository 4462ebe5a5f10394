#include "platform/forms/StringGrid.h"

#include <QHeaderView>

namespace vintrak::platform::forms {

namespace {

    // Asks before a cell becomes current. A click moves the current cell and then selects what
    // it clicked, so a refused cell is not selected either.
    class CellSelection final : public QItemSelectionModel {
    public:
        using QItemSelectionModel::QItemSelectionModel;

        void setCanSelect(StringGrid::CanSelect canSelect) { m_canSelect = std::move(canSelect); }

        void setCurrentIndex(const QModelIndex &index, SelectionFlags command) override
        {
            m_refused = QPersistentModelIndex();
            if (m_canSelect && index.isValid() && index != currentIndex()
                && !m_canSelect(index.column(), index.row())) {
                m_refused = index;
                return;
            }
            QItemSelectionModel::setCurrentIndex(index, command);
        }

        void select(const QModelIndex &index, SelectionFlags command) override
        {
            if (!m_refused.isValid() || index != m_refused)
                QItemSelectionModel::select(index, command);
        }

        void select(const QItemSelection &selection, SelectionFlags command) override
        {
            if (!m_refused.isValid() || !selection.contains(m_refused))
                QItemSelectionModel::select(selection, command);
        }

    private:
        StringGrid::CanSelect m_canSelect;
        QPersistentModelIndex m_refused;
    };

} // namespace

StringGrid::StringGrid(QWidget *parent)
    : QTableWidget(5, 5, parent)
{
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    setEditable(false);
    styleCells();
    // The table's own signals followed the selection model it made, which this one replaces.
    QItemSelectionModel *made = selectionModel();
    auto *selection = new CellSelection(model(), this);
    setSelectionModel(selection);
    delete made;
    connect(selection, &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current, const QModelIndex &previous) {
            emit currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
        });
    connect(selection, &QItemSelectionModel::selectionChanged, this, &QTableWidget::itemSelectionChanged);
}

QString StringGrid::cell(int column, int row) const
{
    const QTableWidgetItem *found = item(row, column);
    return found ? found->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    itemAt(column, row)->setText(text);
}

QTableWidgetItem *StringGrid::itemAt(int column, int row)
{
    QTableWidgetItem *existing = item(row, column);
    if (existing)
        return existing;
    auto *made = new QTableWidgetItem;
    if (isFixed(column, row)) {
        made->setFlags(Qt::ItemIsEnabled);
        made->setBackground(palette().button());
    }
    setItem(row, column, made);
    return made;
}

void StringGrid::setFixedColumns(int count)
{
    m_fixedColumns = std::max(0, count);
    styleCells();
}

void StringGrid::setFixedRows(int count)
{
    m_fixedRows = std::max(0, count);
    styleCells();
}

void StringGrid::resizeGrid(int columns, int rows)
{
    setColumnCount(std::max(0, columns));
    setRowCount(std::max(0, rows));
    styleCells();
}

void StringGrid::setEditable(bool editable)
{
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setCanSelect(CanSelect canSelect)
{
    static_cast<CellSelection *>(selectionModel())->setCanSelect(std::move(canSelect));
}

void StringGrid::commitData(QWidget *editor)
{
    QTableWidget::commitData(editor);
    const QModelIndex edited = currentIndex();
    if (edited.isValid())
        emit cellEdited(edited.column(), edited.row(), cell(edited.column(), edited.row()));
}

void StringGrid::styleCells()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            QTableWidgetItem *cellItem = item(row, column);
            if (isFixed(column, row)) {
                cellItem = itemAt(column, row);
                cellItem->setFlags(Qt::ItemIsEnabled);
                cellItem->setBackground(palette().button());
            } else if (cellItem) {
                cellItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
                cellItem->setBackground(QBrush());
            }
        }
    }
}

} // namespace vintrak::platform::forms
