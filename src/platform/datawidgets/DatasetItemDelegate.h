#pragma once

#include <QStyledItemDelegate>

namespace vintrak::platform::datawidgets {

class DatasetTableModel;

// Editors of a dataset grid: a drop-down list for lookup columns, a date-time box
// for date and date-time fields, the default line editor otherwise.
class DatasetItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DatasetItemDelegate(const DatasetTableModel &model, QObject *parent = nullptr);

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The current cell of a selected row is framed, so the nurse sees which box Space ticks.
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const DatasetTableModel &m_model;
};

} // namespace vintrak::platform::datawidgets
