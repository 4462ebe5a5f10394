#pragma once

#include "platform/forms/DataSourceLink.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace vintrak::platform::datawidgets {
class DatasetGridView;
}

namespace vintrak::platform::forms {

// A shown column of a data grid as the column events hand it to scripts (TColumn).
class DataGridColumn : public QObject {
    Q_OBJECT
public:
    DataGridColumn(const QString &fieldName, int index, QObject *parent);

    QString fieldName() const { return m_fieldName; }
    int index() const { return m_index; }

private:
    QString m_fieldName;
    int m_index;
};

// A data grid on a script form: the dataset grid of whatever dataset its data source holds,
// made anew when the data source gets another dataset. Without streamed columns it shows
// every field of the dataset, and follows the fields when the dataset is opened with others.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption; // empty: the field name
        int width = -1;
        bool visible = true;
        bool readOnly = false;
    };

    explicit DataGrid(QWidget *parent = nullptr);

    DataSourceLink *dataSource() const { return m_source; }
    void setDataSource(DataSourceLink *source);
    QList<Column> columns() const { return m_columns; }
    void setColumns(const QList<Column> &columns);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // Null while the data source has no dataset.
    datawidgets::DatasetGridView *gridView() const { return m_view; }

signals:
    void doubleClicked();
    // A click on a cell (OnCellClick) or a title (OnTitleClick) of the column.
    void cellClicked(QObject *column);
    void titleClicked(QObject *column);
    // The current cell moved to another column: OnColExit, then OnColEnter.
    void columnExited();
    void columnEntered();

private:
    void rebuild();
    QStringList datasetFields() const;

    QPointer<DataSourceLink> m_source;
    QList<Column> m_columns;
    bool m_readOnly = false;
    datawidgets::DatasetGridView *m_view = nullptr;
    QStringList m_shownFields; // of a grid without streamed columns
    std::vector<DataGridColumn *> m_shownColumns;
};

} // namespace vintrak::platform::forms
