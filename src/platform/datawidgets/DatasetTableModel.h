#pragma once

#include "platform/datawidgets/GridColumn.h"
#include "platform/datawidgets/LookupList.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace vintrak::platform::datawidgets {

// A table model over the visible records of a client dataset, one model column
// per GridColumn. Editing a cell moves the dataset to that record and puts it in
// edit; the dataset posts it when the cursor moves on, as a data grid does.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetTableModel(ClientDataset &dataset, QList<GridColumn> columns, QObject *parent = nullptr);
    ~DatasetTableModel() override;

    ClientDataset &dataset() const { return m_dataset; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    int columnOfField(const QString &field) const; // -1 when no column shows it
    // The lookup list of a Lookup column (for editors), null for other kinds.
    const LookupList *lookupList(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows (what a reader of the screen sees).
    QString displayText(int row, int column) const;

signals:
    // A value the dataset refused (a before-post step, a wrong kind): the edit stays open.
    void errorOccurred(const QString &message);

private:
    struct BoundColumn {
        int fieldIndex = -1;
        std::unique_ptr<LookupList> lookup;
    };

    void bindFields();
    QVariant fieldValue(int row, int column) const;
    // The colour a column's rule gives a row, or none for the default.
    QVariant ruleColour(const std::function<QColor(const RecordRef &)> &rule, int row) const;
    Qt::CheckState checkState(const GridColumn &c, const QVariant &value) const;
    void writeValue(int row, int column, const QVariant &value);

    ClientDataset &m_dataset;
    QList<GridColumn> m_columns;
    std::vector<BoundColumn> m_bound;
};

// How the grids show a value of a given kind (dates as DateDisplay has them).
QString displayTextOf(const QVariant &value);

} // namespace vintrak::platform::datawidgets
