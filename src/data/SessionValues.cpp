#include "data/SessionValues.h"

#include "data/SettingsRows.h"
#include "data/YarvDM.h"
#include "platform/dataset/ClientDataset.h"

namespace vintrak {

namespace {

    constexpr int kDefaultHnLength = 7;

} // namespace

void loadHospitalAddressCodes(TYarvDM &dm)
{
    SessionState &session = dm.session();
    const platform::dataset::DataPacket packet = requireRows(
        dm.GetCDSData(QStringLiteral("select chwpart, amppart, tmbpart from hospcode where hospcode = ?"),
            { session.hospitalCode }));
    if (packet.rows.isEmpty())
        return;
    const platform::dataset::Row &row = packet.rows.first();
    session.provinceCode = row.at(0).toString();
    session.districtCode = row.at(1).toString();
    session.subdistrictCode = row.at(2).toString();
}

void loadHnLength(TYarvDM &dm)
{
    loadHnLength(dm, GetSysVars(dm, { kHnDigitRow }));
}

void loadHnLength(TYarvDM &dm, const SettingsValues &settings)
{
    bool whole = false;
    const int length = settings.value(kHnDigitRow).toInt(&whole);
    dm.session().hnLength = whole ? length : kDefaultHnLength;
}

void loadDoctorCode(TYarvDM &dm)
{
    dm.session().doctorCode = opduserValue(dm, QStringLiteral("doctorcode"));
}

QString opduserValue(TYarvDM &dm, const QString &column)
{
    return opduserValues(dm, { column }).first();
}

QStringList opduserValues(TYarvDM &dm, const QStringList &columns)
{
    const platform::dataset::DataPacket packet = requireRows(
        dm.GetCDSData(QStringLiteral("select %1 from opduser where loginname = ?").arg(columns.join(u", ")),
            { dm.session().loginName }));
    QStringList values;
    for (int i = 0; i < columns.size(); ++i)
        values << (packet.rows.isEmpty() ? QString() : packet.rows.first().at(i).toString());
    return values;
}

void openLookup(TYarvDM &dm, platform::dataset::ClientDataset &dataset, const QString &sql)
{
    dataset.open(requireRows(dm.GetCDSData(sql)));
}

} // namespace vintrak
