/*
 * Caches a lookup dataset's key and display pairs in record order, with a hash from each key's
 * text to its first entry. Any reset, insert, remove or row change in the dataset rebuilds the
 * whole list and emits changed.
 */
#include "platform/datawidgets/LookupList.h"

namespace vintrak::platform::datawidgets {

LookupList::LookupList(const LookupSource &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    // With no dataset there is nothing to follow; rebuild then leaves the list empty.
    if (const ClientDataset *ds = m_source.dataset) {
        connect(ds, &ClientDataset::reset, this, &LookupList::rebuild);
        connect(ds, &ClientDataset::rowInserted, this, &LookupList::rebuild);
        connect(ds, &ClientDataset::rowRemoved, this, &LookupList::rebuild);
        connect(ds, &ClientDataset::rowChanged, this, &LookupList::rebuild);
    }
    rebuild();
}

int LookupList::indexOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    // Keys are matched by text: an integer 5 and the string "5" both find the entry whose key is
    // "5".
    return m_byKey.value(key.toString(), -1);
}

QString LookupList::displayFor(const QVariant &key) const
{
    const int i = indexOfKey(key);
    return i < 0 ? QString() : m_entries.at(i).display;
}

void LookupList::rebuild()
{
    m_entries.clear();
    m_byKey.clear();
    const ClientDataset *ds = m_source.dataset;
    if (ds && ds->isActive()) {
        const int keyField = ds->fieldIndex(m_source.keyField);
        const int displayField = ds->fieldIndex(m_source.displayField);
        // When either field is missing, the list stays empty but changed is still emitted.
        if (keyField >= 0 && displayField >= 0) {
            for (int row = 0; row < ds->recordCount(); ++row) {
                Entry e { ds->valueAt(row, keyField), ds->valueAt(row, displayField).toString() };
                // A duplicate key keeps its first row in the hash, and a null key is never
                // indexed; both still get entries, so entries() matches the record count.
                if (!e.key.isNull() && !m_byKey.contains(e.key.toString()))
                    m_byKey.insert(e.key.toString(), int(m_entries.size()));
                m_entries.append(e);
            }
        }
    }
    emit changed();
}

} // namespace vintrak::platform::datawidgets
