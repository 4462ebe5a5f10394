#include "platform/forms/StringGrid.h"

#include <QHeaderView>

namespace vintrak::platform::forms {

StringGrid::StringGrid(QWidget *parent)
    : QTableWidget(5, 5, parent)
{
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    setEditable(false);
    styleCells();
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
