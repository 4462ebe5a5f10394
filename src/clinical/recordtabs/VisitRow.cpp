/*
 * Keeps the current visit's row of a one-row-per-visit table in a client dataset and decides what
 * counts as unsaved work. show either reloads the row by vn or inserts a new one that the caller's
 * StartRow fills, and it records those program values in m_started. hasUnsavedChanges compares the
 * current values with m_started for a new row and with the stored old values for an edited one.
 * save sends a stored row straight through saveDatasets. A new row goes through saveOneRecord,
 * with a callback that adopts a row another workstation stored in the meantime. remove deletes and
 * saves at once, and restores the shown values when the delete is refused.
 */
#include "clinical/recordtabs/VisitRow.h"

#include "data/DataError.h"
#include "data/YarvDM.h"

namespace vintrak {

using platform::dataset::Row;

VisitRow::VisitRow(TYarvDM &dm, QString table, QString keyField, QStringList keepWhenTaken)
    : m_dm(dm)
    , m_table(std::move(table))
    , m_keyField(std::move(keyField))
    , m_keepWhenTaken(std::move(keepWhenTaken))
{
    // The key is always among the kept fields, so a taken-over row keeps the stored key whatever
    // the caller listed.
    m_keepWhenTaken << m_keyField;
}

QString VisitRow::visitNumber() const
{
    return m_dm.session().vn;
}

VisitRow::Shown VisitRow::show(const StartRow &start)
{
    // Closing leaves the dataset inactive, so hasUnsavedChanges then reports false.
    if (visitNumber().isEmpty()) {
        m_rows.close();
        return Shown::NoVisit;
    }
    // Typed work is kept only for its own visit: the row of another visit is never shown,
    // and so never given this visit's patient.
    if (hasUnsavedChanges() && m_rows.value(QStringLiteral("vn")).toString() == visitNumber())
        return Shown::Kept;
    // Any row still here is saved, untouched or of another visit, so reopening from the database
    // drops nothing typed for this visit.
    m_rows.close();
    m_rows.open(requireRows(
        m_dm.GetCDSData(QStringLiteral("select * from %1 where vn=?").arg(m_table), { visitNumber() })));
    // A stored row goes into edit at once; storedValues later reads its old values to tell real
    // edits apart.
    if (!m_rows.isEmpty()) {
        m_rows.first();
        m_rows.edit();
        return Shown::Stored;
    }
    m_rows.insert();
    // If start throws, the half-filled insert is cancelled so no pending new row is left, and the
    // error goes on to the caller.
    try {
        start(m_rows);
    } catch (...) {
        m_rows.cancel();
        throw;
    }
    // This baseline is taken after start, so the program's defaults alone never count as unsaved.
    m_started = currentValues();
    return Shown::Started;
}

Row VisitRow::currentValues() const
{
    Row values;
    for (int field = 0; field < m_rows.fieldCount(); ++field)
        values << m_rows.value(field);
    return values;
}

Row VisitRow::storedValues() const
{
    Row values;
    for (int field = 0; field < m_rows.fieldCount(); ++field)
        values << m_rows.oldValue(m_rows.field(field).name);
    return values;
}

bool VisitRow::differsFrom(const Row &values) const
{
    for (int field = 0; field < m_rows.fieldCount(); ++field) {
        // Values are compared by field position, in the order that currentValues and storedValues
        // build them.
        if (!platform::dataset::sameValue(m_rows.value(field), values.value(field)))
            return true;
    }
    return false;
}

bool VisitRow::isUntouchedNewRow() const
{
    // For example, start sets vn and a date and the user types nothing: every field still matches
    // m_started, so the row is untouched.
    return m_rows.state() == ClientDataset::State::Insert && !differsFrom(m_started);
}

bool VisitRow::hasUnsavedChanges() const
{
    if (!m_rows.isActive())
        return false;
    switch (m_rows.state()) {
    case ClientDataset::State::Insert:
        // A new row counts once any value differs from what start put there, or once the change
        // log holds something.
        return !isUntouchedNewRow() || m_rows.changeCount() > 0;
    case ClientDataset::State::Edit:
        // In edit, a value that differs from the old one counts even before it is posted; a row
        // typed back to its stored values does not.
        return m_rows.changeCount() > 0 || differsFrom(storedValues());
    default:
        // In browse and the other states, only the change log counts.
        return m_rows.changeCount() > 0;
    }
}

SaveSource VisitRow::source()
{
    return { .dataset = &m_rows,
        .sql = QStringLiteral("select * from %1 where vn=?").arg(m_table),
        .values = { visitNumber() },
        .target = { m_table, { m_keyField } } };
}

// Started here and not stored yet, whether still being typed or posted.
bool VisitRow::isNewRow() const
{
    // A posted new row has no old key value, so it still counts as new after post.
    return m_rows.state() == ClientDataset::State::Insert
        || (!m_rows.isEmpty() && m_rows.oldValue(m_keyField).isNull());
}

SaveResult VisitRow::save()
{
    // An inactive dataset or an untouched new row sends nothing and gives an empty result.
    if (!m_rows.isActive() || isUntouchedNewRow())
        return {};
    if (!isNewRow())
        return saveDatasets(m_dm, { source() });
    const SaveSource row = source();
    // Callback for saveOneRecord: true only when the row is still new and the table now holds this
    // visit's row, which the dataset then adopts so the save updates it instead of inserting a
    // second one.
    const auto takeStored = [this, &row] {
        if (!isNewRow())
            return false;
        const platform::dataset::DataPacket stored = requireRows(m_dm.GetCDSData(row.sql, row.values));
        if (stored.rows.isEmpty())
            return false;
        takeStoredRows(m_rows, stored, QStringLiteral("vn"), m_keepWhenTaken);
        return true;
    };
    return saveOneRecord(
        m_dm, { m_table, visitNumber() }, takeStored, [&row] { return QList<SaveSource> { row }; });
}

SaveResult VisitRow::remove()
{
    if (!m_rows.isActive() || m_rows.state() == ClientDataset::State::Insert || m_rows.isEmpty())
        return {};
    // The values the user sees are taken before the delete removes them.
    const Row shown = currentValues();
    m_rows.deleteRecord();
    try {
        SaveResult result = saveDatasets(m_dm, { source() });
        // Both a refused delete and a thrown error put the row back.
        if (!result.ok())
            restore(shown);
        return result;
    } catch (...) {
        restore(shown);
        throw;
    }
}

// The refused delete goes, and the row shows again what the user saw.
void VisitRow::restore(const Row &shown)
{
    // Discarding the change log brings the deleted stored row back.
    m_rows.cancelUpdates();
    if (m_rows.isEmpty())
        return;
    m_rows.first();
    m_rows.edit();
    // Only the differing fields are written, so typed values lost by cancelUpdates return as edits
    // while equal fields stay unchanged.
    for (int field = 0; field < m_rows.fieldCount(); ++field) {
        if (!platform::dataset::sameValue(m_rows.value(field), shown.value(field)))
            m_rows.setValue(field, shown.value(field));
    }
}

} // namespace vintrak
