/*
 * Reads and stores physical-examination templates through TYarvDM. A PeCodeTemplate must be opened
 * before it is saved or removed. open puts the row into edit or insert, save posts the row and
 * applies its delta, and remove cancels the edit and then deletes. Every write goes through apply,
 * which merges the change log only when the database accepts the delta.
 */
#include "clinical/examtemplates/PeCodeTemplate.h"

#include "data/DataError.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;

namespace {

    // The same query loads the row and is passed with the delta, so that the delta is applied
    // against the same row.
    const QString kTemplateRow = QStringLiteral("select * from pe_code where code=?");

} // namespace

DataPacket peCodeList(TYarvDM &dm)
{
    return requireRows(dm.GetCDSData(QStringLiteral("select * from pe_code order by code desc")));
}

DataPacket peCodeDoctors(TYarvDM &dm)
{
    return requireRows(dm.GetCDSData(QStringLiteral("select * from doctor")));
}

PeCodeTemplate::PeCodeTemplate(TYarvDM &dm, QString code)
    : m_dm(dm)
    , m_code(std::move(code))
{
}

void PeCodeTemplate::open()
{
    // The query can return no row; that case becomes an insert that holds only the code.
    m_row.open(requireRows(m_dm.GetCDSData(kTemplateRow, { m_code })));
    if (m_row.isEmpty()) {
        m_row.append();
        m_row.setValue(QStringLiteral("code"), m_code);
    } else {
        m_row.edit();
    }
    // The stamp is set while the row is in edit, so even an unchanged template has a pending
    // change when it is saved.
    m_row.setValue(QStringLiteral("hos_guid"),
        FormatDateTimeEx(QStringLiteral("yyyy-mm-dd hh:nn:ss"), m_dm.clock().now(),
            workstationFormatSettings(QLocale::system(), false)));
}

void PeCodeTemplate::save()
{
    m_row.post();
    apply();
}

void PeCodeTemplate::remove()
{
    if (m_row.state() == ClientDataset::State::Insert) {
        m_row.cancel(); // never stored: nothing to delete
        return;
    }
    // What the editor shows, so that a refused delete gives it back as it was.
    platform::dataset::Row shown;
    // The shown values are copied before the edit is cancelled, because cancel drops them.
    for (int field = 0; field < m_row.fieldCount(); ++field)
        shown << m_row.value(field);
    m_row.cancel();
    // An empty dataset after the cancel means there is no stored row to delete.
    if (m_row.isEmpty())
        return;
    m_row.deleteRecord();
    try {
        apply();
    } catch (...) {
        // The refused delete is undone and the row is put back into edit with the values it
        // showed. Only differing fields are written, so unchanged fields do not become pending
        // changes.
        m_row.cancelUpdates();
        m_row.edit();
        for (int field = 0; field < m_row.fieldCount(); ++field) {
            if (!platform::dataset::sameValue(m_row.value(field), shown[field]))
                m_row.setValue(field, shown[field]);
        }
        throw;
    }
}

void PeCodeTemplate::apply()
{
    // With nothing pending, the database is not called at all.
    if (m_row.changeCount() == 0)
        return;
    const auto result = m_dm.ApplyCDSDelta(m_row.delta(), kTemplateRow, { m_code });
    if (!result.ok())
        throw DataError(failureReport(result));
    m_row.mergeChangeLog();
}

} // namespace vintrak
