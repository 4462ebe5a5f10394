#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace vintrak::platform::datawidgets {

using dataset::ClientDataset;

// Binds one edit control to one field of a dataset: the control shows the
// current record's value, and what the user changes is written into that
// record (the record goes into edit first). Owned by the control.
class FieldLink : public QObject {
    Q_OBJECT
public:
    using ShowValue = std::function<void(const QVariant &value, bool hasRecord)>;

    FieldLink(ClientDataset &dataset, const QString &field, ShowValue show, QObject *parent);

    ClientDataset &dataset() const { return *m_dataset; }
    QString field() const { return m_field; }

    // Called by the control when the user changed its value. Returns false (and
    // leaves the dataset alone) when there is no record to write to; a refused
    // value throws DataError to the caller's guard.
    bool write(const QVariant &value);
    // Shows the dataset's value again (after a refused write, or on demand).
    void refresh();

private:
    QPointer<ClientDataset> m_dataset;
    QString m_field;
    ShowValue m_show;
    bool m_writing = false;
};

} // namespace vintrak::platform::datawidgets
