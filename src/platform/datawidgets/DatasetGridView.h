#pragma once

#include "platform/datawidgets/DatasetNavigator.h"
#include "platform/datawidgets/DatasetTableModel.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QTableView;

namespace vintrak::platform::datawidgets {

// A data grid: the table of a dataset's records, with an optional navigator and
// a footer of summaries. The grid's current row is the dataset's cursor.
class DatasetGridView : public QWidget {
    Q_OBJECT
public:
    DatasetGridView(ClientDataset &dataset, QList<GridColumn> columns, QWidget *parent = nullptr);

    enum class Summary { Count, Sum };
    // A footer cell under the column showing field: the count of non-null
    // values, or their sum, over the visible records.
    void addFooterSummary(Summary kind, const QString &field, const QString &format = QStringLiteral("%1"));
    QString footerText(int summary) const;

    // With appending allowed, Down on the last row (or on an empty grid) starts a
    // new record at the end, as typing a new row into the grid does.
    void setAppendAllowed(bool allowed) { m_appendAllowed = allowed; }
    void setNavigatorVisible(bool visible);

    // Space ticks or unticks the check column `column` of the current row, whichever
    // column is current.
    void setSpaceTicks(int column) { m_spaceTicks = column; }

    // Each column as wide as its caption and texts, and `column`, the longest texts,
    // taking the room that is left. A width the user drags is kept while the grid lives.
    void setFillColumn(int column);

    // Made after a window's other controls, the grid would come last in its Tab order: the
    // table and then the navigator take their place just after `previous`.
    void followInTabOrder(QWidget *previous);

    QTableView *tableView() const { return m_view; }
    DatasetTableModel *model() const { return m_model; }
    DatasetNavigator *navigator() const { return m_navigator; }
    ClientDataset &dataset() const { return m_dataset; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct FooterCell {
        Summary kind;
        QString field;
        QString format;
        QLabel *label;
    };

    void updateFooter();
    void followDataset(int row);
    void fitColumns();
    bool tickCurrentRow();

    ClientDataset &m_dataset;
    DatasetTableModel *m_model;
    QTableView *m_view;
    DatasetNavigator *m_navigator;
    QWidget *m_footer;
    QList<FooterCell> m_footerCells;
    bool m_appendAllowed = false;
    bool m_following = false;
    int m_spaceTicks = -1;
    int m_fillColumn = -1;
    bool m_fitting = false;
    QHash<int, int> m_draggedWidths; // column -> width
};

} // namespace vintrak::platform::datawidgets
