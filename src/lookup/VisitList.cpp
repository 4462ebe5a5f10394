#include "lookup/VisitList.h"

#include "data/YarvDM.h"

namespace vintrak {

namespace {

    const QString kVisitsOfPatient = QStringLiteral(
        "select o.hn, o.vstdate, o.vsttime, o.vn, o.pttype, o.pttypeno, p.name as pttypename,"
        " v.remain_money, s.name as spclty_name"
        " from ovst o"
        " left outer join vn_stat v on v.vn = o.vn"
        " left outer join pttype p on p.pttype = o.pttype"
        " left outer join spclty s on s.spclty = o.spclty"
        " where o.hn = ?"
        " order by o.vstdate desc, o.vsttime desc");

    const QString kPatientName = QStringLiteral(
        "select concat(ifnull(pname, \"\"), ifnull(fname, \"\"), \"  \", ifnull(lname, \"\"))"
        " from patient where hn = ?");

} // namespace

platform::dataset::DataPacket patientVisits(TYarvDM &dm, const QString &hn)
{
    return requireRows(dm.GetCDSData(kVisitsOfPatient, { hn }));
}

QString visitChooserPatientName(TYarvDM &dm, const QString &hn)
{
    return dm.GetSQLValue(kPatientName, { hn }).toString();
}

bool mayChooseVisit(const QVariant &visitDate, const QDate &today, bool onlyToday)
{
    return !onlyToday || visitDate.toDate() == today;
}

} // namespace vintrak
