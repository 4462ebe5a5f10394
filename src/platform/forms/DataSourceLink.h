#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QObject>
#include <QPointer>

namespace vintrak::platform::forms {

// A data source: the dataset that data grids bound to it show.
class DataSourceLink : public QObject {
    Q_OBJECT
public:
    explicit DataSourceLink(QObject *parent = nullptr);

    dataset::ClientDataset *dataset() const { return m_dataset; }
    void setDataset(dataset::ClientDataset *dataset);

signals:
    void datasetChanged();

private:
    QPointer<dataset::ClientDataset> m_dataset;
};

} // namespace vintrak::platform::forms
