#include "clinical/PeCodeTemplate.h"

#include "data/DataError.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

namespace vintrak {

using platform::dataset::DataPacket;

namespace {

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
    m_row.open(requireRows(m_dm.GetCDSData(kTemplateRow, { m_code })));
    if (m_row.isEmpty()) {
        m_row.append();
        m_row.setValue(QStringLiteral("code"), m_code);
    } else {
        m_row.edit();
    }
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
    m_row.cancel();
    if (!m_row.isEmpty())
        m_row.deleteRecord();
    apply();
}

void PeCodeTemplate::apply()
{
    if (m_row.changeCount() == 0)
        return;
    const auto result = m_dm.ApplyCDSDelta(m_row.delta(), kTemplateRow, { m_code });
    if (!result.ok())
        throw DataError(failureReport(result));
    m_row.mergeChangeLog();
}

} // namespace vintrak
