#include "platform/forms/DataSourceLink.h"

#include "platform/dataset/ClientDataset.h"

namespace vintrak::platform::forms {

DataSourceLink::DataSourceLink(QObject *parent)
    : QObject(parent)
{
}

void DataSourceLink::setDataset(dataset::ClientDataset *dataset)
{
    if (dataset == m_dataset)
        return;
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset)
        connect(dataset, &QObject::destroyed, this, &DataSourceLink::datasetChanged);
    emit datasetChanged();
}

} // namespace vintrak::platform::forms
