#pragma once

#include "platform/datawidgets/GridColumn.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace vintrak::platform::datawidgets {

// The (key, display text) pairs of a lookup dataset, in its record order, kept
// in step with the dataset. Keys compare as text, so an integer key field
// matches the same number held as text in the looked-up field.
class LookupList : public QObject {
    Q_OBJECT
public:
    explicit LookupList(const LookupSource &source, QObject *parent = nullptr);

    struct Entry {
        QVariant key;
        QString display;
    };

    const QList<Entry> &entries() const { return m_entries; }
    int indexOfKey(const QVariant &key) const; // -1 when absent or null
    QString displayFor(const QVariant &key) const; // empty when absent

signals:
    void changed();

private:
    void rebuild();

    LookupSource m_source;
    QList<Entry> m_entries;
    QHash<QString, int> m_byKey;
};

} // namespace vintrak::platform::datawidgets
