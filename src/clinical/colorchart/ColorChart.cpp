/*
 * Two entry points read a patient's visits from the host database and pass the results to a
 * ColorChartView. showColorChart first fills CDcolor with the patient's name and sex factor, then
 * reopens it with up to five dated chart rows. When a creatinine result exists, it also computes
 * the kidney estimates, shows them, and stores them in the visit's ovst_gfr row. showCvRisk fills
 * CVRisk with risk rows from the host's ThaiCVRiskCal function. Both return at once when the visit
 * number is empty.
 */
#include "clinical/colorchart/ColorChart.h"

#include "data/DataError.h"
#include "data/SaveCommand.h"
#include "data/SettingsRows.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/error/Error.h"
#include "platform/format/FloatText.h"

#include <QDate>
#include <QLocale>

namespace vintrak {

using platform::dataset::ClientDataset;

// showCvRisk throws this text in place of the server's error when the risk function is missing.
const QString kMissingRiskFunctionText
    = QStringLiteral("ไม่พบฟังก์ชัน ThaiCVRiskCal ในฐานข้อมูล จึงคำนวณความเสี่ยงโรคหัวใจและหลอดเลือดไม่ได้\n"
                     "การบันทึกข้อมูลของผู้รับบริการยังทำงานได้ตามปกติ กรุณาแจ้งผู้ดูแลระบบ");

namespace {

    // The server's error number for a stored function or procedure it does not hold.
    const QString kNoSuchStoredRoutine = QStringLiteral("1305");

    // Takes the newest screening weight, by visit number, among rows whose weight is non-empty or
    // positive.
    const QString kLatestWeight = QStringLiteral(
        R"(select bw from opdscreen where hn=? and (bw<>'' or bw>0) order by vn desc limit 1)");
    // The DM and HT clinic codes label each chart row in its ncd column and limit which
    // clinicmember rows are joined.
    const QString kDmClinic
        = QStringLiteral(R"(SELECT sys_value FROM sys_var WHERE sys_name='dm_clinic_code')");
    const QString kHtClinic
        = QStringLiteral(R"(SELECT sys_value FROM sys_var WHERE sys_name='ht_clinic_code')");
    // The setting's value is a lab item name, and every code carrying that name is returned.
    const QString kLabItemCodes
        = QStringLiteral(R"(select lab_items_code from lab_items where lab_items_name=?)");
    // factor is 1 for sex 1 and 0.85 for any other value; sexOfFactor turns it back into a Sex.
    const QString kPatientFactor = QStringLiteral(
        R"(select concat(pname,fname,' ',lname) as patient,sex,if(sex=1,1,0.85) as factor from patient where hn=?)");
    // Returns one row per visit date, newest first and at most five, counting only visits with a
    // nonzero systolic pressure; each row's colour is looked up in colorchart by banded values. %1
    // takes the cholesterol codes. Parameters bind in this order: the DM and HT codes for ncd, the
    // same two for the clinic join, then hn.
    const QString kChart = QStringLiteral(
        R"(SELECT vs.sex,vs.age_y as age,ch.lab_ch as cholesterol,if(cm.hn is null,'N','Y') chronic,if(os.smoking_type_id=2,'Y','N') smokes,concat(floor(os.bps),'/',floor(os.bpd)) as bp,group_concat(distinct if(cm.clinic=?,'DM',if(cm.clinic=?,'HT',null)) order by cm.clinic) ncd,vs.vstdate,(select ch_name from colorchart as c left join colorchart_items as i on(c.color=i.ch_id) where c.has=if(ch.lab_ch>0,'Y','N') and c.chronic=if(cm.hn is null,'N','Y') and c.sex=vs.sex and c.age=if(vs.age_y>=70,70,if(vs.age_y>=60,60,if(vs.age_y>=50,50,40))) and c.smoke=smokes and c.bp=if(os.bps>=180,180,if(os.bps>=160,160,if(os.bps>=140,140,120))) and c.cholesterol=if(ch.lab_ch>=320,320,if(ch.lab_ch>=280,280,if(ch.lab_ch>=240,240,if(ch.lab_ch>=200,200,160)))) limit 1) color FROM vn_stat as vs LEFT JOIN ovstdiag as od ON(vs.vn=od.vn) LEFT JOIN opdscreen as os ON(vs.vn=os.vn) left join clinicmember cm on vs.hn=cm.hn and cm.clinic in (?,?) left join (select lh.vn,lo.lab_order_result as lab_ch from lab_head lh, lab_order lo  where lh.lab_order_number=lo.lab_order_number and lo.lab_items_code in(%1)) as ch on(ch.vn=vs.vn) WHERE vs.hn=? AND os.bps<>0 GROUP BY vs.vstdate ORDER BY vs.vstdate DESC LIMIT 5)");
    // The newest result that holds a value, with its date: an order left empty does not hide
    // the result before it.
    const QString kCreatinineCount = QStringLiteral(
        R"(select count(REPLACE(lo.lab_order_result,'Repeat','')) as cc from lab_head lh, lab_order lo  where lh.lab_order_number=lo.lab_order_number and lo.lab_items_code in(%1) and lh.hn=?  and (lo.lab_order_result <>'' and lo.lab_order_result is not null)  order by lh.order_date desc, lh.order_time desc limit 1)");
    // Uses the same filter and order as the count, so the value comes from the newest result that
    // holds one; "Repeat" is stripped from the text.
    const QString kCreatinine = QStringLiteral(
        R"(select REPLACE(lo.lab_order_result,'Repeat','')as lab_order_result from lab_head lh, lab_order lo  where lh.lab_order_number=lo.lab_order_number and lo.lab_items_code in(%1) and lh.hn=?  and (lo.lab_order_result <>'' and lo.lab_order_result is not null)  order by lh.order_date desc, lh.order_time desc limit 1)");
    // The date of that same newest result, found through the same filter and order.
    const QString kCreatinineDate = QStringLiteral(
        R"(select lh.order_date from lab_head lh, lab_order lo  where lh.lab_order_number=lo.lab_order_number and lo.lab_items_code in(%1) and lh.hn=?  and (lo.lab_order_result <>'' and lo.lab_order_result is not null)  order by lh.order_date desc, lh.order_time desc limit 1)");
    const QString kVisitAge = QStringLiteral(R"(select age_y from vn_stat where vn=?)");
    // A risk the host cannot compute (NULL) has no level and so no colour.
    const QString kRisk = QStringLiteral(
        R"(SELECT z.*,(SELECT ch_color FROM colorchart_items WHERE z.risk IS NOT NULL AND ch_id= IF(z.risk>=40,5,IF(z.risk>=30,4,IF(z.risk>=20,3,IF(z.risk>=10,2,1))))) as color FROM (SELECT a.age,IF(a.dm='1','Y','N') as ncd,IF(a.smoking='1','Y','N') as smoke,a.bps,CONCAT('Chol: ',IFNULL(ROUND(a.cholesterol,2),'-'),', LDL: ',IFNULL(ROUND(a.ldl,2),'-'),', HDL: ',IFNULL(ROUND(a.hdl,2),'-')) as lab,ThaiCVRiskCal(a.age,a.sex,a.dm,a.smoking,a.bps,a.cholesterol,a.hdl,a.ldl,a.waist,a.height) as risk,a.vstdate FROM (SELECT v.vstdate,v.age_y as age,IF(v.sex='1',1,0) as sex, if(timestampdiff(day,dm.dm,v.vstdate)>0 , 1,0) as dm, IF(s.smoking_type_id IN('2','3'),1,0) as smoking,s.bps,s.tc as cholesterol,s.hdl,s.ldl,s.waist,s.height FROM vn_stat as v LEFT JOIN (SELECT * from opdscreen o where (waist<>'0' and height <>'0' and  bps<>'0' )           and o.bps  is not null  and (( waist is not null and o.height is not null) or tc is not null ))s on v.vn=s.vn LEFT JOIN (SELECT odx.hn,min(vstdate) as dm FROM ovstdiag odx             where odx.icd10 between 'E10' and 'E1499' GROUP BY hn) dm on v.hn=dm.hn WHERE v.hn=? ORDER BY v.vstdate DESC LIMIT 5) as a) as z)");
    // Reads the visit's one row, and is also the requery that saving uses.
    const QString kVisitGfr = QStringLiteral("select * from ovst_gfr where vn=?");
    const QString kVisitWeight = QStringLiteral("select bw from opdscreen where vn=?");
    const QString kRiskPatient
        = QStringLiteral("select concat(pname,fname,' ',lname) as patient from patient where hn=?");

    // A value the showing cannot go on without: no row or NULL stops it, as does a text that
    // is no number.
    double numberOf(const QVariant &value)
    {
        // A null is rejected before any conversion, so an empty query result stops the whole
        // showing.
        if (value.isNull())
            throw DataError(QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
        switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            // Text and byte values are parsed by strToFloat; every other type goes through
            // QVariant's own conversion.
            return platform::format::strToFloat(value.toString());
        default:
            break;
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            throw DataError(QStringLiteral("Could not convert variant into type (Double)"));
        return number;
    }

    QDate dateOf(const QVariant &value)
    {
        // Both a null and a value that does not convert to a valid date throw.
        const QDate date = value.toDate();
        if (value.isNull() || !date.isValid())
            throw DataError(QStringLiteral("Could not convert variant of type (Null) into type (Date)"));
        return date;
    }

    QString labItemCodes(TYarvDM &dm, const QString &setting)
    {
        // GetSQLList gives the codes in a form ready for the IN(%1) clauses.
        return dm.GetSQLList(kLabItemCodes, { GetSysVar(dm, setting) });
    }

    void storeVisitGfr(TYarvDM &dm, const QString &fvn, double weight, double creatinine,
        const KidneyEstimates &estimates, ClientDataset &row)
    {
        // An empty result means a new row is appended; otherwise the visit's existing row is
        // edited in place.
        row.open(requireRows(dm.GetCDSData(kVisitGfr, { fvn })));
        const bool created = row.isEmpty();
        if (created)
            row.append();
        else
            row.edit();
        row.setValue(QStringLiteral("vn"), fvn);
        // An error while reading the visit's weight is swallowed, which leaves bw as it was in the
        // appended or edited row.
        try {
            // The clearance used the newest recorded weight; without one the visit's own
            // screening weight is kept.
            row.setValue(
                QStringLiteral("bw"), weight > 0 ? QVariant(weight) : dm.GetSQLValue(kVisitWeight, { fvn }));
        } catch (const platform::error::Error &) {
        }
        row.setValue(QStringLiteral("creatinine"), creatinine);
        row.setValue(QStringLiteral("ckd_epi"), estimateText(estimates.ckdEpi));
        row.setValue(QStringLiteral("egfr"), estimateText(estimates.thaiEgfr));
        row.setValue(QStringLiteral("mdrd"), estimateText(estimates.mdrd));
        // Marks rows written by this routine.
        row.setValue(QStringLiteral("hos_guid"), QStringLiteral("by Vintrak"));
        row.post();
        // The visit's one row: when another workstation showing the chart stored it meanwhile,
        // this window's estimates update it.
        const auto takeStored = [&] {
            // A row that already had a vn was not appended here, so nothing is taken for it.
            if (!row.oldValue(QStringLiteral("vn")).isNull())
                return false;
            const platform::dataset::DataPacket stored = requireRows(dm.GetCDSData(kVisitGfr, { fvn }));
            if (stored.rows.isEmpty())
                return false;
            // The stored row is matched by vn, so the next attempt updates it instead of inserting
            // a second row for the visit.
            takeStoredRows(row, stored, QStringLiteral("vn"), {});
            return true;
        };
        const QList<SaveSource> sources { { &row, kVisitGfr, { fvn } } };
        // A new row goes through saveOneRecord, keyed on ovst_gfr and the visit, with takeStored
        // to handle a row stored first elsewhere; an edited row is saved directly.
        const SaveResult result = created
            ? saveOneRecord(dm, { QStringLiteral("ovst_gfr"), fvn }, takeStored, [&] { return sources; })
            : saveDatasets(dm, sources);
        // The kidney panel is already shown by this point, so a failed store throws after the
        // estimates are on screen.
        if (!result.ok())
            throw DataError(result.message());
    }

} // namespace

void showColorChart(TYarvDM &dm, const QString &fvn, const QString &fhn, ClientDataset &CDcolor,
    ClientDataset &ovstGfr, ColorChartView &view)
{
    // With no visit number, nothing is read and the view is left as it was.
    if (fvn.isEmpty())
        return;
    // A patient never weighed still has the three estimates that need no weight.
    const QVariant latestWeight = dm.GetSQLValue(kLatestWeight, { fhn });
    // A weight of 0 stands for no weight and is passed on to the estimates and to storeVisitGfr.
    const double weight = latestWeight.isNull() ? 0 : numberOf(latestWeight);
    const QString dmClinic = dm.GetSQLValue(kDmClinic).toString();
    const QString htClinic = dm.GetSQLValue(kHtClinic).toString();
    // Every code of each lab item counts, as GetSQLList lists them for an IN clause.
    const QString creatinineCodes = labItemCodes(dm, QStringLiteral("lab_link_cr"));
    const QString cholesterolCodes = labItemCodes(dm, QStringLiteral("lab_link_tc"));

    CDcolor.open(requireRows(dm.GetCDSData(kPatientFactor, { fhn })));
    view.showPatient(CDcolor.isEmpty() ? QString() : CDcolor.value(QStringLiteral("patient")).toString());
    // When no patient row is found, the factor is 0.
    const double factor = CDcolor.isEmpty() ? 0 : numberOf(CDcolor.value(QStringLiteral("factor")));
    const Sex sex = sexOfFactor(factor);

    // The name has already been shown, so CDcolor is reused for the chart rows.
    CDcolor.close();
    CDcolor.open(requireRows(
        dm.GetCDSData(kChart.arg(cholesterolCodes), { dmClinic, htClinic, dmClinic, htClinic, fhn })));

    // Without any creatinine result the kidney panel is not touched and nothing is stored; the
    // chart rows stay open.
    if (dm.GetSQLValue(kCreatinineCount.arg(creatinineCodes), { fhn }).toInt() <= 0)
        return;
    const double creatinine = numberOf(dm.GetSQLValue(kCreatinine.arg(creatinineCodes), { fhn }));
    const QDate resultDate = dateOf(dm.GetSQLValue(kCreatinineDate.arg(creatinineCodes), { fhn }));
    // The age comes from the current visit, not from the date of the result.
    const double age = numberOf(dm.GetSQLValue(kVisitAge, { fvn }));

    view.showResultDate(QStringLiteral("รายงานผลค่า GFR วันที่ ")
        + FormatDateTimeEx(QStringLiteral("d/mm/eeee"), QDateTime(resultDate, QTime(0, 0)),
            workstationFormatSettings(QLocale::system(), true)));
    // The formulas take logarithms of both: without them only the creatinine is shown.
    if (creatinine <= 0 || age <= 0) {
        // Only the creatinine text is filled; the four estimate slots stay empty, and no ovst_gfr
        // row is stored.
        view.showKidneyPanel({ platform::format::floatToStr(creatinine), {}, {}, {}, {} });
        return;
    }
    const KidneyEstimates estimates = estimateKidneyFunction(creatinine, age, weight, sex);
    view.showKidneyPanel(estimates.texts(creatinine));
    // Stored after being shown, using the same weight (0 when none) that the estimates used.
    storeVisitGfr(dm, fvn, weight, creatinine, estimates, ovstGfr);
}

void showCvRisk(TYarvDM &dm, const QString &fvn, const QString &fhn, ClientDataset &CDcolor,
    ClientDataset &CVRisk, ColorChartView &view)
{
    if (fvn.isEmpty())
        return;
    // Only the patient's name is read here; the risk rows go into CVRisk.
    CDcolor.open(requireRows(dm.GetCDSData(kRiskPatient, { fhn })));
    view.showPatient(CDcolor.isEmpty() ? QString() : CDcolor.value(QStringLiteral("patient")).toString());
    try {
        CVRisk.open(requireRows(dm.GetCDSData(kRisk, { fhn })));
    } catch (const DataError &) {
        // Only the missing-routine error is replaced; every other DataError is rethrown unchanged.
        if (dm.lastServerErrorCode() == kNoSuchStoredRoutine)
            throw DataError(kMissingRiskFunctionText);
        throw;
    }
}

} // namespace vintrak
