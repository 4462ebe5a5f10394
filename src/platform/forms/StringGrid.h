#pragma once

#include <QTableWidget>

#include <functional>

namespace vintrak::platform::forms {

// A grid of texts addressed by column and row. The fixed rows and columns at the top and
// left are cells like the others, shown as headings and never edited.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    int fixedColumns() const { return m_fixedColumns; }
    int fixedRows() const { return m_fixedRows; }
    void setFixedColumns(int count);
    void setFixedRows(int count);
    // The whole grid, fixed cells included.
    void resizeGrid(int columns, int rows);
    void setEditable(bool editable);

    // OnSelectCell: asked before a cell becomes the current one, by the user or by code; false
    // keeps the current cell.
    using CanSelect = std::function<bool(int column, int row)>;
    void setCanSelect(CanSelect canSelect);

signals:
    // A cell the user edited, with its new text (OnSetEditText).
    void cellEdited(int column, int row, const QString &text);

protected:
    void commitData(QWidget *editor) override;

private:
    bool isFixed(int column, int row) const { return column < m_fixedColumns || row < m_fixedRows; }
    void styleCells();
    QTableWidgetItem *itemAt(int column, int row);

    int m_fixedColumns = 1;
    int m_fixedRows = 1;
};

} // namespace vintrak::platform::forms
